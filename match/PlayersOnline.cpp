#include "match/PlayersOnline.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/net/Network.h"
#include "match/GameManager.h"
#include "online/NetworkManager.h"
#include "shell/LevelManager.h"

namespace pool {

void PlayersOnline::Update() {
    if (!waitForPlayers) return;
    currentTime += engine().Time().deltaTime;
    if (currentTime < time) return;
    playersOnline = CountPlayersOnline();
    GameManager* gm = scene().FindFirst<GameManager>();
    bool started = gm && gm->gameStarted;
    if (playersOnline == 1 && !started) LoadAiScene();
    currentTime = 0.0f;
    waitForPlayers = false;
}

int32_t PlayersOnline::CountPlayersOnline() {
    if (NetworkManager* manager = scene().FindFirst<NetworkManager>()) return manager->PlayersOnline();
    platform::MultiplayerClient* client = engine().Network().Client();
    return client ? client->CountOfPlayersOnMaster() : 0;
}

void PlayersOnline::LoadAiScene() {
    if (ui) ui->text = kNotice;
    After(kNoticeDuration, [this] {
        // Leaving the room first, so nobody joins a room whose host has gone
        // to the computer match and pays an entry fee for a match that never plays.
        platform::MultiplayerClient* client = engine().Network().Client();
        if (client && client->InRoom()) client->LeaveRoom();
        if (LevelManager* levels = scene().FindFirst<LevelManager>())
            levels->LoadLevel("AI");
        else
            engine().Scenes().LoadScene("AI");
    });
}

}  // namespace pool
