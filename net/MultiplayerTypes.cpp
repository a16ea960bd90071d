#include "net/MultiplayerTypes.h"

namespace pool::platform {

const char* ToString(ClientState state) {
    switch (state) {
        case ClientState::peerCreated: return "PeerCreated";
        case ClientState::connectingToMaster: return "ConnectingToMaster";
        case ClientState::connectedToMaster: return "ConnectedToMaster";
        case ClientState::joiningLobby: return "JoiningLobby";
        case ClientState::joinedLobby: return "JoinedLobby";
        case ClientState::joining: return "Joining";
        case ClientState::joined: return "Joined";
        case ClientState::leaving: return "Leaving";
        case ClientState::disconnecting: return "Disconnecting";
        case ClientState::disconnected: return "Disconnected";
    }
    return "Unknown";
}

RpcArgType TypeOf(const RpcArg& arg) { return static_cast<RpcArgType>(arg.index()); }

const char* ToString(RpcArgType type) {
    switch (type) {
        case RpcArgType::boolean: return "bool";
        case RpcArgType::int32: return "int32";
        case RpcArgType::float32: return "float32";
        case RpcArgType::string: return "string";
        case RpcArgType::vector3: return "vector3";
    }
    return "unknown";
}

const char* ToString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::none: return "None";
        case DisconnectCause::clientRequest: return "ClientRequest";
        case DisconnectCause::serverTimeout: return "ServerTimeout";
        case DisconnectCause::connectionLost: return "ConnectionLost";
        case DisconnectCause::refused: return "Refused";
        case DisconnectCause::versionMismatch: return "VersionMismatch";
        case DisconnectCause::kicked: return "Kicked";
    }
    return "Unknown";
}

const char* ToString(RejoinFailure failure) {
    switch (failure) {
        case RejoinFailure::seatLost: return "SeatLost";
        case RejoinFailure::serverRestarted: return "ServerRestarted";
    }
    return "Unknown";
}

}  // namespace pool::platform
