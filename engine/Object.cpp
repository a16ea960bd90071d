#include "engine/Object.h"

#include <vector>

namespace pool {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t revision = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> freeSlots;
    uint32_t live = 0;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].revision};
    ++t.live;
}

Object::~Object() {
    SlotTable& t = Table();
    Slot& slot = t.slots[id_.index];
    slot.object = nullptr;
    ++slot.revision;
    t.freeSlots.push_back(id_.index);
    --t.live;
}

Object* Object::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    const SlotTable& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.revision == id.revision ? slot.object : nullptr;
}

uint32_t Object::LiveCount() { return Table().live; }

}  // namespace pool
