/*
 * Keeps settings in a hash map and passes typed reads through reads, which is told to forget a key
 * whenever that key is set or removed. Commit and DeleteAll check the refusal first and then use
 * Apply and Clear, which do not check it.
 */
#include "backends/sqlite/MemorySettingsStore.h"

namespace pool::sqlite {

const SettingValue* MemorySettingsStore::Find(std::string_view key) const {
    auto it = values.find(key);
    // The pointer goes into the map itself: it survives a rehash, but not the removal of its key
    // or a Clear.
    return it == values.end() ? nullptr : &it->second;
}

void MemorySettingsStore::Set(std::string_view key, SettingValue value) {
    reads.Forget(key);
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

int32_t MemorySettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return reads.Int(key, Find(key), defaultValue);
}

std::string MemorySettingsStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    return reads.String(key, Find(key), defaultValue);
}

void MemorySettingsStore::Apply(const platform::SettingsBatch& batch) {
    for (const platform::SettingsBatch::Change& change : batch.Changes()) {
        // A change without a value removes the key; removing an absent key does nothing.
        if (change.value) {
            Set(change.key, *change.value);
        } else {
            reads.Forget(change.key);
            auto it = values.find(change.key);
            if (it != values.end()) values.erase(it);
        }
    }
}

void MemorySettingsStore::Clear() {
    values.clear();
    reads.ForgetAll();
}

bool MemorySettingsStore::Commit(const platform::SettingsBatch& batch) {
    // An empty refusal means writes are allowed, so a refusal needs a non-empty reason to take
    // effect.
    if (!refusal.empty()) return false;
    Apply(batch);
    return true;
}

bool MemorySettingsStore::DeleteAll() {
    if (!refusal.empty()) return false;
    Clear();
    return true;
}

platform::SettingsStatus MemorySettingsStore::Status() const {
    platform::SettingsStatus status;
    status.cannotSave = refusal;
    return status;
}

}  // namespace pool::sqlite
