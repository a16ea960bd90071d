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
    // The room closes before the notice: left while its host is still alone in
    // it, it goes, so nobody joins during the notice, pays an entry fee and is
    // then handed a "Player left" win by a host on its way to the computer.
    if (GameManager* gm = scene().FindFirst<GameManager>()) {
        gm->LeaveForComputerMatch();
    } else if (platform::MultiplayerClient* client = engine().Network().Client(); client && client->InRoom()) {
        client->LeaveRoom();
    }
    if (ui) ui->text = kNotice;
    After(kNoticeDuration, [this] {
        if (LevelManager* levels = scene().FindFirst<LevelManager>())
            levels->LoadLevel("AI");
        else
            engine().Scenes().LoadScene("AI");
    });
}

}  // namespace pool
