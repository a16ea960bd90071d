#include "shell/LevelManager.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"

namespace pool {

void LevelManager::LoadLevel(std::string_view levelName) { engine().Scenes().LoadScene(levelName); }

}  // namespace pool
