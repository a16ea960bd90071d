#include "backends/sqlite/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <system_error>

#include "common/Log.h"

namespace pool::sqlite {
namespace {

constexpr int kBusyTimeout = 1000;  // milliseconds

// FULL rather than NORMAL: in WAL mode NORMAL already survives a killed
// process, but FULL also keeps the last commit across a power cut, and the
// game writes its profile rarely enough (coins, cues, gift days) that the
// extra sync per write costs nothing a player can notice.
constexpr const char* kSetup[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA synchronous=FULL",
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
};

std::string TimestampSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string Describe(sqlite3* db, int code) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(code));
}

// Why a file could not be used; code is the SQLite result code.
struct Failure {
    int code = SQLITE_OK;
    std::string reason;
};

// Another process holding the file, or a lack of memory, says nothing about
// the file itself: such a profile must not be moved aside.
bool MeansFileIsBad(int code) {
    int primary = code & 0xff;
    return primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM &&
           primary != SQLITE_INTERRUPT;
}

// Runs one fixed statement to completion.
bool Execute(sqlite3* db, const char* sql, Failure& failure) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        do {
            code = sqlite3_step(statement);
        } while (code == SQLITE_ROW);
        if (code == SQLITE_DONE) code = SQLITE_OK;
    }
    if (code != SQLITE_OK) failure = {code, std::string(sql) + ": " + Describe(db, code)};
    sqlite3_finalize(statement);
    return code == SQLITE_OK;
}

bool Prepare(sqlite3* db, const char* sql, sqlite3_stmt** statement, Failure& failure) {
    int code = sqlite3_prepare_v2(db, sql, -1, statement, nullptr);
    if (code != SQLITE_OK) failure = {code, std::string(sql) + ": " + Describe(db, code)};
    return code == SQLITE_OK;
}

bool IntegrityOk(sqlite3* db, Failure& failure) {
    sqlite3_stmt* statement = nullptr;
    if (!Prepare(db, "PRAGMA integrity_check(1)", &statement, failure)) return false;
    int code = sqlite3_step(statement);
    bool ok = false;
    if (code == SQLITE_ROW) {
        const unsigned char* verdict = sqlite3_column_text(statement, 0);
        std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
        ok = text == "ok";
        // The first finding is enough for the log, which takes one line.
        for (char& c : text) {
            if (c == '\n') c = ' ';
        }
        if (!ok) failure = {SQLITE_CORRUPT, "integrity check: " + text};
    } else {
        failure = {code, "integrity check: " + Describe(db, code)};
    }
    sqlite3_finalize(statement);
    return ok;
}

// Copies one stored row into the cache; rows of another type are skipped.
void LoadRow(sqlite3_stmt* select, MemorySettingsStore& cache) {
    const unsigned char* keyText = sqlite3_column_text(select, 0);
    std::string key = keyText ? reinterpret_cast<const char*>(keyText) : "";
    switch (sqlite3_column_type(select, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 number = sqlite3_column_int64(select, 1);
            if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
                LogError("settings: skipping " + key + ": " + std::to_string(number) + " is not a 32-bit integer");
                return;
            }
            cache.Set(key, static_cast<int32_t>(number));
            return;
        }
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(select, 1);
            int length = sqlite3_column_bytes(select, 1);
            cache.Set(key, std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
            return;
        }
        default:
            LogError("settings: skipping " + key + ": stored value is neither an integer nor a string");
            return;
    }
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file) : file(std::move(file)) {
    std::error_code ignored;
    if (this->file.has_parent_path()) std::filesystem::create_directories(this->file.parent_path(), ignored);
    if (OpenAndLoad()) return;
    // The unusable file is now aside (kept for inspection): start a fresh one.
    if (!movedAside.empty() && OpenAndLoad()) return;
    LogError("settings: cannot use profile " + this->file.string() + "; keeping it in memory only");
}

SqliteSettingsStore::~SqliteSettingsStore() { Close(); }

void SqliteSettingsStore::Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    upsert = remove = removeAll = nullptr;
    sqlite3_close(db);
    db = nullptr;
}

