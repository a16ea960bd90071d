/*
 * Draws seat tokens and ids from the system's random source and supplies the hash and the
 * comparison for using tokens as lookup keys. NewInstanceId and the hash key get their bytes from
 * NewSeatToken, so they too end the process when there is no randomness.
 */
#include "server/SeatTokens.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Log.h"

namespace pool::server {

bool FillSecureRandom(std::span<uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // carries on from done. On another error the device file fills only what is still lacking.
        ssize_t n = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    if (done == bytes.size()) return true;
    FILE* f = std::fopen("/dev/urandom", "rb");
    if (f == nullptr) return false;
    size_t read = std::fread(bytes.data() + done, 1, bytes.size() - done, f);
    std::fclose(f);
    return done + read == bytes.size();
}

net::SeatToken NewSeatToken() {
    net::SeatToken token{};
    if (!FillSecureRandom(token)) {
        // A guessable token would hand seats to strangers: better no server at all.
        LogError("server: no random source for seat tokens; stopping");
        std::abort();
    }
    return token;
}

std::string NewInstanceId() {
    net::SeatToken bytes = NewSeatToken();
    static const char* kHex = "0123456789abcdef";
    std::string id;
    for (uint8_t b : bytes) {
        // High half first: 0x3C becomes "3c", so 16 bytes give 32 digits.
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

bool SameToken(const net::SeatToken& a, const net::SeatToken& b) {
    volatile uint8_t difference = 0;
    // Differences are gathered and judged once at the end, with no early exit; volatile keeps the
    // compiler from adding one.
    for (size_t i = 0; i < a.size(); ++i) difference = difference | uint8_t(a[i] ^ b[i]);
    return difference == 0;
}

SeatTokenHash::SeatTokenHash() {
    net::SeatToken seed = NewSeatToken();
    std::memcpy(key, seed.data(), sizeof key);
}

size_t SeatTokenHash::operator()(const net::SeatToken& token) const {
    uint64_t halves[2];
    std::memcpy(halves, token.data(), sizeof halves);
    // The tokens are already random; the key keeps a client from choosing ones that share a bucket.
    uint64_t h = (halves[0] ^ key[0]) * 0x9E3779B97F4A7C15ull;
    h ^= (halves[1] ^ key[1]) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= h >> 31;
    return size_t(h * 0xBF58476D1CE4E5B9ull);
}

}  // namespace pool::server
