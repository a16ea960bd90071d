#pragma once
// Seat tokens: 128 bits from the operating system's random source, never
// logged, looked up with a keyed hash (so no client can aim collisions) and
// compared in constant time (so no timing tells how much of a guess was right).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "net/Messages.h"

namespace pool::server {

// Fills bytes from getrandom(2) (falling back to /dev/urandom); false if neither answered.
bool FillSecureRandom(std::span<uint8_t> bytes);
// A fresh token; logs and aborts the server when the system has no random source.
net::SeatToken NewSeatToken();
// 16 random bytes in hex: the server instance's id.
std::string NewInstanceId();

// True when the tokens are equal, in a time that does not depend on where they differ.
bool SameToken(const net::SeatToken& a, const net::SeatToken& b);

struct SeatTokenHash {
    SeatTokenHash();  // draws its key
    size_t operator()(const net::SeatToken& token) const;
    uint64_t key[2];
};
struct SeatTokenEqual {
    bool operator()(const net::SeatToken& a, const net::SeatToken& b) const { return SameToken(a, b); }
};

}  // namespace pool::server
