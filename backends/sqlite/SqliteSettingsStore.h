#pragma once
// The player's profile on disk: a key-value table in an SQLite file, read from
// an in-memory copy and written through one transaction per change.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "backends/sqlite/MemorySettingsStore.h"
#include "platform/Settings.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pool::sqlite {

class SqliteSettingsStore final : public platform::SettingsStore {
public:
    // Opens or creates the file (and its folder). A file that cannot be opened,
    // is not a database or fails its integrity check is renamed with a
    // timestamp suffix and a fresh profile is started in its place. If even a
    // fresh file cannot be made, the store keeps working in memory only.
    explicit SqliteSettingsStore(std::filesystem::path file);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    // Returns once the value is committed to the file (a killed process keeps it).
    void SetInt(std::string_view key, int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    const std::filesystem::path& File() const { return file; }
    // False when the profile lives in memory only because no file could be used.
    bool IsPersistent() const { return db != nullptr; }
    // Where an unusable file was moved; empty if none was.
    const std::filesystem::path& MovedAsideFile() const { return movedAside; }

private:
    bool OpenAndLoad();
    void Close();
    void MoveAside(std::string_view reason);
    void Write(std::string_view key, const SettingValue* value);

    std::filesystem::path file;
    std::filesystem::path movedAside;
    MemorySettingsStore cache;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    bool memoryOnlyLogged = false;
};

}  // namespace pool::sqlite
