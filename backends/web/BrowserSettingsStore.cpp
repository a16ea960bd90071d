#include "backends/web/BrowserSettingsStore.h"

#include "backends/web/Page.h"
#include "backends/web/ProfileText.h"
#include "common/Log.h"

namespace pool::web {

BrowserSettingsStore::BrowserSettingsStore(std::string storageKey) : storageKey_(std::move(storageKey)) {
    bool blocked = false;
    std::optional<std::string> text = StorageRead(storageKey_, &blocked);
    if (blocked) {
        Failed("the browser does not allow this page to store data");
        return;
    }
    if (text) DecodeProfile(*text, cache_);
    Log("profile: " + std::to_string(cache_.KeyCount()) + " key(s) from the browser's storage");
}

void BrowserSettingsStore::Failed(const std::string& why) {
    persistent_ = false;
    LogError("profile: not stored in the browser: " + why);
    if (told_) return;
    told_ = true;
    ShowPageNotice("Your coins and settings cannot be saved in this browser (" + why +
                   "). You can play on, but progress is lost when the page closes.");
}

bool BrowserSettingsStore::Store() {
    std::string reason;
    if (StorageWrite(storageKey_, EncodeProfile(cache_), &reason)) return true;
    Failed(reason == "QuotaExceededError" ? "its storage is full" : "storage refused: " + reason);
    return false;
}

int32_t BrowserSettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return cache_.GetInt(key, defaultValue);
}

std::string BrowserSettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return cache_.GetString(key, defaultValue);
}

void BrowserSettingsStore::SetInt(std::string_view key, int32_t value) {
    cache_.SetInt(key, value);
    Store();
}

void BrowserSettingsStore::SetString(std::string_view key, std::string_view value) {
    cache_.SetString(key, value);
    Store();
}

bool BrowserSettingsStore::HasKey(std::string_view key) const { return cache_.HasKey(key); }

void BrowserSettingsStore::DeleteKey(std::string_view key) {
    cache_.DeleteKey(key);
    Store();
}

void BrowserSettingsStore::DeleteAll() {
    cache_.DeleteAll();
    Store();
}

}  // namespace pool::web
