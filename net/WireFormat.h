#pragma once
// Little-endian encoding of the protocol's primitive values: unsigned bytes
// and shorts, int32, float32 (IEEE bits), bool (one byte, 0 or 1), strings
// (uint16 byte length, then UTF-8 bytes) and 3-vectors / quaternions of float32.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Vector3.h"

namespace pool::net {

// Appends encoded values to a byte vector.
class WireWriter {
public:
    explicit WireWriter(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v);
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v);
    void F32(float v);
    void Bool(bool v) { U8(v ? 1 : 0); }
    // Callers keep strings within the field's bound; longer ones are cut at 65535 bytes.
    void String(std::string_view s);
    void Vec3(const Vector3& v);
    void Quat(const Quaternion& q);
    // Raw bytes of a fixed-size field (no length).
    void Bytes(std::span<const uint8_t> bytes);

private:
    std::vector<uint8_t>& out_;
};

// Reads encoded values; the first failure records a reason and every later
// read fails too, so a decoder can check once at the end.
class WireReader {
public:
    explicit WireReader(std::span<const uint8_t> in) : in_(in) {}
    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool I16(int16_t& v);
    bool I32(int32_t& v);
    bool F32(float& v);
    bool Bool(bool& v);
    // Fails when the length exceeds maxBytes or the message ends early.
    bool String(std::string& s, size_t maxBytes, const char* field);
    // The same, pointing into the message instead of copying.
    bool StringView(std::string_view& s, size_t maxBytes, const char* field);
    bool Vec3(Vector3& v);
    bool Quat(Quaternion& q);
    // Exactly out.size() raw bytes.
    bool Bytes(std::span<uint8_t> out);

    bool Ok() const { return error_.empty(); }
    bool AtEnd() const { return pos_ == in_.size(); }
    size_t Remaining() const { return in_.size() - pos_; }
    const std::string& Error() const { return error_; }
    // Records a reason (the first one wins) and returns false.
    bool Fail(std::string reason);

private:
    bool Take(size_t n, const uint8_t*& p);

    std::span<const uint8_t> in_;
    size_t pos_ = 0;
    std::string error_;
};

// The smallest reads are inline: the server's relay checks every call and sync with them.
inline bool WireReader::Take(size_t n, const uint8_t*& p) {
    if (!Ok()) return false;
    if (in_.size() - pos_ < n) return Fail("message truncated");
    p = in_.data() + pos_;
    pos_ += n;
    return true;
}

inline bool WireReader::U8(uint8_t& v) {
    const uint8_t* p = nullptr;
    if (!Take(1, p)) return false;
    v = p[0];
    return true;
}

inline bool WireReader::I32(int32_t& v) {
    const uint8_t* p = nullptr;
    if (!Take(4, p)) return false;
    uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    v = static_cast<int32_t>(u);
    return true;
}

}  // namespace pool::net
