#include "match/TableRepair.h"

#include <cstdio>
#include <cstdlib>

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/RigidBody.h"
#include "match/GameManager.h"
#include "match/Player.h"
#include "match/Ball.h"
#include "match/TableStateLog.h"
#include "match/WhiteBallLauncher.h"

namespace pool {
namespace {

std::string Hex(uint64_t hash) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// 16 hex digits, nothing else.
bool ParseHex(const std::string& text, uint64_t& out) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    out = std::strtoull(text.c_str(), nullptr, 16);
    return true;
}

}  // namespace

void TableRepair::Awake() {
    view_ = GetComponent<NetworkView>();
    if (!POOL_ASSERT(view_.Get() != nullptr, "TableRepair needs a NetworkView on its object")) return;
    view_->RegisterRpc<int32_t, std::string>(
        "TableHash_RPC", [this](int32_t shot, const std::string& hash) { TableHash_RPC(shot, hash); });
    view_->RegisterRpc<int32_t, Vector3, Vector3, Vector3, Vector3>(
        "SetBallState_RPC", [this](int32_t ball, Vector3 p, Vector3 r, Vector3 v, Vector3 w) {
            SetBallState_RPC(ball, p, r, v, w);
        });
    view_->RegisterRpc<int32_t, int32_t, bool>(
        "TableState_RPC", [this](int32_t shot, int32_t balls, bool repair) { TableState_RPC(shot, balls, repair); });
}

void TableRepair::Start() {
    gm_ = scene().FindFirst<GameManager>();
    log_ = scene().FindFirst<TableStateLog>();
    launcher_ = scene().FindFirst<WhiteBallLauncher>();
}

bool TableRepair::IsLeader() const { return gm_ && gm_->isLeader; }

int32_t TableRepair::ActorOf(int32_t playerId) const {
    Player* player = gm_ ? gm_->PlayerWithId(playerId) : nullptr;
    return player ? player->OwnerActor() : 0;
}

void TableRepair::Update() {
    platform::MultiplayerClient* client = engine().Network().Client();
    bool connected = client && client->InRoom() && !client->IsReconnecting();
    if (AwaitingState() && engine().Time().exactTime - awaitingSince_ >= kStateWait) {
        LogError("No table state from the leader " + std::to_string(static_cast<int>(kStateWait)) +
                 " s after the rejoin; play goes on with this table");
        awaitingSince_ = -1;
    }
    if (!log_ || !gm_ || !gm_->gameStarted || !connected) return;
    if (IsLeader()) {
        CompareHash();
        return;
    }
    // The follower reports each rest once, when its own log has it; a rest
    // logged while the line was down waits for the leader's state instead.
    if (AwaitingState()) return;
    if (log_->loggedShot > 0 && log_->loggedShot != hashSentFor_) {
        int32_t leader = ActorOf(1);
        if (leader == 0) return;
        hashSentFor_ = log_->loggedShot;
        view_->Rpc("TableHash_RPC", ToActor(leader), log_->loggedShot, Hex(log_->lastHash));
    }
}

void TableRepair::TableHash_RPC(int32_t shot, const std::string& hash) {
    if (!IsLeader()) {
        LogError("Table hash from actor " + std::to_string(view_->RpcSender()) + " refused: this peer is not the leader");
        return;
    }
    uint64_t value = 0;
    if (!ParseHex(hash, value) || shot <= 0) {
        LogError("Table hash from actor " + std::to_string(view_->RpcSender()) + " refused: malformed");
        return;
    }
    pending_ = Pending{shot, value};
}

void TableRepair::CompareHash() {
    if (!pending_ || !log_) return;
    // Compared once the leader's own rest of that shot has been logged.
    if (log_->loggedShot < pending_->shot) return;
    Pending theirs = *pending_;
    pending_.reset();
    if (log_->loggedShot > theirs.shot) return;  // a later shot has already come to rest here
    ++hashesChecked;
    if (theirs.hash == log_->lastHash) return;
    Log("Table differs from the other peer's after shot " + std::to_string(theirs.shot) + " (hash " +
        Hex(log_->lastHash) + " here, " + Hex(theirs.hash) + " there): sending every ball's state");
    ++repairsSent;
    if (platform::MultiplayerClient* client = engine().Network().Client()) client->CountEvent(kRepairEvent);
    SendTableState(true);
}

