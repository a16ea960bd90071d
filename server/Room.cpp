/*
 * Keeps a room's seats and the ordered buffer that is replayed to a joiner. Items enter through
 * AddBuffered, which appends them or passes a repeated replace-latest call to Replace, and leave
 * through Erase, which the Remove methods share. Beside the list stand two indexes, replaceable_
 * and viewOwner_, and two byte counts, the room's own and the server-wide one; a change to the
 * list has to keep them all in step. WouldGrow and GrowthInBytes foretell what AddBuffered will
 * do, so they are asked before it.
 */
#include "server/Room.h"

#include <algorithm>

namespace pool::server {

const RoomMember* Room::FindMember(int32_t actor) const {
    for (const RoomMember& m : members_)
        if (m.actor == actor) return &m;
    return nullptr;
}

RoomMember* Room::FindMember(int32_t actor) {
    for (RoomMember& m : members_)
        if (m.actor == actor) return &m;
    return nullptr;
}

int32_t Room::AddMember(ConnectionId connection, PeerHandle peer, const net::SeatToken& token) {
    // Numbers only go up, so none is given out twice in a room and push_back keeps members_
    // ascending.
    int32_t actor = nextActor_++;
    members_.push_back({actor, connection, peer, token, nullptr});
    if (masterActor_ == 0) masterActor_ = actor;
    return actor;
}

void Room::RemoveMember(int32_t actor) {
    std::erase_if(members_, [actor](const RoomMember& m) { return m.actor == actor; });
    // With members_ ascending, front() is the lowest actor left: of 1, 2 and 5, losing master 1
    // makes 2 the master. An emptied room goes back to 0.
    if (masterActor_ == actor) masterActor_ = members_.empty() ? 0 : members_.front().actor;
}

bool Room::WouldGrow(const BufferedItem& item) const {
    if (item.kind == BufferedItem::Kind::call && item.replaceLatest)
        return replaceable_.count({item.viewId, item.method}) == 0;
    return true;
}

int64_t Room::GrowthInBytes(const BufferedItem& item) const {
    int64_t bytes = int64_t(item.bytes->size());
    if (item.kind == BufferedItem::Kind::call && item.replaceLatest) {
        // Signed because a replacement may shrink the buffer: a 40-byte call over a stored 60-byte
        // one gives -20.
        auto found = replaceable_.find({item.viewId, item.method});
        if (found != replaceable_.end()) bytes -= int64_t(found->second->bytes->size());
    }
    return bytes;
}

std::optional<Room::Stored> Room::FindReplaceable(int32_t viewId, std::string_view method) {
    auto found = replaceable_.find({viewId, method});
    if (found == replaceable_.end()) return std::nullopt;
    return Stored{found->second};
}

void Room::Replace(Stored stored, int32_t ownerActor, SharedBytes bytes) {
    // The newest copy moves to the end so a joiner still sees calls in the order they were made.
    auto it = stored.it;
    // splice relinks the node without copying it, so the iterator held in replaceable_ and the
    // key's view of the method name stay valid.
    buffer_.splice(buffer_.end(), buffer_, it);
    bufferedBytes_ -= it->bytes->size();
    bytesTotal_ -= it->bytes->size();
    bufferedBytes_ += bytes->size();
    bytesTotal_ += bytes->size();
    it->ownerActor = ownerActor;
    it->bytes = std::move(bytes);
}

void Room::AddBuffered(BufferedItem item) {
    if (item.kind == BufferedItem::Kind::call && item.replaceLatest) {
        if (auto stored = FindReplaceable(item.viewId, item.method)) return Replace(*stored, item.ownerActor, std::move(item.bytes));
    }
    bufferedBytes_ += item.bytes->size();
    bytesTotal_ += item.bytes->size();
    if (item.kind == BufferedItem::Kind::call && item.replaceLatest) {
        buffer_.push_back(std::move(item));
        auto it = std::prev(buffer_.end());
        // The key views the name inside the stored item, so it can only be made after the
        // push_back; a view of the parameter's own string would dangle.
        replaceable_.emplace(ReplaceKey{it->viewId, it->method}, it);
        return;
    }
    if (item.kind == BufferedItem::Kind::creation)
        for (int32_t v : item.viewIds) viewOwner_[v] = item.ownerActor;
    buffer_.push_back(std::move(item));
}

void Room::Erase(std::list<BufferedItem>::iterator it) {
    if (it->kind == BufferedItem::Kind::call && it->replaceLatest) {
        // The index entry goes before the list node, because its key reads the method name out of
        // that node.
        auto found = replaceable_.find({it->viewId, it->method});
        if (found != replaceable_.end() && found->second == it) replaceable_.erase(found);
    }
    if (it->kind == BufferedItem::Kind::creation)
        for (int32_t v : it->viewIds) viewOwner_.erase(v);
    bufferedBytes_ -= it->bytes->size();
    bytesTotal_ -= it->bytes->size();
    buffer_.erase(it);
}

const BufferedItem* Room::FindCreation(int32_t viewId) const {
    if (!HasView(viewId)) return nullptr;
    for (const BufferedItem& item : buffer_)
        if (item.kind == BufferedItem::Kind::creation &&
            std::find(item.viewIds.begin(), item.viewIds.end(), viewId) != item.viewIds.end())
            return &item;
    return nullptr;
}

std::vector<int32_t> Room::RemoveCreation(int32_t viewId) {
    std::vector<int32_t> views;
    for (auto it = buffer_.begin(); it != buffer_.end(); ++it) {
        if (it->kind == BufferedItem::Kind::creation &&
            std::find(it->viewIds.begin(), it->viewIds.end(), viewId) != it->viewIds.end()) {
            // Copied first, since Erase destroys the item; the loop then stops because its
            // iterator is gone.
            views = it->viewIds;
            Erase(it);
            break;
        }
    }
    for (int32_t v : views) RemoveCallsTo(v);
    return views;
}

void Room::RemoveCallsTo(int32_t viewId) {
    for (auto it = buffer_.begin(); it != buffer_.end();) {
        auto next = std::next(it);
        if (it->kind == BufferedItem::Kind::call && it->viewId == viewId) Erase(it);
        it = next;
    }
}

std::vector<int32_t> Room::RemoveItemsOf(int32_t actor) {
    std::vector<int32_t> views;
    for (auto it = buffer_.begin(); it != buffer_.end();) {
        auto next = std::next(it);
        // Scene destructions have owner 0 and actors start at 1, so those items outlive whoever
        // sent them.
        if (it->ownerActor == actor) {
            if (it->kind == BufferedItem::Kind::creation) views.insert(views.end(), it->viewIds.begin(), it->viewIds.end());
            Erase(it);
        }
        it = next;
    }
    return views;
}

}  // namespace pool::server
