#pragma once
// Buffers for the messages the room logic sends, reused once every holder
// (the transport's send queues, a room's stored items, a seat's kept traffic)
// has let go, so that relaying a message does not allocate. A ring of slots is
// visited in turn: a slot whose buffer only the pool still holds is cleared and
// handed out again; one still held elsewhere is left to its holders and the
// slot gets a fresh buffer. Large buffers are not kept.
//
// One loop's core owns the pool. A buffer may be let go on another thread (a
// connection handed to another loop takes its unsent output along): the
// acquire fence after seeing the count at one makes that thread's last use of
// the buffer happen before it is written again.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pool::server {

class SharedBytesPool {
public:
    static constexpr size_t kSlots = 512;
    static constexpr size_t kMaxKeptBytes = 1024;
    static constexpr size_t kFreshCapacity = 128;

    SharedBytesPool() : slots_(kSlots) {}

    // An empty buffer to encode into; share it as SharedBytes once written.
    std::shared_ptr<std::vector<uint8_t>> Take() {
        std::shared_ptr<std::vector<uint8_t>>& slot = slots_[next_];
        next_ = next_ + 1 == slots_.size() ? 0 : next_ + 1;
        if (slot && slot.use_count() == 1 && slot->capacity() <= kMaxKeptBytes) {
            std::atomic_thread_fence(std::memory_order_acquire);
            slot->clear();
            ++reused_;
            return slot;
        }
        slot = std::make_shared<std::vector<uint8_t>>();
        slot->reserve(kFreshCapacity);
        return slot;
    }

    // Buffers handed out again rather than allocated.
    uint64_t Reused() const { return reused_; }

private:
    std::vector<std::shared_ptr<std::vector<uint8_t>>> slots_;
    size_t next_ = 0;
    uint64_t reused_ = 0;
};

}  // namespace pool::server