void TableRepair::SendTableState(bool repair) {
    platform::MultiplayerClient* client = engine().Network().Client();
    if (!IsLeader() || !client || !client->InRoom()) return;
    int32_t count = 0;
    for (Ball* ball : scene().FindAll<Ball>()) {
        NetworkView* ballView = ball->GetComponent<NetworkView>();
        RigidBody* body = ballView && ballView->observedBody ? ballView->observedBody.Get() : ball->GetComponent<RigidBody>();
        if (!ballView || !body || ball->IsDestroyed()) continue;
        Transform& t = body->transform();
        view_->Rpc("SetBallState_RPC", ToOthers(), ballView->viewId, t.position(), t.rotation().EulerAngles(),
                   body->velocity(), body->angularVelocity());
        ++count;
    }
    int32_t shot = launcher_ ? launcher_->shotCount : 0;
    view_->Rpc("TableState_RPC", ToOthers(), shot, count, repair);
    ++statesSent;
    if (!repair) Log("Sent every ball's state to the other peer after a rejoin: " + std::to_string(count) + " balls");
}

bool TableRepair::FromLeader(const char* call) const {
    int32_t sender = view_->RpcSender();
    if (!IsLeader() && sender != 0 && sender == ActorOf(1)) return true;
    LogError(std::string(call) + " from actor " + std::to_string(sender) + " refused: only the leader's table is taken");
    return false;
}

void TableRepair::SetBallState_RPC(int32_t ballView, Vector3 position, Vector3 rotation, Vector3 velocity,
                                   Vector3 angularVelocity) {
    if (!FromLeader("Ball state")) return;
    NetworkView* target = engine().Network().FindView(ballView);
    if (!target || !target->GetComponent<Ball>()) {
        LogError("Ball state for view " + std::to_string(ballView) + " dropped: no ball has that view");
        return;
    }
    platform::SyncState state{position, Quaternion::Euler(rotation), velocity, angularVelocity};
    // Taken the way a streamed state is: at rest it puts the ball there and holds it.
    engine().Network().OnSync(ballView, state);
    ++ballsTaken_;
    if (velocity.Magnitude() >= Network::kRestSpeed) movingTaken_ = true;
}

void TableRepair::TableState_RPC(int32_t shot, int32_t balls, bool repair) {
    if (!FromLeader("Table state")) return;
    int32_t here = static_cast<int32_t>(scene().FindAll<Ball>().size());
    Log(std::string(repair ? "Table repaired from the leader's state after shot " : "Table set from the leader's state at shot ") +
        std::to_string(shot) + ": " + std::to_string(ballsTaken_) + " of " + std::to_string(balls) + " balls taken" +
        (here != balls ? ", " + std::to_string(here) + " on this table" : std::string()));
    ballsTaken_ = 0;
    ++statesTaken;
    if (repair) ++repairsTaken;
    // Both peers number the shots alike from here on. A table taken at rest
    // counts as that shot's rest; a shot still rolling is logged and reported
    // here when it ends.
    if (launcher_ && shot >= 0) launcher_->shotCount = shot;
    if (log_ && shot >= 0) {
        log_->loggedShot = movingTaken_ ? shot - 1 : shot;
        hashSentFor_ = log_->loggedShot;
    }
    movingTaken_ = false;
    awaitingSince_ = -1;
}

void TableRepair::Expect(const char* why) {
    if (IsLeader()) return;
    awaitingSince_ = engine().Time().exactTime;
    Log(std::string("Waiting for the leader's table state ") + why);
}

void TableRepair::OnRejoined() {
    if (IsLeader())
        SendTableState(false);
    else
        Expect("after taking the seat back");
}

void TableRepair::OnPlayerBack(int32_t actor) {
    if (IsLeader()) {
        if (actor == ActorOf(2)) SendTableState(false);
    } else if (actor == ActorOf(1)) {
        Expect("after the leader's rejoin");
    }
}

}  // namespace pool
