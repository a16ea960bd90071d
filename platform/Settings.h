#pragma once
// Persistent key-value store of 32-bit integers and strings (the profile).
//
// Contract every backend keeps:
// - Reads come from memory and are cheap (the balance label reads every frame).
// - A write returns true once it is stored for good (a killed process keeps
//   it); false means it was not stored and nothing changed, neither on disk
//   nor in what later reads return. Callers that pay must look at it.
// - A batch commits several keys as one transaction: after a kill or a
//   failure either every change of the batch is there or none is.
// - Reads are typed: a value stored as the other type is converted when the
//   conversion is exact (the text "1200" reads as 1200, 1200 reads as "1200");
//   any other value reads as the default, with one log line, and stays
//   stored untouched until the key is next written.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pool::platform {

// One stored value; it keeps the type it was written with.
using SettingValue = std::variant<int32_t, std::string>;

// Changes to be committed together, in order; a later change of a key wins.
class SettingsBatch {
public:
    struct Change {
        std::string key;
        std::optional<SettingValue> value;  // none: the key is deleted
    };

    SettingsBatch& SetInt(std::string_view key, int32_t value);
    SettingsBatch& SetString(std::string_view key, std::string_view value);
    SettingsBatch& DeleteKey(std::string_view key);
    // Appends the other batch's changes after these.
    SettingsBatch& Append(const SettingsBatch& other);

    const std::vector<Change>& Changes() const { return changes_; }
    bool Empty() const { return changes_.empty(); }

private:
    std::vector<Change> changes_;
};

// What the player must be told about the store.
struct SettingsStatus {
    // Empty while changes are stored; otherwise why they cannot be, in words
    // that follow "Progress cannot be saved: ".
    std::string cannotSave;

    // The profile found at start-up was damaged and a fresh one took its place.
    struct Replaced {
        std::string reason;  // what was wrong with the old file
        std::string keptAt;  // where the old file was kept (empty: it could not be moved)
        std::vector<std::string>
            recoveredKeys;  // keys read back sound and copied into the fresh profile
    };
    std::optional<Replaced> replaced;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // Typed reads (see the contract above); an absent key reads as the default.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = "") const = 0;
    // The value as stored, with its type, or null when the key is absent;
    // valid until the next change.
    virtual const SettingValue* Find(std::string_view key) const = 0;
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }

    // Stores every change of the batch as one transaction; true once stored.
    // An empty batch is stored trivially.
    virtual bool Commit(const SettingsBatch& batch) = 0;
    // Removes every key; true once stored.
    virtual bool DeleteAll() = 0;

    virtual SettingsStatus Status() const { return {}; }

    // A single change is a batch of one.
    bool SetInt(std::string_view key, int32_t value) {
        return Commit(SettingsBatch().SetInt(key, value));
    }
    bool SetString(std::string_view key, std::string_view value) {
        return Commit(SettingsBatch().SetString(key, value));
    }
    bool DeleteKey(std::string_view key) { return Commit(SettingsBatch().DeleteKey(key)); }
};

// The exact decimal 32-bit integer a text spells ("-40", "1200"), or none
// (blanks, signs other than one leading "-", fractions, out of range).
std::optional<int32_t> IntFromText(std::string_view text);

// Typed reads for stores that hold SettingValues; `stored` is null for an
// absent key. A value that does not convert is logged once per key through
// `logged` until the key is written again (Forget).
class TypedReads {
public:
    int32_t Int(std::string_view key, const SettingValue* stored, int32_t defaultValue) const;
    std::string String(std::string_view key, const SettingValue* stored,
                       std::string_view defaultValue) const;
    // The key was written or deleted: a later wrong value is logged again.
    void Forget(std::string_view key);
    void ForgetAll() { logged_.clear(); }

private:
    mutable std::set<std::string, std::less<>> logged_;
};

}  // namespace pool::platform
