// The settings window, drawn on the processor with the engine's glyphs and copied into an SDL
// window: one row per setting with its current choice, Save and Cancel buttons. Up and Down
// pick a row, Left and Right (or a click on the row) change its choice, Enter saves, Escape
// and the close button leave without saving.
#include "settings_window.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "platform/host.h"
#include "settings_table.h"
#include "text/fonts.h"

namespace vt::settings {
namespace {

// Layout in pixels: rows begin at kTop, below the 28-pixel title bar, and are kRowHeight tall, and
// each choice label starts at kChoiceX. RunSettingsWindow derives the window height from these
// values.
constexpr int32_t kWidth = 560, kRowHeight = 26, kTop = 40, kFont = 14, kChoiceX = 270;
constexpr int32_t kButtonWidth = 90, kButtonHeight = 28;
// These are the only key codes that act; a press of any other key changes nothing but still causes
// a redraw.
constexpr int kKeyEnter = 0x0D, kKeyEscape = 0x1B, kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28;
// Colours are 0xAARRGGBB words written straight into the pixel buffer; Text drops the top byte
// before handing a colour to the glyph drawer.
constexpr uint32_t kFace = 0xFFF0F0F0, kInk = 0xFF000000, kLit = 0xFFC8D8F0, kFrame = 0xFF808080,
                   kBar = 0xFF3C64A0, kPaper = 0xFFFFFFFF;

struct Rect {
  int32_t x, y, w, h;
  // Half-open bounds: x + w and y + h lie outside, so two adjacent rows never both contain the
  // same point.
  bool Contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct View {
  Engine& e;
  std::vector<uint32_t> pixels;
  int32_t width, height;

  void Fill(Rect r, uint32_t c) {
    // Clips to the buffer, so any part of a rectangle off the edge is skipped instead of written
    // out of range.
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.h, height); ++y)
      for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.w, width); ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
  }
  void Frame(Rect r, uint32_t c) {
    Fill({r.x, r.y, r.w, 1}, c);
    Fill({r.x, r.y + r.h - 1, r.w, 1}, c);
    Fill({r.x, r.y, 1, r.h}, c);
    Fill({r.x + r.w - 1, r.y, 1, r.h}, c);
  }
  int32_t Width(std::string_view text) {
    int32_t w = 0;
    // Sums each byte's glyph advance at kFont size; this is used to centre button labels.
    for (char c : text) w += RenderGlyph(e, uint8_t(c), kFont, kFont, false, true).advance;
    return w;
  }
  void Text(std::string_view text, int32_t x, int32_t y, uint32_t colour) {
    TextStyle st;
    st.size = st.height = kFont;
    st.colour1 = int32_t(colour & 0xFFFFFF);
    st.colour2 = -1;
    st.blend = true;
    // The drawer writes glyphs directly into the buffer that is later blitted, as raw bytes with
    // the same width and height.
    PixelTarget t{reinterpret_cast<uint8_t*>(pixels.data()), width, height};
    // Each glyph's returned advance moves x, so characters are placed one after another.
    for (char c : text) x += DrawTextInto(e, t, uint8_t(c), st, x, y);
  }
};

// Row 0 starts at y = 40 and row 2 at 40 + 2 * 26 = 92; each row leaves an 8-pixel margin on both
// sides.
Rect RowRect(size_t row) { return {8, kTop + int32_t(row) * kRowHeight, kWidth - 16, kRowHeight}; }

// Moves a setting to its neighbouring choice and wraps at both ends. If no choice matches the
// current value, `at` stays 0.
void Step(SettingsWords& words, const Setting& s, int dir) {
  const int32_t v = ValueOf(words, s);
  size_t at = 0;
  for (size_t i = 0; i < s.choices.size(); ++i)
    if (s.choices[i].value == v) at = i;
  // Adding size() first keeps the unsigned arithmetic right for dir = -1: with 3 choices at index
  // 0, (0 + 3 - 1) % 3 = 2, the last choice.
  at = (at + s.choices.size() + size_t(dir)) % s.choices.size();
  SetValue(words, s, s.choices[at].value);
}

}  // namespace

