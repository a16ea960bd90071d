#pragma once
// Settings store held only in memory: the profile of tests, and the read copy
// behind the SQLite store.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "platform/Settings.h"

namespace pool::sqlite {

// A stored value keeps its type: an int is never read back as a string.
using SettingValue = std::variant<int32_t, std::string>;

class MemorySettingsStore final : public platform::SettingsStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // The typed value under a key, or nullptr; valid until the next change.
    const SettingValue* Find(std::string_view key) const;
    // Stores a value of either type under a key, replacing any earlier one.
    void Set(std::string_view key, SettingValue value);
    std::size_t KeyCount() const { return values.size(); }
    // Calls `visit` for every key and its value, in no particular order.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const auto& [key, value] : values) visit(key, value);
    }

private:
    // Lets lookups take a string_view without building a std::string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::unordered_map<std::string, SettingValue, KeyHash, std::equal_to<>> values;
};

}  // namespace pool::sqlite
