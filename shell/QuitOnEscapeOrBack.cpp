#include "shell/QuitOnEscapeOrBack.h"

#include "engine/Engine.h"

namespace pool {

void QuitOnEscapeOrBack::Update() {
    if (engine().Input().escapeOrBack) engine().Quit();
}

}  // namespace pool
