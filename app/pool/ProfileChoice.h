#pragma once
// The player's profile store for this platform. Natively: the SQLite file in
// the folder --profile or POOL_PROFILE names, else the user's data folder. In
// the browser: the page's persistent storage; headless runs under node (the
// seeded scripts) keep a fresh profile in memory.
#include <memory>

#include "platform/Settings.h"

namespace pool::app {

std::unique_ptr<platform::SettingsStore> OpenProfile(int argc, char** argv, bool headless);

}  // namespace pool::app
