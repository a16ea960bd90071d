#include "backends/sqlite/MemorySettingsStore.h"

namespace pool::sqlite {

const SettingValue* MemorySettingsStore::Find(std::string_view key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void MemorySettingsStore::Set(std::string_view key, SettingValue value) {
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

int32_t MemorySettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const SettingValue* value = Find(key);
    const int32_t* number = value ? std::get_if<int32_t>(value) : nullptr;
    return number ? *number : defaultValue;
}

std::string MemorySettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const SettingValue* value = Find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

void MemorySettingsStore::SetInt(std::string_view key, int32_t value) { Set(key, value); }

void MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool MemorySettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void MemorySettingsStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it != values.end()) values.erase(it);
}

void MemorySettingsStore::DeleteAll() { values.clear(); }

}  // namespace pool::sqlite
