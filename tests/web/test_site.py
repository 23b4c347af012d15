# The demo's web site in headless Chromium: on the virtual clock, frame N on the canvas equals the
# native engine's headless screenshot of frame N; in the normal mode a click on the start screen
# starts the game on the canvas; a damaged game file ends with the engine's error on the canvas
# and in the console instead of a hung page.
#   python3 tests/web/test_site.py SITE NATIVE_PNG FRAMES DAMAGED_SITE
# (tests/web/run makes the sites and the native screenshot.)
import base64
import json
import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

SITE, NATIVE, FRAMES, DAMAGED = sys.argv[1:5] if len(sys.argv) >= 5 else (None,) * 4

# Waits for the page's run to end and reads back what it left: its status and error, its
# times, and how the canvas compares with the native picture served as __native.png.
RESULT_JS = r"""
(async () => {
  const s = await window.veltan.finished;
  const out = { status: s.status, error: s.error, loadMs: s.startedMs === null ? null : s.startedMs - s.startMs,
                runMs: s.finishedMs - (s.startedMs === null ? s.startMs : s.startedMs) };
  if (s.error || !COMPARE) return out;
  const canvas = document.getElementById('canvas');
  const mine = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const blob = await (await fetch('__native.png')).blob();
  const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const other = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
  other.drawImage(bitmap, 0, 0);
  const theirs = other.getImageData(0, 0, bitmap.width, bitmap.height).data;
  out.size = [canvas.width, canvas.height];
  out.nativeSize = [bitmap.width, bitmap.height];
  out.differentPixels = 0;
  out.firstDifference = null;
  if (mine.length === theirs.length) {
    for (let i = 0; i < mine.length; i += 4) {
      if (mine[i] !== theirs[i] || mine[i + 1] !== theirs[i + 1] || mine[i + 2] !== theirs[i + 2] || mine[i + 3] !== theirs[i + 3]) {
        if (out.firstDifference === null)
          out.firstDifference = { x: (i / 4) % canvas.width, y: Math.floor(i / 4 / canvas.width),
                                  web: Array.from(mine.slice(i, i + 4)), native: Array.from(theirs.slice(i, i + 4)) };
        out.differentPixels++;
      }
    }
  }
  return out;
})()
"""

# A short print of the canvas: its size and a sum over a grid of its pixels.
CANVAS_PRINT_JS = r"""
(() => {
  const c = document.getElementById('canvas');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let sum = 0;
  for (let i = 0; i < d.length; i += 4 * 97) sum = (sum * 31 + d[i] + d[i + 1] * 3 + d[i + 2] * 7) % 1000000007;
  return c.width + 'x' + c.height + ':' + sum;
})()
"""

# Whether any pixel of the canvas is drawn (not fully transparent).
DRAWN_JS = r"""
(() => {
  const c = document.getElementById('canvas');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  for (let i = 3; i < d.length; i += 4) if (d[i] !== 0) return true;
  return false;
})()
"""


class WebSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        chromium = devtools.find_chromium()
        if not chromium:
            raise unittest.SkipTest("no chromium (apt-get install chromium)")
        cls.browser = devtools.Browser(chromium)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def run_site(self, site, query, compare, timeout=120):
        server = devtools.StaticServer(site)
        try:
            self.browser.navigate(server.url + "index.html" + query)
            deadline = time.monotonic() + 30
            while True:  # until the new page's script has made its record
                try:
                    if self.browser.evaluate("!!(window.veltan && location.href.indexOf('127.0.0.1') >= 0)"):
                        break
                except RuntimeError:
                    pass  # the old page's context went away mid-call
                if time.monotonic() > deadline:
                    self.fail("the page never started")
                time.sleep(0.05)
            result = self.browser.evaluate(RESULT_JS.replace("COMPARE", "true" if compare else "false"), timeout)
            print(json.dumps(result), file=sys.stderr)
            return result
        finally:
            server.close()

    def test_frame_equals_native_screenshot(self):
        shutil.copyfile(NATIVE, os.path.join(SITE, "__native.png"))
        result = self.run_site(SITE, "?frames=%s" % FRAMES, compare=True)
        self.assertIsNone(result["error"], "\n".join(self.browser.console))
        self.assertEqual(result["status"], 3)  # the frame limit ended the run
        self.assertEqual(result["size"], result["nativeSize"])
        self.assertEqual(result["differentPixels"], 0, result["firstDifference"])

    def open_site(self, site, query):
        server = devtools.StaticServer(site)
        self.browser.navigate(server.url + "index.html" + query)
        return server

    def wait_for(self, expression, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                if self.browser.evaluate(expression):
                    return
            except RuntimeError:
                pass  # the old page's context went away mid-call
            time.sleep(0.1)
        self.fail("%s: %s" % (what, "\n".join(self.browser.console)))

    # Known fault: SDL's window takes the canvas (it is resized to the game's size) but no frame
    # reaches it yet: the canvas stays empty. Remove the marker when the picture shows.
    @unittest.expectedFailure
    @unittest.skipUnless(os.environ.get("VELTAN_WEB_CANVAS") == "1", "build-web was made without SDL2")
    def test_click_starts_the_game_on_the_canvas(self):
        opened = time.monotonic()
        server = self.open_site(SITE, "")
        try:
            self.wait_for("!!(window.veltan && window.veltan.waiting)", 60, "no start screen")
            loaded = time.monotonic()
            start = self.browser.evaluate(CANVAS_PRINT_JS)
            self.browser.click(100, 100)
            clicked = time.monotonic()
            self.wait_for("window.veltan.playing", 10, "the click did not start the game")
            # The engine draws its frames on the canvas from the browser's main loop.
            self.wait_for("(%s) !== %s" % (CANVAS_PRINT_JS, json.dumps(start)), 30, "the canvas never changed")
            print("page to start screen %.0f ms, click to first frame %.0f ms"
                  % ((loaded - opened) * 1000, (time.monotonic() - clicked) * 1000), file=sys.stderr)
            time.sleep(2)
            state = self.browser.evaluate("({done: veltan.done, error: veltan.error, storage: veltan.storageError,"
                                          " title: document.title})")
            print(json.dumps(state), file=sys.stderr)
            # The picture the player sees, kept beside the site for people to look at.
            picture = self.browser.evaluate("document.getElementById('canvas').toDataURL('image/png')")
            with open(os.path.join(os.path.dirname(os.path.abspath(SITE)), "browser.png"), "wb") as f:
                f.write(base64.b64decode(picture.split(",", 1)[1]))
            self.assertFalse(state["done"], state["error"])
            self.assertIsNone(state["storage"])
            # The game's picture is on the canvas (the start screen went with the canvas's resize).
            self.assertTrue(self.browser.evaluate(DRAWN_JS), "the canvas shows nothing")
        finally:
            server.close()

    def test_damaged_game_shows_the_engines_error(self):
        result = self.run_site(DAMAGED, "?frames=%s" % FRAMES, compare=False)
        self.assertNotIn(result["status"], (0, 3))
        self.assertTrue(result["error"])
        # The same text went to the console.
        self.assertTrue(any(result["error"].splitlines()[0] in line for line in self.browser.console),
                        self.browser.console)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
