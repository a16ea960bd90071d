// "Game" until the online match lands: says the match is on its way and
// leads back to the menu.
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/SceneCatalog.h"
#include "scenes/ui/Widgets.h"

namespace pool::scenes {
namespace {

using namespace ui;

void BuildGamePlaceholder(Scene& s) {
    GameObject* canvas = MakeCanvas(s, "Canvas");
    MakeTitleBar(canvas, "Online Match");
    GameObject* panel = MakePanel(canvas, "Notice Panel", {{0, 0}, {1100, 480}});
    MakeLabel(panel, "Heading", "Opponent found!", {{0, 150}, {900, 80}}, 58, theme::kGold)->bold = true;
    MakeLabel(panel, "Notice", "The online match table is coming soon to this version of the game.",
              {{0, 20}, {900, 130}}, theme::kBodyFont, theme::kText);
    // The callback runs long after this function has returned, so it captures a plain engine
    // pointer by value.
    Engine* engine = &s.engine();
    MakeButton(panel, "Menu Button", "Back to Menu", {{0, -150}, {400, 110}}, [engine] {
        // Leaves the room before changing scene, so the player is not still in it back at the
        // menu. With no client, or outside a room, this step is skipped and the menu loads all the
        // same.
        if (auto* client = engine->MultiplayerClient(); client && client->InRoom()) client->LeaveRoom();
        engine->Scenes().LoadScene("Main");
    });
}

}  // namespace

POOL_SCENE("Game", buildIndex::kGame, BuildGamePlaceholder);

}  // namespace pool::scenes
