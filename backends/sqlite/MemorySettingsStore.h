#pragma once
// Settings store held only in memory: the profile of tests, and the read copy
// behind the SQLite store.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Settings.h"

namespace pool::sqlite {

using platform::SettingValue;

class MemorySettingsStore final : public platform::SettingsStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    bool Commit(const platform::SettingsBatch& batch) override;
    bool DeleteAll() override;
    platform::SettingsStatus Status() const override;

    // Stands for a store that cannot save (a read-only profile): every later
    // write returns false and changes nothing; Status() gives the reason.
    void RefuseWrites(std::string reason) { refusal = std::move(reason); }
    // Applies the batch to memory whatever RefuseWrites said (the SQLite
    // store's copy, once the file has taken the batch).
    void Apply(const platform::SettingsBatch& batch);
    void Clear();

    const SettingValue* Find(std::string_view key) const override;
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
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    std::unordered_map<std::string, SettingValue, KeyHash, std::equal_to<>> values;
    platform::TypedReads reads;
    std::string refusal;
};

}  // namespace pool::sqlite
