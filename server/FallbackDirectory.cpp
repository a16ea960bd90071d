#include "server/FallbackDirectory.h"

#include <memory>
#include <utility>

namespace pool::server {

void FallbackDirectory::AddRoom(const std::string& lobbyKey, uint64_t roomId, int32_t freeSeats) {
    primary_.AddRoom(lobbyKey, roomId, freeSeats);
    local_.AddRoom(lobbyKey, roomId, freeSeats);
}

void FallbackDirectory::SetFreeSeats(uint64_t roomId, int32_t freeSeats) {
    primary_.SetFreeSeats(roomId, freeSeats);
    local_.SetFreeSeats(roomId, freeSeats);
}

void FallbackDirectory::RemoveRoom(uint64_t roomId) {
    primary_.RemoveRoom(roomId);
    local_.RemoveRoom(roomId);
}

void FallbackDirectory::ReserveOldest(const std::string& lobbyKey, std::function<void(Reservation)> done) {
    auto answer = std::make_shared<std::function<void(Reservation)>>(std::move(done));
    primary_.ReserveOldest(lobbyKey, [this, lobbyKey, answer](Reservation seat) {
        if (!seat.failed) {
            (*answer)(std::move(seat));
            return;
        }
        local_.ReserveOldest(lobbyKey, [answer](Reservation local) { (*answer)(std::move(local)); });
    });
}

void FallbackDirectory::ClaimReservation(const std::string& token, std::function<void(Claim)> done) {
    auto answer = std::make_shared<std::function<void(Claim)>>(std::move(done));
    local_.ClaimReservation(token, [this, token, answer](Claim claim) {
        // Taken here, or known here as a sibling loop's: the local directory made it.
        if (claim.accepted || !claim.node.empty()) {
            (*answer)(std::move(claim));
            return;
        }
        primary_.ClaimReservation(token, [answer](Claim redis) { (*answer)(std::move(redis)); });
    });
}

void FallbackDirectory::SetPlayerCounts(std::map<std::string, int32_t> byVersion) {
    local_.SetPlayerCounts(byVersion);
    primary_.SetPlayerCounts(std::move(byVersion));
}

std::map<std::string, int32_t> FallbackDirectory::GlobalPlayerCounts() const {
    std::map<std::string, int32_t> all = primary_.GlobalPlayerCounts();
    return all.empty() ? local_.GlobalPlayerCounts() : all;
}

void FallbackDirectory::AddPlayers(const std::string& gameVersion, int32_t delta) {
    primary_.AddPlayers(gameVersion, delta);
    local_.AddPlayers(gameVersion, delta);
}

}  // namespace pool::server
