#pragma once
// Persistent key-value store of 32-bit integers and strings (the profile).
#include <cstdint>
#include <string>
#include <string_view>

namespace pool::platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // A key holding a string reads as the default through GetInt, and the other way round.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Removes every key.
    virtual void DeleteAll() = 0;
};

}  // namespace pool::platform
