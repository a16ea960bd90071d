#pragma once
// Open connections per client address, shared by every event loop of the
// process, so the per-address cap holds whichever loop a connection lands on.
// Touched on accept and close only, never on the relay path.
#include <mutex>
#include <string>
#include <unordered_map>

namespace pool::server {

class AddressLimit {
public:
    explicit AddressLimit(int maxPerAddress) : max_(maxPerAddress) {}

    // Counts one more connection from the address; false (nothing counted) when it has its cap already.
    bool TryTake(const std::string& address) {
        std::lock_guard lock(mutex_);
        int& count = counts_[address];
        if (count >= max_) {
            if (count == 0) counts_.erase(address);
            return false;
        }
        ++count;
        return true;
    }
    // One connection counted by TryTake has closed.
    void Give(const std::string& address) {
        std::lock_guard lock(mutex_);
        auto found = counts_.find(address);
        if (found != counts_.end() && --found->second <= 0) counts_.erase(found);
    }

private:
    int max_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> counts_;
};

}  // namespace pool::server
