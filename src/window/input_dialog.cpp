// The input dialog of a windowed run: the edit field's rules, the box drawn over a copy of the
// last picture with the engine's own glyphs, and the nested loop that shows it. While it is open
// nothing else runs: the script that asked waits inside its command and no frame is composed.
#include "window/input_dialog.h"

#include <algorithm>
#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "input/input.h"
#include "input/input_script.h"
#include "present/present.h"
#include "text/fonts.h"
#include "window/main_window.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

constexpr int32_t kFontSize = 16;
constexpr int32_t kLineHeight = 20;
constexpr int32_t kPromptLines = 2;
constexpr int32_t kMargin = 10;
constexpr int32_t kCaptionHeight = 24;
constexpr int32_t kFieldHeight = 24;
constexpr int32_t kButtonWidth = 72, kButtonHeight = 24;
constexpr int32_t kMaxBoxWidth = 420;
constexpr uint32_t kCaretBlinkMs = 500;
constexpr int kKeyBackspace = 0x08, kKeyEnter = 0x0D;

constexpr int32_t kFace = 0xF0F0F0, kFrame = 0x646464, kCaptionBar = 0x3C64A0, kInk = 0x000000,
                  kPaper = 0xFFFFFF, kButton = 0xE1E1E1;

int CharLength(std::string_view s, size_t i) {
  return IsSjisLead(uint8_t(s[i])) && i + 1 < s.size() ? 2 : 1;
}

void FillRect(PixelTarget t, DialogRect r, int32_t rgb) { FillBox(t, r.x, r.y, r.width, r.height, rgb); }
void FrameRect(PixelTarget t, DialogRect r, int32_t rgb) { FrameBox(t, r.x, r.y, r.width, r.height, rgb); }

TextStyle Style(int32_t rgb) {
  TextStyle st;
  st.size = st.height = kFontSize;
  st.colour1 = rgb;
  st.colour2 = -1;
  st.blend = true;
  return st;
}

int32_t Advance(Engine& e, uint16_t code) { return RenderGlyph(e, code, kFontSize, kFontSize, false, true).advance; }

// Draws one line of text from (x, y), ending before `right`; returns where the pen stopped.
int32_t DrawLine(Engine& e, PixelTarget t, std::string_view text, int32_t rgb, int32_t x, int32_t y, int32_t right) {
  while (!text.empty()) {
    const SjisChar c = FirstSjisChar(text);
    if (x + Advance(e, c.code) > right) break;
    x += DrawTextInto(e, t, c.code, Style(rgb), x, y);
    text.remove_prefix(size_t(c.length));
  }
  return x;
}

// The prompt, broken at its line breaks and where a line would leave the box.
void DrawPrompt(Engine& e, PixelTarget t, std::string_view text, DialogRect r) {
  int32_t line = 0, x = r.x;
  while (!text.empty() && line < kPromptLines) {
    const SjisChar c = FirstSjisChar(text);
    text.remove_prefix(size_t(c.length));
    if (c.code == '\r') continue;
    const int32_t adv = c.code == '\n' ? 0 : Advance(e, c.code);
    if (c.code == '\n' || (x + adv > r.x + r.width && x > r.x)) {
      ++line;
      x = r.x;
      if (c.code == '\n' || line >= kPromptLines) continue;
    }
    x += DrawTextInto(e, t, c.code, Style(kInk), x, r.y + line * kLineHeight);
  }
}

// The end of the field's text that fits in `room` pixels, so the caret stays in sight.
std::string_view VisibleTail(Engine& e, std::string_view text, int32_t room) {
  std::vector<std::pair<size_t, int32_t>> chars;  // start and advance of each character
  for (size_t i = 0; i < text.size();) {
    const SjisChar c = FirstSjisChar(text.substr(i));
    chars.push_back({i, Advance(e, c.code)});
    i += size_t(c.length);
  }
  int32_t width = 0;
  size_t start = text.size();
  for (size_t k = chars.size(); k-- > 0;) {
    if (width + chars[k].second > room) break;
    width += chars[k].second;
    start = chars[k].first;
  }
  return text.substr(start);
}

}  // namespace

