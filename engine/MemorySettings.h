#pragma once
// The engine's own in-memory settings store, used when no store is given.
// Every write is "stored" at once; nothing outlives the run.
#include <map>
#include <string>

#include "platform/Settings.h"

namespace pool {

class MemorySettings final : public platform::SettingsStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override {
        return reads_.Int(key, Find(key), defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
        return reads_.String(key, Find(key), defaultValue);
    }
    const platform::SettingValue* Find(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    bool Commit(const platform::SettingsBatch& batch) override {
        for (const platform::SettingsBatch::Change& change : batch.Changes()) {
            reads_.Forget(change.key);
            if (change.value) {
                values_[change.key] = *change.value;
            } else {
                values_.erase(change.key);
            }
        }
        return true;
    }
    bool DeleteAll() override {
        values_.clear();
        reads_.ForgetAll();
        return true;
    }

private:
    std::map<std::string, platform::SettingValue, std::less<>> values_;
    platform::TypedReads reads_;
};

}  // namespace pool
