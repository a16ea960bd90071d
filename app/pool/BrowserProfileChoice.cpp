// The browser build's profile store (see ProfileChoice.h).
#include "app/pool/ProfileChoice.h"
#include "backends/sqlite/MemorySettingsStore.h"
#include "backends/web/BrowserSettingsStore.h"

namespace pool::app {

std::unique_ptr<platform::SettingsStore> OpenProfile(int, char**, bool headless) {
    if (headless) return std::make_unique<sqlite::MemorySettingsStore>();
    return std::make_unique<web::BrowserSettingsStore>();
}

}  // namespace pool::app