void AppendTypedText(std::string& field, std::string_view typed, size_t max_bytes) {
  for (size_t i = 0; i < typed.size();) {
    const uint8_t b = uint8_t(typed[i]);
    if (IsSjisLead(b) && i + 1 >= typed.size()) return;  // a lead byte cut off from its trail
    const size_t n = size_t(CharLength(typed, i));
    if (n == 1 && (b < 0x20 || b == 0x7F)) {
      ++i;
      continue;
    }
    if (field.size() + n > max_bytes) return;
    field.append(typed.substr(i, n));
    i += n;
  }
}

void RemoveLastCharacter(std::string& field) {
  // Trail bytes can look like lead bytes, so characters are found from the start.
  size_t last = 0;
  for (size_t i = 0; i < field.size(); i += size_t(CharLength(field, i))) last = i;
  field.resize(last);
}

InputDialogLayout LayOutInputDialog(int32_t width, int32_t height) {
  InputDialogLayout l;
  const int32_t bw = std::min(kMaxBoxWidth, width - 8);
  const int32_t bh = kCaptionHeight + kMargin + kPromptLines * kLineHeight + kMargin + kFieldHeight + kMargin +
                     kButtonHeight + kMargin;
  l.box = {(width - bw) / 2, std::max(0, (height - bh) / 2), bw, bh};
  l.caption = {l.box.x, l.box.y, bw, kCaptionHeight};
  l.prompt = {l.box.x + kMargin, l.caption.y + kCaptionHeight + kMargin, bw - 2 * kMargin, kPromptLines * kLineHeight};
  l.field = {l.prompt.x, l.prompt.y + l.prompt.height + kMargin, l.prompt.width, kFieldHeight};
  l.ok = {l.box.x + bw - kMargin - kButtonWidth, l.field.y + kFieldHeight + kMargin, kButtonWidth, kButtonHeight};
  return l;
}

InputDialogLayout DrawInputDialog(Engine& e, PixelTarget t, const InputDialogView& view) {
  const InputDialogLayout l = LayOutInputDialog(t.width, t.height);
  const int32_t pad = (kCaptionHeight - kFontSize) / 2;
  FillRect(t, l.box, kFace);
  FrameRect(t, l.box, kFrame);
  FillRect(t, l.caption, kCaptionBar);
  DrawLine(e, t, view.caption, kPaper, l.caption.x + 6, l.caption.y + pad, l.caption.x + l.caption.width - 6);
  DrawPrompt(e, t, view.prompt, l.prompt);
  FillRect(t, l.field, kPaper);
  FrameRect(t, l.field, kFrame);
  const int32_t text_x = l.field.x + 4, room = l.field.width - 9;
  const int32_t caret_x = DrawLine(e, t, VisibleTail(e, view.text, room), kInk, text_x, l.field.y + pad, text_x + room);
  if (view.caret_on) FillRect(t, {caret_x, l.field.y + 4, 1, kFieldHeight - 8}, kInk);
  FillRect(t, l.ok, kButton);
  FrameRect(t, l.ok, kFrame);
  const int32_t ok_w = Advance(e, 'O') + Advance(e, 'K');
  DrawLine(e, t, "OK", kInk, l.ok.x + (l.ok.width - ok_w) / 2, l.ok.y + pad, l.ok.x + l.ok.width);
  return l;
}