int RunSettingsWindow(const std::string& folder, std::string& error) {
  SettingsWords words;
  if (!LoadSettings(folder, words, error)) return 1;
  std::unique_ptr<Host> host = CreateSdlHost();
  const std::vector<Setting>& table = SettingTable();
  // The window is the title area, then the rows, a 16-pixel gap, the buttons and a 12-pixel bottom
  // margin; with 5 settings that is 40 + 130 + 16 + 28 + 12 = 226.
  const int32_t height = kTop + int32_t(table.size()) * kRowHeight + 16 + kButtonHeight + 12;
  WindowSpec spec;
  spec.title = "VEL-TAN settings";
  spec.width = kWidth;
  spec.height = height;
  spec.visible = true;
  if (!host || !host->windows().CreateMainWindow(spec)) {
    error = "no display can be opened for the settings window";
    return 1;
  }
  host->windows().ShowMainWindow(true);
  auto engine = std::make_unique<Engine>(*host);
  StartFonts(*engine);
  View view{*engine, std::vector<uint32_t>(size_t(kWidth) * size_t(height)), kWidth, height};
  // Cancel's x is 560 - 90 - 10 = 460 and Save's is 560 - 180 - 20 = 360, which leaves a 10-pixel
  // gap between them.
  const Rect save{kWidth - 2 * kButtonWidth - 20, height - kButtonHeight - 12, kButtonWidth, kButtonHeight};
  const Rect cancel{kWidth - kButtonWidth - 10, save.y, kButtonWidth, kButtonHeight};
  size_t row = 0;
  // Clicks are tested against the last MouseMove position; -1 lies outside every rectangle until
  // the mouse first moves.
  int32_t mx = -1, my = -1;
  bool redraw = true, done = false, saved = false;
  while (!done) {
    HostEvent ev;
    // Drains every pending event before drawing once, so a burst of events costs a single redraw.
    while (!done && host->windows().PollEvent(ev)) {
      using Type = HostEvent::Type;
      bool shows_change = true;
      if (ev.type == Type::Quit || ev.type == Type::CloseRequest) {
        done = true;
      } else if (ev.type == Type::MouseMove) {
        mx = ev.x;
        my = ev.y;
      } else if (ev.type == Type::Key && ev.pressed) {
        // Adding table.size() first makes Up wrap from row 0 to the last row.
        if (ev.key == kKeyUp) row = (row + table.size() - 1) % table.size();
        else if (ev.key == kKeyDown) row = (row + 1) % table.size();
        else if (ev.key == kKeyLeft || ev.key == kKeyRight) Step(words, table[row], ev.key == kKeyLeft ? -1 : 1);
        else if (ev.key == kKeyEnter) done = saved = true;
        else if (ev.key == kKeyEscape) done = true;
      } else if (ev.type == Type::MouseButton && ev.pressed && ev.button == 1) {
        for (size_t i = 0; i < table.size(); ++i)
          if (RowRect(i).Contains(mx, my)) row = i, Step(words, table[i], 1);
        if (save.Contains(mx, my)) done = saved = true;
        if (cancel.Contains(mx, my)) done = true;
      } else if (ev.type != Type::Exposed && ev.type != Type::Resized) {
        // Only the remaining event kinds skip the redraw; Exposed and Resized repaint without
        // changing anything.
        shows_change = false;
      }
      redraw = redraw || shows_change;
    }
    // Once done is set, drawing is skipped, so the window is not repainted just before it closes.
    if (redraw && !done) {
      view.Fill({0, 0, kWidth, height}, kFace);
      view.Fill({0, 0, kWidth, 28}, kBar);
      view.Text("Player settings: " + SettingsPath(folder).substr(folder.size()), 10, 7, kPaper);
      for (size_t i = 0; i < table.size(); ++i) {
        const Rect r = RowRect(i);
        if (i == row) view.Fill(r, kLit);
        // Centres the text vertically: (26 - 14) / 2 = 6 pixels below the row top.
        const int32_t ty = r.y + (kRowHeight - kFont) / 2;
        view.Text(table[i].title, r.x + 6, ty, kInk);
        view.Text(std::string("< ") + ChoiceLabel(table[i], ValueOf(words, table[i])) + " >", kChoiceX, ty, kInk);
      }
      for (const auto& [r, label] : {std::pair{save, "Save"}, std::pair{cancel, "Cancel"}}) {
        view.Fill(r, 0xFFE1E1E1);
        view.Frame(r, kFrame);
        view.Text(label, r.x + (r.w - view.Width(label)) / 2, r.y + (r.h - kFont) / 2, kInk);
      }
      host->presenter().BlitToWindow(view.pixels.data(), kWidth, height, 0, 0);
      redraw = false;
    }
    host->clock().SleepMs(15);
  }
  // The engine and the window are released before saving, so a save failure still returns 1 with
  // the window already gone.
  engine.reset();
  host->windows().DestroyMainWindow();
  if (saved && !SaveSettings(folder, words, error)) return 1;
  return 0;
}

}  // namespace vt::settings
