// Little-endian readers and writers, and a bounds-checked cursor for parsing files that come
// from outside: every read says whether the bytes were there instead of trusting a length field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vt {

inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t LoadU64(const uint8_t* p) { return uint64_t(LoadU32(p)) | (uint64_t(LoadU32(p + 4)) << 32); }
inline int32_t LoadI32(const uint8_t* p) { return int32_t(LoadU32(p)); }
inline int64_t LoadI64(const uint8_t* p) { return int64_t(LoadU64(p)); }
inline double LoadF64(const uint8_t* p) {
  uint64_t bits = LoadU64(p);
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

inline void StoreU16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void StoreU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void StoreU64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Appends little-endian values to a growing byte vector (used by the writers of every format).
class ByteWriter {
 public:
  std::vector<uint8_t>& bytes() { return out_; }
  size_t size() const { return out_.size(); }
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) { uint8_t b[2]; StoreU16(b, v); Raw(b, 2); }
  void U32(uint32_t v) { uint8_t b[4]; StoreU32(b, v); Raw(b, 4); }
  void U64(uint64_t v) { uint8_t b[8]; StoreU64(b, v); Raw(b, 8); }
  void F64(double d) { uint64_t v; std::memcpy(&v, &d, 8); U64(v); }
  void Raw(const void* p, size_t n) {
    auto* c = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), c, c + n);
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  // Writes a zero-terminated string.
  void CString(const std::string& s) { Raw(s.data(), s.size()); U8(0); }
  void PatchU32(size_t at, uint32_t v) { StoreU32(out_.data() + at, v); }

 private:
  std::vector<uint8_t> out_;
};

// A read cursor over a byte range that never reads past its end. After a failed read ok() is
// false and every later read returns zero, so parsers can check once at the end of a record.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), size_(size) {}
  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  const uint8_t* here() const { return p_ + pos_; }
  bool Has(size_t n) const { return ok_ && n <= size_ - pos_; }
  bool Seek(size_t at) {
    if (at > size_) return ok_ = false;
    pos_ = at;
    return true;
  }
  bool Skip(size_t n) {
    if (!Has(n)) return ok_ = false;
    pos_ += n;
    return true;
  }
  uint8_t U8() { return Has(1) ? p_[pos_++] : Fail<uint8_t>(); }
  uint16_t U16() { return Take<uint16_t>(2, LoadU16); }
  uint32_t U32() { return Take<uint32_t>(4, LoadU32); }
  uint64_t U64() { return Take<uint64_t>(8, LoadU64); }
  int32_t I32() { return int32_t(U32()); }
  int64_t I64() { return int64_t(U64()); }
  double F64() { return Take<double>(8, LoadF64); }
  // Returns a pointer to n bytes and advances, or nullptr when they are not there.
  const uint8_t* Bytes(size_t n) {
    if (!Has(n)) { ok_ = false; return nullptr; }
    const uint8_t* r = p_ + pos_;
    pos_ += n;
    return r;
  }
  // Reads a zero-terminated string; fails when the terminator is missing.
  bool CString(std::string& out) {
    if (!ok_) return false;
    const void* z = std::memchr(p_ + pos_, 0, size_ - pos_);
    if (!z) return ok_ = false;
    size_t n = static_cast<const uint8_t*>(z) - (p_ + pos_);
    out.assign(reinterpret_cast<const char*>(p_ + pos_), n);
    pos_ += n + 1;
    return true;
  }

 private:
  template <class T> T Fail() { ok_ = false; return T{}; }
  template <class T, class F> T Take(size_t n, F load) {
    if (!Has(n)) return Fail<T>();
    T v = load(p_ + pos_);
    pos_ += n;
    return v;
  }
  const uint8_t* p_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace vt
