#include "app/pool/ProfileChoice.h"

#include "backends/sqlite/ProfileLocation.h"
#include "backends/sqlite/SqliteSettingsStore.h"

namespace pool::app {

std::unique_ptr<platform::SettingsStore> OpenProfile(int argc, char** argv, bool) {
    return std::make_unique<sqlite::SqliteSettingsStore>(
        sqlite::ProfileFile(sqlite::ResolveProfileDirectory(argc, argv)));
}

}  // namespace pool::app
