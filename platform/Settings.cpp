#include "platform/Settings.h"

#include <charconv>

#include "common/Log.h"

namespace pool::platform {

SettingsBatch& SettingsBatch::SetInt(std::string_view key, int32_t value) {
    changes_.push_back({std::string(key), SettingValue(value)});
    return *this;
}

SettingsBatch& SettingsBatch::SetString(std::string_view key, std::string_view value) {
    changes_.push_back({std::string(key), SettingValue(std::string(value))});
    return *this;
}

SettingsBatch& SettingsBatch::DeleteKey(std::string_view key) {
    changes_.push_back({std::string(key), std::nullopt});
    return *this;
}

SettingsBatch& SettingsBatch::Append(const SettingsBatch& other) {
    changes_.insert(changes_.end(), other.changes_.begin(), other.changes_.end());
    return *this;
}

std::optional<int32_t> IntFromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

int32_t TypedReads::Int(std::string_view key, const SettingValue* stored,
                        int32_t defaultValue) const {
    if (stored == nullptr) return defaultValue;
    if (const int32_t* number = std::get_if<int32_t>(stored)) return *number;
    const std::string& text = std::get<std::string>(*stored);
    if (std::optional<int32_t> number = IntFromText(text)) return *number;
    if (logged_.find(key) == logged_.end()) {
        logged_.emplace(key);
        // One log line: control characters are not copied into it.
        std::string shown;
        for (char c : text.substr(0, 40)) shown += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        if (text.size() > 40) shown += "...";
        LogError("settings: " + std::string(key) + " holds the text \"" + shown +
                 "\", which is not a whole number; reading it as " + std::to_string(defaultValue) +
                 " and keeping it until it is next changed");
    }
    return defaultValue;
}

std::string TypedReads::String(std::string_view, const SettingValue* stored,
                               std::string_view defaultValue) const {
    if (stored == nullptr) return std::string(defaultValue);
    if (const int32_t* number = std::get_if<int32_t>(stored)) return std::to_string(*number);
    return std::get<std::string>(*stored);
}

void TypedReads::Forget(std::string_view key) {
    auto it = logged_.find(key);
    if (it != logged_.end()) logged_.erase(it);
}

}  // namespace pool::platform
