/*
 * Appends primitive values to a byte vector and reads them back from a span, low byte first
 * whatever the machine's own order. Larger values are built from smaller ones: vectors from
 * floats, floats from int32 bits, strings from a length and raw bytes. Reads end in Take, which
 * checks the remaining length before it moves the position.
 */
#include "net/WireFormat.h"

#include <algorithm>

#include <cmath>

#include "common/BitCast.h"

namespace pool::net {

void WireWriter::U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
}

void WireWriter::I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    const uint8_t bytes[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    out_.insert(out_.end(), bytes, bytes + 4);
}

void WireWriter::F32(float v) { I32(static_cast<int32_t>(BitCast<uint32_t>(v))); }

void WireWriter::String(std::string_view s) {
    // The length prefix has 16 bits: without the cut, 65536 bytes would be announced as length 0
    // and the reader would take the text for the next fields.
    if (s.size() > 0xFFFF) s = s.substr(0, 0xFFFF);
    U16(static_cast<uint16_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

void WireWriter::Bytes(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

void WireWriter::Vec3(const Vector3& v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}

void WireWriter::Quat(const Quaternion& q) {
    F32(q.x);
    F32(q.y);
    F32(q.z);
    F32(q.w);
}

bool WireReader::Fail(std::string reason) {
    // The reason must not be empty, because Ok() judges success by error_ being empty.
    if (error_.empty()) error_ = std::move(reason);
    return false;
}


bool WireReader::Bytes(std::span<uint8_t> out) {
    const uint8_t* p = nullptr;
    if (!Take(out.size(), p)) return false;
    std::copy(p, p + out.size(), out.begin());
    return true;
}

bool WireReader::U16(uint16_t& v) {
    const uint8_t* p = nullptr;
    if (!Take(2, p)) return false;
    // Bytes 0x34, 0x12 give 0x1234.
    v = static_cast<uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool WireReader::I16(int16_t& v) {
    uint16_t u = 0;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
}


bool WireReader::F32(float& v) {
    int32_t i = 0;
    if (!I32(i)) return false;
    // v is overwritten before the check below, so a caller must not use it after a false return.
    v = BitCast<float>(static_cast<uint32_t>(i));
    // Non-finite values have no meaning in the game and would poison physics.
    if (!std::isfinite(v)) return Fail("non-finite float");
    return true;
}

bool WireReader::Bool(bool& v) {
    uint8_t b = 0;
    if (!U8(b)) return false;
    if (b > 1) return Fail("bool out of range");
    v = b == 1;
    return true;
}

bool WireReader::String(std::string& s, size_t maxBytes, const char* field) {
    std::string_view view;
    if (!StringView(view, maxBytes, field)) return false;
    s.assign(view);
    return true;
}

bool WireReader::StringView(std::string_view& s, size_t maxBytes, const char* field) {
    uint16_t len = 0;
    if (!U16(len)) return false;
    // The bound is tested before any text is taken, so a long length is reported as such even when
    // the message is also truncated.
    if (len > maxBytes) return Fail(std::string(field) + " too long");
    const uint8_t* p = nullptr;
    if (!Take(len, p)) return false;
    // The view stays valid only as long as the buffer the reader was given.
    s = std::string_view(reinterpret_cast<const char*>(p), len);
    return true;
}

bool WireReader::Vec3(Vector3& v) { return F32(v.x) && F32(v.y) && F32(v.z); }

bool WireReader::Quat(Quaternion& q) { return F32(q.x) && F32(q.y) && F32(q.z) && F32(q.w); }

}  // namespace pool::net