bool RunInputDialog(Engine& e, std::string_view caption, std::string_view prompt, std::string& answer,
                    size_t max_bytes) {
  WindowState& w = e.windows.windows[0];
  // Without a window to show it in, the dialog could never be answered.
  if (w.exists != 1 || e.life.quit_flag || !e.life.running) return false;
  StartFonts(e);

  // The picture under the dialog: the screen as last composed, else black.
  ScreenFrame shown;
  std::vector<uint32_t> base;
  int32_t width = 0, height = 0;
  if (GetScreenFrame(e, 0, shown) && shown.pixels && shown.width > 0 && shown.height > 0) {
    width = shown.width;
    height = shown.height;
    base.assign(shown.pixels, shown.pixels + size_t(width) * size_t(height));
  } else {
    width = std::clamp<int32_t>(w.logical_width, 1, 8192);
    height = std::clamp<int32_t>(w.logical_height, 1, 8192);
    base.assign(size_t(width) * size_t(height), 0xFF000000u);
  }
  auto present = [&](const std::vector<uint32_t>& pixels) {
    ScreenFrame f;
    f.pixels = pixels.data();
    f.width = width;
    f.height = height;
    f.x = shown.x;
    f.y = shown.y;
    f.present_width = width;
    f.present_height = height;
    PresentFrame(e, 0, &f);
  };

  const bool was_visible = e.host->windows().IsMainWindowVisible();
  if (!was_visible) e.host->windows().ShowMainWindow(true);
  std::string text;
  AppendTypedText(text, answer, max_bytes);  // the default, within the limit
  BeginTextEntry(e);

  // Events that belong to the game (focus, window state, the cursor, releases of keys and
  // buttons held when the dialog opened, a Quit) are handled once the dialog has closed.
  std::vector<HostEvent> later;
  std::vector<uint32_t> canvas;
  const uint32_t opened = e.host->clock().NowMs();
  bool caret_on = true, redraw = true, done = false;
  while (!done) {
    HostEvent ev;
    bool any = false;
    while (!done && e.host->windows().PollEvent(ev)) {
      any = true;
      using Type = HostEvent::Type;
      switch (ev.type) {
        case Type::TextInput:
          AppendTypedText(text, Utf8ToSjisLossy(ev.text), max_bytes);
          redraw = true;
          break;
        case Type::Key:
          if (!ev.pressed) later.push_back(ev);
          else if (ev.key == kKeyEnter) done = true;
          else if (ev.key == kKeyBackspace) RemoveLastCharacter(text), redraw = true;
          break;
        case Type::MouseButton:
          if (!ev.pressed) {
            later.push_back(ev);
          } else if (ev.button == 1) {
            int32_t x = 0, y = 0;
            ClientToLogical(MainPictureArea(e), width, height, ev.x, ev.y, x, y);
            done = LayOutInputDialog(width, height).ok.Contains(x, y);
          }
          break;
        case Type::Quit:
          later.push_back(ev);
          done = true;
          break;
        case Type::Exposed:
        case Type::Resized:
          redraw = true;
          if (ev.type == Type::Resized) later.push_back(ev);
          break;
        case Type::MouseMove:
          // Only the last position matters.
          if (!later.empty() && later.back().type == Type::MouseMove) later.back() = ev;
          else later.push_back(ev);
          break;
        case Type::Activated: case Type::Deactivated: case Type::Minimised: case Type::Maximised:
        case Type::Restored: case Type::MouseLeave: case Type::JoystickAdded: case Type::JoystickRemoved:
          later.push_back(ev);
          break;
        default:
          break;  // the close button, the wheel, dropped files and the rest do nothing here
      }
    }
    const bool caret = (e.host->clock().NowMs() - opened) / kCaretBlinkMs % 2 == 0;
    if (caret != caret_on) caret_on = caret, redraw = true;
    if (redraw && !done) {
      canvas = base;
      DrawInputDialog(e, {reinterpret_cast<uint8_t*>(canvas.data()), width, height}, {caption, prompt, text, caret_on});
      present(canvas);
      redraw = false;
    }
    if (!any && !done) e.host->clock().SleepMs(10);
  }

  EndTextEntry(e);
  present(base);  // the picture as it was, every row of it
  if (!was_visible) e.host->windows().ShowMainWindow(false);
  answer = text;
  // The answer goes into the recording before the events held back, whose frame comes later.
  RecordDialogAnswer(e, SjisToUtf8Lossy(answer));
  for (const HostEvent& ev : later) HandleEvent(e, ev);
  return true;
}

}  // namespace vt
