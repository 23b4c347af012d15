// The input-script line format: parsing a whole script, and writing one event as a line.
//   FRAME key down|up KEY          KEY: a key name, or a virtual-key code as vkN or 0xHH
//   FRAME button down|up left|right|middle
//   FRAME move X Y                 the main window's logical coordinates
//   FRAME leave                    the cursor left the window
//   FRAME wheel DELTA              120 per notch, positive forward
//   FRAME joy J attach|detach      J: 0-15
//   FRAME joy J axis x|y VALUE     0 left/up, 32767 centre, 65535 right/down
//   FRAME joy J button B down|up   B: 1-32
//   FRAME focus in|out
//   FRAME text "TEXT"              UTF-8 with \\ \" \n \t \xHH escapes
//   FRAME close | quit
//   FRAME dialog "TEXT"            not an event: the answer of the next input dialog on or after FRAME
// Frames count from 1 and never go back; '#' starts a comment line.
#include <charconv>
#include <cstdio>

#include "input/input_script.h"

namespace vt {
namespace {

using Type = HostEvent::Type;

// The script may write a leading '+', which std::from_chars does not take, so it is dropped first.
// The whole word must be consumed and lie in [lo, hi]: "+7" gives 7, while "7x" fails because the
// parse stops before 'x'. A bare "+" fails because nothing is left to parse.
bool ParseInt(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Splits off the next word (spaces and tabs separate words).
std::string_view NextWord(std::string_view& rest) {
  // Leading blanks are skipped. `rest` keeps the separator after the word, and the next call skips
  // it. When only blanks remain, `rest` is emptied and an empty word is returned, which callers
  // read as the end of the line.
  size_t b = rest.find_first_not_of(" \t");
  if (b == std::string_view::npos) {
    rest = {};
    return {};
  }
  size_t e = rest.find_first_of(" \t", b);
  std::string_view w = rest.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
  rest = e == std::string_view::npos ? std::string_view() : rest.substr(e);
  return w;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text with escapes, and nothing after it. Empty error on success.
std::string ParseQuoted(std::string_view rest, std::string& out) {
  // The text is appended to `out`, which is not cleared. ParseInputScript rewrites the error for
  // dialog lines by testing for the "text needs" prefix, so that wording must stay.
  size_t b = rest.find_first_not_of(" \t");
  if (b == std::string_view::npos || rest[b] != '"') return "text needs a quoted text";
  size_t i = b + 1;
  for (;; ++i) {
    if (i >= rest.size()) return "the text has no closing quote";
    char c = rest[i];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character means the closing quote never came.
    if (++i >= rest.size()) return "the text has no closing quote";
    switch (rest[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Both digits must exist before either is read. For example, \x1b gives 1*16+11 = 27, and
        // `i` then skips past both digits.
        int hi = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
        int lo = hi >= 0 ? HexDigit(rest[i + 2]) : -1;
        if (lo < 0) return "\\x needs two hex digits";
        out += char(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return std::string("unknown escape \\") + rest[i];
    }
  }
  // Only blanks may follow the closing quote.
  if (rest.substr(i + 1).find_first_not_of(" \t") != std::string_view::npos) return "words after the text";
  return {};
}

// On an unknown word `pressed` is left as it was, and false is returned.
bool DownUp(std::string_view w, bool& pressed) {
  if (w == "down") pressed = true;
  else if (w == "up") pressed = false;
  else return false;
  return true;
}

// One line's event after its frame number. Empty error on success.
std::string ParseEvent(std::string_view rest, HostEvent& ev) {
  // A text line's words are not split, because the quoted text may hold spaces. The whole
  // remainder goes to ParseQuoted instead.
  std::string_view verb = NextWord(rest);
  std::vector<std::string_view> w;
  if (verb != "text")
    for (std::string_view x = NextWord(rest); !x.empty(); x = NextWord(rest)) w.push_back(x);
  // The word count must match exactly, so stray trailing words are errors.
  auto count = [&](size_t n) { return w.size() == n; };
  int64_t a = 0, b = 0;
  if (verb == "key") {
    if (!count(2) || !DownUp(w[0], ev.pressed)) return "expected: key down|up KEY";
    // A name, or a code as vkN (decimal) or 0xHH; a bare digit is the digit key.
    int code = KeyCodeOfName(w[1]);
    // This form is tried only when the name lookup found nothing. For example, "vk65" gives 65,
    // and "vk0" or "vk256" are rejected by the range check.
    if (code == 0 && w[1].size() > 2 && (w[1].substr(0, 2) == "vk" || w[1].substr(0, 2) == "VK") &&
        ParseInt(w[1].substr(2), 1, 255, a))
      code = int(a);
    if (code == 0 && w[1].size() > 2 && (w[1].substr(0, 2) == "0x" || w[1].substr(0, 2) == "0X")) {
      int64_t v = 0;
      // A non-hex character, or a value already past 255, pins `v` at 256. Because 256 is itself
      // past 255, it stays there, so long words cannot overflow. For example, "0x41" gives 65,
      // while "0x1FF" ends at 511 and is rejected.
      for (char c : w[1].substr(2)) v = HexDigit(c) < 0 || v > 255 ? 256 : v * 16 + HexDigit(c);
      if (v >= 1 && v <= 255) code = int(v);
    }
    if (code == 0) return "unknown key '" + std::string(w[1]) + "'";
    ev.type = Type::Key;
    // The per-side codes are kept in `side_key`, and `key` gets the plain code of the pair. This
    // matches how NoteKey in the event handler keeps both.
    if (code >= 0xA0 && code <= 0xA5) {
      // For example, 0xA3 gives 0x10 + 3/2 = 0x11, and 0xA4 gives 0x12.
      ev.key = 0x10 + (code - 0xA0) / 2;  // shift, control, alt
      ev.side_key = code;
    } else {
      ev.key = code;
    }
  } else if (verb == "button") {
    if (!count(2) || !DownUp(w[0], ev.pressed)) return "expected: button down|up left|right|middle";
    ev.type = Type::MouseButton;
    if (w[1] == "left") ev.button = 1;
    else if (w[1] == "right") ev.button = 2;
    else if (w[1] == "middle") ev.button = 3;
    else return "unknown button '" + std::string(w[1]) + "'";
  } else if (verb == "move") {
    // The ±1000000 bound keeps the values safe to narrow to int.
    if (!count(2) || !ParseInt(w[0], -1000000, 1000000, a) || !ParseInt(w[1], -1000000, 1000000, b))
      return "expected: move X Y (logical coordinates)";
    ev.type = Type::MouseMove;
    ev.x = int(a);
    ev.y = int(b);
  } else if (verb == "leave" || verb == "close" || verb == "quit") {
    if (!count(0)) return std::string(verb) + " takes nothing after it";
    ev.type = verb == "leave" ? Type::MouseLeave : verb == "close" ? Type::CloseRequest : Type::Quit;
  } else if (verb == "tray") {
    if (!count(1)) return "expected: tray left|right|middle";
    ev.type = Type::TrayClick;
    if (w[0] == "left") ev.button = 1;
    else if (w[0] == "right") ev.button = 2;
    else if (w[0] == "middle") ev.button = 3;
    else return "unknown tray click '" + std::string(w[0]) + "'";
  } else if (verb == "wheel") {
    if (!count(1) || !ParseInt(w[0], -1000000, 1000000, a)) return "expected: wheel DELTA";
    ev.type = Type::MouseWheel;
    ev.wheel = int(a);
  } else if (verb == "focus") {
    if (!count(1) || (w[0] != "in" && w[0] != "out")) return "expected: focus in|out";
    ev.type = w[0] == "in" ? Type::Activated : Type::Deactivated;
  } else if (verb == "joy") {
    // The joystick index is checked before `w[1]` is read, and w.size() < 2 guards that read.
    if (w.size() < 2 || !ParseInt(w[0], 0, kMaxJoysticks - 1, a)) return "expected: joy J (0-15) ...";
    ev.joystick = int(a);
    if (w[1] == "attach" || w[1] == "detach") {
      if (!count(2)) return "expected: joy J attach|detach";
      ev.type = w[1] == "attach" ? Type::JoystickAdded : Type::JoystickRemoved;
    } else if (w[1] == "axis") {
      if (!count(4) || (w[2] != "x" && w[2] != "y") || !ParseInt(w[3], 0, 0xFFFF, b))
        return "expected: joy J axis x|y VALUE (0-65535)";
      ev.type = Type::JoystickAxis;
      ev.axis = w[2] == "x" ? 0 : 1;
      ev.value = int(b);
    } else if (w[1] == "button") {
      if (!count(4) || !ParseInt(w[2], 1, 32, b) || !DownUp(w[3], ev.pressed))
        return "expected: joy J button B (1-32) down|up";
      ev.type = Type::JoystickButton;
      // The script counts buttons from 1, while the event holds 0–31. FormatInputEvent adds the 1
      // back.
      ev.button = int(b) - 1;
    } else {
      return "expected: joy J attach|detach|axis|button ...";
    }
  } else if (verb == "text") {
    ev.type = Type::TextInput;
    // The quoted-text result is returned directly as the line's error, so nothing after this
    // branch runs for text.
    return ParseQuoted(rest, ev.text);
  } else {
    return "unknown event '" + std::string(verb) + "'";
  }
  return {};
}

// This is the inverse of ParseQuoted's escapes. Other control bytes and 0x7F become lowercase
// \xHH, while bytes from 0x80 up, such as UTF-8 sequences, pass through unchanged.
std::string Quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') {
      q += '\\';
      q += c;
    } else if (c == '\n') {
      q += "\\n";
    } else if (c == '\t') {
      q += "\\t";
    } else if (uint8_t(c) < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(uint8_t(c)));
      q += buf;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

}  // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptedInput>& out, std::string& error) {
  // Equal frames on consecutive lines are allowed; only a smaller frame is refused.
  int64_t last_frame = 1;
  size_t line_no = 0;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline is still parsed, and a CRLF ending has its '\r' stripped
    // below.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    std::string_view first = NextWord(rest);
    // A line is skipped when it is blank or when its first word starts with '#'.
    if (first.empty() || first[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(line_no) + ": " + why;
      return false;
    };
    ScriptedInput in;
    // The frame number must be 1 or more; 0 and negative frames are rejected.
    if (!ParseInt(first, 1, INT64_MAX, in.frame))
      return fail("a line starts with its frame number (1 or more), not '" + std::string(first) + "'");
    if (in.frame < last_frame)
      return fail("frame " + std::to_string(in.frame) + " comes before the previous line's frame " +
                  std::to_string(last_frame));
    std::string why;
    // The verb is peeked on a copy, so `rest` stays whole for ParseEvent.
    std::string_view verb_rest = rest;
    if (NextWord(verb_rest) == "dialog") {
      in.dialog_answer = true;
      why = ParseQuoted(verb_rest, in.event.text);
      // rfind(..., 0) == 0 is a prefix test. It gives a dialog line its own message in place of
      // the text verb's wording.
      if (why.rfind("text needs", 0) == 0) why = "dialog needs a quoted text";
    } else {
      why = ParseEvent(rest, in.event);
    }
    if (!why.empty()) return fail(why);
    // `last_frame` advances only after the line parsed, and a failure returns with `out` holding
    // just the earlier lines.
    last_frame = in.frame;
    out.push_back(std::move(in));
  }
  return true;
}

std::string FormatDialogAnswer(const std::string& utf8) { return "dialog " + Quote(utf8); }

std::string FormatInputEvent(const HostEvent& ev) {
  // A code with no name is written as vkN, which ParseEvent reads back through its vk form.
  auto key_text = [](int code) {
    std::string_view name = KeyNameOfCode(code);
    return name.empty() ? "vk" + std::to_string(code) : std::string(name);
  };
  const char* du = ev.pressed ? "down" : "up";
  switch (ev.type) {
    case Type::Key: {
      // The side code is written when present, so a replay gets the side back and derives the
      // plain code again from 0xA0–0xA5.
      const int code = ev.side_key ? ev.side_key : ev.key;
      // An empty result means the event cannot be expressed, and RecordInputEvent writes no line
      // for it.
      if (code <= 0 || code > 255) return {};
      return std::string("key ") + du + " " + key_text(code);
    }
    case Type::MouseButton:
      if (ev.button < 1 || ev.button > 3) return {};
      return std::string("button ") + du + (ev.button == 1 ? " left" : ev.button == 2 ? " right" : " middle");
    case Type::MouseMove: return "move " + std::to_string(ev.x) + " " + std::to_string(ev.y);
    case Type::MouseLeave: return "leave";
    case Type::MouseWheel: return "wheel " + std::to_string(ev.wheel);
    case Type::Activated: return "focus in";
    case Type::Deactivated: return "focus out";
    case Type::CloseRequest: return "close";
    case Type::Quit: return "quit";
    case Type::TextInput: return "text " + Quote(ev.text);
    case Type::TrayClick:
      if (ev.button < 1 || ev.button > 3) return {};
      return std::string("tray ") + (ev.button == 1 ? "left" : ev.button == 2 ? "right" : "middle");
    default: break;
  }
  // Joystick events fall through the first switch and are range-checked here. Every other unlisted
  // type ends in the second switch's default and yields "".
  if (ev.joystick < 0 || ev.joystick >= kMaxJoysticks) return {};
  const std::string joy = "joy " + std::to_string(ev.joystick);
  switch (ev.type) {
    case Type::JoystickAdded: return joy + " attach";
    case Type::JoystickRemoved: return joy + " detach";
    case Type::JoystickAxis:
      if (ev.axis != 0 && ev.axis != 1) return {};
      return joy + " axis " + (ev.axis == 0 ? "x " : "y ") + std::to_string(ev.value);
    case Type::JoystickButton:
      if (ev.button < 0 || ev.button > 31) return {};
      return joy + " button " + std::to_string(ev.button + 1) + " " + du;
    default: return {};
  }
}

}  // namespace vt