bool SqliteSettingsStore::OpenAndLoad() {
    cache.DeleteAll();
    Failure failure;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool usable = code == SQLITE_OK;
    if (!usable) failure = {code, "open: " + Describe(db, code)};
    if (usable) {
        sqlite3_busy_timeout(db, kBusyTimeout);
        usable = IntegrityOk(db, failure);
    }
    for (const char* sql : kSetup) {
        if (!usable) break;
        usable = Execute(db, sql, failure);
    }

    sqlite3_stmt* select = nullptr;
    usable = usable && Prepare(db, "SELECT key, value FROM settings", &select, failure);
    while (usable && (code = sqlite3_step(select)) == SQLITE_ROW) LoadRow(select, cache);
    if (usable && code != SQLITE_DONE) {
        usable = false;
        failure = {code, "read: " + Describe(db, code)};
    }
    sqlite3_finalize(select);

    usable = usable &&
             Prepare(db,
                     "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     &upsert, failure) &&
             Prepare(db, "DELETE FROM settings WHERE key = ?1", &remove, failure) &&
             Prepare(db, "DELETE FROM settings", &removeAll, failure);
    if (usable) return true;

    cache.DeleteAll();
    Close();
    std::error_code ignored;
    if (MeansFileIsBad(failure.code) && std::filesystem::exists(file, ignored)) {
        MoveAside(failure.reason);
    } else {
        LogError("settings: cannot open profile " + file.string() + ": " + failure.reason);
    }
    return false;
}

void SqliteSettingsStore::MoveAside(std::string_view reason) {
    std::filesystem::path target = file;
    target += ".corrupt-" + TimestampSuffix();
    for (int n = 2; std::filesystem::exists(target); ++n) {
        target = file;
        target += ".corrupt-" + TimestampSuffix() + "-" + std::to_string(n);
    }
    std::error_code failure;
    std::filesystem::rename(file, target, failure);
    if (failure) {
        LogError("settings: profile " + file.string() + " is unusable (" + std::string(reason) +
                 ") and could not be moved aside: " + failure.message());
        return;
    }
    // A journal left beside the old file belongs to it, not to the fresh profile.
    for (const char* side : {"-wal", "-shm"}) {
        std::filesystem::path journal = file;
        journal += side;
        std::filesystem::path journalTarget = target;
        journalTarget += side;
        std::error_code ignored;
        if (std::filesystem::exists(journal, ignored)) std::filesystem::rename(journal, journalTarget, ignored);
    }
    movedAside = target;
    LogError("settings: profile " + file.string() + " is unusable (" + std::string(reason) + "); moved it to " +
             target.string() + " and started a fresh profile");
}

void SqliteSettingsStore::Write(std::string_view key, const SettingValue* value) {
    if (db == nullptr) {
        if (!memoryOnlyLogged) LogError("settings: profile is kept in memory only; changes are not saved");
        memoryOnlyLogged = true;
        return;
    }
    sqlite3_stmt* statement = value ? upsert : remove;
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (const int32_t* number = std::get_if<int32_t>(value)) {
            sqlite3_bind_int(statement, 2, *number);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) LogError("settings: could not save " + std::string(key) + ": " + sqlite3_errmsg(db));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

int32_t SqliteSettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    return cache.GetInt(key, defaultValue);
}

std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return cache.GetString(key, defaultValue);
}

void SqliteSettingsStore::SetInt(std::string_view key, int32_t value) {
    cache.SetInt(key, value);
    Write(key, cache.Find(key));
}

void SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
    cache.SetString(key, value);
    Write(key, cache.Find(key));
}

bool SqliteSettingsStore::HasKey(std::string_view key) const { return cache.HasKey(key); }

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    cache.DeleteKey(key);
    Write(key, nullptr);
}

void SqliteSettingsStore::DeleteAll() {
    cache.DeleteAll();
    if (db == nullptr) return;
    if (sqlite3_step(removeAll) != SQLITE_DONE) {
        LogError(std::string("settings: could not clear the profile: ") + sqlite3_errmsg(db));
    }
    sqlite3_reset(removeAll);
}

}  // namespace pool::sqlite
