#include "shell/Quit.h"

#include "engine/Engine.h"

namespace pool {

void Quit::ExitButton() { engine().Quit(); }

}  // namespace pool
