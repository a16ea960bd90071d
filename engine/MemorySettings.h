#pragma once
// The engine's own in-memory settings store, used when no store is given.
#include <map>
#include <string>
#include <variant>

#include "platform/Settings.h"

namespace pool {

class MemorySettings final : public platform::SettingsStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override {
        auto it = values_.find(key);
        if (it == values_.end() || !std::holds_alternative<int32_t>(it->second)) return defaultValue;
        return std::get<int32_t>(it->second);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
        auto it = values_.find(key);
        if (it == values_.end() || !std::holds_alternative<std::string>(it->second))
            return std::string(defaultValue);
        return std::get<std::string>(it->second);
    }
    void SetInt(std::string_view key, int32_t value) override { values_[std::string(key)] = value; }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    void DeleteKey(std::string_view key) override {
        auto it = values_.find(key);
        if (it != values_.end()) values_.erase(it);
    }
    void DeleteAll() override { values_.clear(); }

private:
    std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values_;
};

}  // namespace pool
