// ThreadStateText encoding: a byte is two characters and a 32-bit value eight, each character
// "a" plus one nibble, most significant first, after an 8-byte marker 1..8.
#include "vm/thread_state_text.h"

#include <cstring>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"

namespace vt {
namespace {

// Every encoded text starts with these eight bytes. DecodeThreadState rejects a text whose first
// eight bytes differ. The marker bytes are control codes, so they never match an "a".."p" digit.
constexpr char kMarker[8] = {1, 2, 3, 4, 5, 6, 7, 8};
// The most name bytes read back; a larger stored length is cut to this before the lookup.
constexpr size_t kMaxNameLength = 262;

// Writes the low `nibbles` hex digits of v, most significant first, each as 'a' plus the digit: v
// = 0x3C with two nibbles gives "dm" (3 -> 'd', 12 -> 'm').
void Put(std::string& out, uint32_t v, int nibbles) {
  for (int k = nibbles - 1; k >= 0; --k) out += char('a' + ((v >> (4 * k)) & 15));
}
void Byte(std::string& out, uint32_t v) { Put(out, v & 0xFF, 2); }
void Word(std::string& out, uint32_t v) { Put(out, v, 8); }

// Reads digits in the order Put wrote them. Once a read fails, ok stays false and every later Get
// returns 0 without advancing, so one check of ok after the last field covers them all.
struct Reader {
  std::string_view s;
  size_t at = 0;
  bool ok = true;
  uint32_t Get(int nibbles) {
    // at never passes s.size(), so this subtraction cannot wrap.
    if (!ok || s.size() - at < size_t(nibbles)) return ok = false, 0;
    uint32_t v = 0;
    for (int k = 0; k < nibbles; ++k) {
      char c = s[at++];
      if (c < 'a' || c > 'p') return ok = false, 0;
      v = (v << 4) | uint32_t(c - 'a');
    }
    return v;
  }
  uint8_t Byte() { return uint8_t(Get(2)); }
  uint32_t Word() { return Get(8); }
};

}  // namespace

std::string EncodeThreadState(const ScriptThread& t, std::string_view name) {
  std::string out(kMarker, 8);
  int b = t.block_depth < 0 ? 0 : t.block_depth;
  Byte(out, uint32_t(b));
  for (int k = 0; k < b; ++k) {
    Byte(out, t.block_saved_loop_depth[k]);
    Word(out, t.block_head[k]);
    Word(out, t.block_end[k]);
  }
  Byte(out, t.spare_a);
  int c = t.call_depth < 0 ? 0 : t.call_depth;
  Byte(out, uint32_t(c));
  for (int k = 0; k < c; ++k) {
    const CallFrame& f = t.calls[k];
    Byte(out, f.saved_block_depth);
    Byte(out, f.saved_loop_depth);
    Word(out, f.return_index);
    Word(out, f.return_script);  // the upper 16 bits come out as "aaaa"
  }
  int l = t.loop_depth < 0 ? 0 : t.loop_depth;
  Byte(out, uint32_t(l));
  for (int k = 0; k < l; ++k) {
    Byte(out, t.loop_saved_block_depth[k]);
    Word(out, t.loop_head[k]);
    Word(out, t.loop_end[k]);
    // Counters and limits sit one slot above the loop's index, and only their low 32 bits are
    // written.
    Word(out, uint32_t(t.loop_counter[k + 1]));
    Word(out, uint32_t(t.loop_limit[k + 1]));
  }
  Byte(out, t.spare_b);
  Word(out, t.message_mark[0]);
  Word(out, t.pc);
  // The name alone is not in nibble form: its byte length, then its raw bytes.
  Word(out, uint32_t(name.size()));
  out.append(name);
  return out;
}

int DecodeThreadState(const Engine& e, std::string_view text, ScriptThread& t,
                      std::string& bad_name) {
  if (text.size() < 8 || std::memcmp(text.data(), kMarker, 8) != 0) return kErrMalformedData;
  Reader r{text, 8};
  // Decode into a copy so a text cut short changes nothing.
  ScriptThread n = t;
  uint8_t b = r.Byte();
  // After a failed read b is 0 and passes this check; the failure is caught at the ok check below.
  if (b >= kStackLevels) return kErrMalformedData;
  n.block_depth = int8_t(b);
  for (int k = 0; k < b; ++k) {
    n.block_saved_loop_depth[k] = r.Byte();
    n.block_head[k] = r.Word();
    n.block_end[k] = r.Word();
  }
  n.spare_a = r.Byte();
  uint8_t c = r.Byte();
  if (c >= kStackLevels) return kErrMalformedData;
  n.call_depth = int8_t(c);
  for (int k = 0; k < c; ++k) {
    CallFrame& f = n.calls[k];
    f.saved_block_depth = r.Byte();
    f.saved_loop_depth = r.Byte();
    f.return_index = r.Word();
    f.return_script = uint16_t(r.Word());
  }
  uint8_t l = r.Byte();
  if (l >= kStackLevels) return kErrMalformedData;
  n.loop_depth = int8_t(l);
  for (int k = 0; k < l; ++k) {
    n.loop_saved_block_depth[k] = r.Byte();
    n.loop_head[k] = r.Word();
    n.loop_end[k] = r.Word();
    // Sign-extends the 32 stored bits, so -1 written as "pppppppp" reads back as -1.
    n.loop_counter[k + 1] = int64_t(int32_t(r.Word()));
    n.loop_limit[k + 1] = int64_t(int32_t(r.Word()));
  }
  n.spare_b = r.Byte();
  n.message_mark[0] = r.Word();
  n.pc = r.Word();
  size_t len = r.Word();
  if (!r.ok) return kErrMalformedData;
  if (len > kMaxNameLength) len = kMaxNameLength;
  // substr clamps to the bytes left, so a text shorter than the stored length yields a shorter
  // name; r.at is just past the length field.
  std::string_view name = text.substr(r.at, len);
  const auto& names = e.vm.files.script_names;
  size_t script = names.size();
  for (size_t k = 0; k < names.size(); ++k)
    if (EqualsIgnoreAsciiCase(names[k], name)) {
      script = k;
      break;
    }
  if (script == names.size()) {
    bad_name.assign(name);
    return kErrUnknownScriptName;
  }
  n.script = uint16_t(script);
  // Copy back only the fields the text carries.
  t.block_depth = n.block_depth;
  // Whole arrays are copied; slots above the new depth take the copy's values, which are t's old
  // ones.
  std::memcpy(t.block_saved_loop_depth, n.block_saved_loop_depth, sizeof t.block_saved_loop_depth);
  std::memcpy(t.block_head, n.block_head, sizeof t.block_head);
  std::memcpy(t.block_end, n.block_end, sizeof t.block_end);
  t.spare_a = n.spare_a;
  t.call_depth = n.call_depth;
  for (int k = 0; k < c; ++k) {  // the call values stay: the text does not carry them
    t.calls[k].saved_block_depth = n.calls[k].saved_block_depth;
    t.calls[k].saved_loop_depth = n.calls[k].saved_loop_depth;
    t.calls[k].return_index = n.calls[k].return_index;
    t.calls[k].return_script = n.calls[k].return_script;
  }
  t.loop_depth = n.loop_depth;
  std::memcpy(t.loop_saved_block_depth, n.loop_saved_block_depth, sizeof t.loop_saved_block_depth);
  std::memcpy(t.loop_head, n.loop_head, sizeof t.loop_head);
  std::memcpy(t.loop_end, n.loop_end, sizeof t.loop_end);
  std::memcpy(t.loop_counter, n.loop_counter, sizeof t.loop_counter);
  std::memcpy(t.loop_limit, n.loop_limit, sizeof t.loop_limit);
  t.spare_b = n.spare_b;
  t.message_mark[0] = n.message_mark[0];
  t.pc = n.pc;
  t.script = n.script;
  return 0;
}

}  // namespace vt
