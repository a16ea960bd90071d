#pragma once
// The player's profile in the browser: the same keys as the native store,
// kept in the page's persistent storage (localStorage) as one text, read from
// an in-memory copy and written through on every change. localStorage is
// synchronous, so a change is stored before the call returns, like the native
// store's commit, and survives a reload or a closed tab.
//
// Storage that is full or blocked (private mode) never stops the game: the
// profile carries on in memory and the player is told once that their
// progress is not being kept.
#include <string>
#include <string_view>

#include "backends/sqlite/MemorySettingsStore.h"
#include "platform/Settings.h"

namespace pool::web {

inline constexpr const char* kProfileStorageKey = "eightball-pool.profile";

class BrowserSettingsStore final : public platform::SettingsStore {
public:
    explicit BrowserSettingsStore(std::string storageKey = kProfileStorageKey);

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // False once a write did not reach the storage (or it could not be read).
    bool IsPersistent() const { return persistent_; }

private:
    // Writes the whole profile; false (and the player told) when not stored.
    bool Store();
    void Failed(const std::string& why);

    std::string storageKey_;
    sqlite::MemorySettingsStore cache_;
    bool persistent_ = true;
    bool told_ = false;
};

}  // namespace pool::web
