#include "shell/ButtonScript.h"

#include <string>

#include "common/Log.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"

namespace pool {

void ButtonScript::PlayButton(std::string_view) { LoadIfPresent("Game Scene Example"); }
void ButtonScript::MenuButton(std::string_view) { LoadIfPresent("Main Screen Scene"); }
void ButtonScript::CueShop(std::string_view) { LoadIfPresent("Cue Shop Scene"); }

void ButtonScript::Update() {
    // The key is held while escapeOrBack reads true; each such frame asks to quit.
    if (engine().Input().escapeOrBack) engine().Quit();
}

void ButtonScript::LoadIfPresent(std::string_view sceneName) {
    if (!engine().Scenes().IsRegistered(sceneName)) {
        Log("ButtonScript: no scene named \"" + std::string(sceneName) + "\" in this build");
        return;
    }
    engine().Scenes().LoadScene(sceneName);
}

}  // namespace pool
