#include "profile/CueShop.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"

namespace pool {

void CueShop::GoBackToLobby() { engine().Scenes().LoadScene("Main"); }

}  // namespace pool
