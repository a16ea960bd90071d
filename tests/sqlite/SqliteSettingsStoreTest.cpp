// The profile file: durability across reopening and killed processes, and
// recovery from files that are not usable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/sqlite/SqliteSettingsStore.h"
#include "common/Log.h"
#include "tests/sqlite/TempFolder.h"

namespace pool::sqlite {
namespace {

class SqliteSettingsStoreTest : public testing::Test {
protected:
    SqliteSettingsStoreTest() {
        SetLogSink([this](bool isError, std::string_view line) {
            if (isError) errors.emplace_back(line);
        });
    }
    ~SqliteSettingsStoreTest() override { SetLogSink(nullptr); }

    std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs one statement on the file through a separate connection.
    std::string QueryText(const char* sql) {
        sqlite3* db = nullptr;
        std::string result;
        if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
                result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return result;
    }

    TempFolder folder;
    std::filesystem::path file = folder.path / "profile.sqlite";
    std::vector<std::string> errors;
};

TEST_F(SqliteSettingsStoreTest, ValuesSurviveReopening) {
    {
        SqliteSettingsStore store(file);
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("COINS", 1200);
        store.SetInt("COINS", -40);
        store.SetString("USERNAME", "Ann O'Neil; DROP TABLE settings");
        store.SetString("AVATAR", "3");
        store.SetInt("GDPR", 3);
        store.DeleteKey("GDPR");
    }
    SqliteSettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("COINS"), -40);
    EXPECT_EQ(reopened.GetString("USERNAME"), "Ann O'Neil; DROP TABLE settings");
    EXPECT_EQ(reopened.GetInt("AVATAR", 8), 3);
    EXPECT_EQ(reopened.GetString("AVATAR"), "3");
    EXPECT_FALSE(reopened.HasKey("GDPR"));

    reopened.DeleteAll();
    SqliteSettingsStore cleared(file);
    EXPECT_FALSE(cleared.HasKey("COINS"));
    EXPECT_FALSE(cleared.HasKey("USERNAME"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SqliteSettingsStoreTest, ProfileFileIsInWriteAheadLogMode) {
    SqliteSettingsStore store(file);
    store.SetInt("COINS", 1);
    EXPECT_EQ(QueryText("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteSettingsStoreTest, AcknowledgedWritesSurviveAKilledProcess) {
    int acknowledgements[2];
    ASSERT_EQ(pipe(acknowledgements), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acknowledgements[0]);
        SqliteSettingsStore store(file);
        store.SetString("USERNAME", "Ann");
        for (int32_t written = 1;; ++written) {
            store.SetInt("COINS", written);
            if (write(acknowledgements[1], &written, sizeof written) != sizeof written) _exit(1);
        }
    }
    close(acknowledgements[1]);
    int32_t acknowledged = 0;
    bool readAll = true;
    for (int i = 0; i < 20 && readAll; ++i) {
        readAll = read(acknowledgements[0], &acknowledged, sizeof acknowledged) == sizeof acknowledged;
    }
    // The writer is killed in the middle of its stream of writes, whatever was read.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(acknowledgements[0]);
    ASSERT_TRUE(readAll);
    ASSERT_TRUE(WIFSIGNALED(status));

    SqliteSettingsStore reopened(file);
    EXPECT_TRUE(reopened.MovedAsideFile().empty());
    EXPECT_EQ(reopened.GetString("USERNAME"), "Ann");
    EXPECT_GE(reopened.GetInt("COINS"), acknowledged);
    EXPECT_EQ(QueryText("PRAGMA integrity_check"), "ok");
}

enum class Damage { garbageText, overwrittenPages };
const char* DamageName(Damage d) { return d == Damage::garbageText ? "GarbageText" : "OverwrittenPages"; }
void PrintTo(Damage d, std::ostream* out) { *out << DamageName(d); }

class UnusableProfileTest : public SqliteSettingsStoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(UnusableProfileTest, IsMovedAsideAndAFreshProfileStarts) {
    if (GetParam() == Damage::garbageText) {
        std::ofstream(file) << "this is not a settings database, just text left by something else\n";
    } else {
        {
            SqliteSettingsStore store(file);
            for (int i = 0; i < 300; ++i) store.SetString("KEY_" + std::to_string(i), std::string(200, 'x'));
        }
        std::fstream damaged(file, std::ios::in | std::ios::out | std::ios::binary);
        damaged.seekp(4096 + 100);
        std::string noise(8000, '\x5a');
        damaged.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    std::string damagedContent = ReadFile(file);

    SqliteSettingsStore store(file);

    ASSERT_FALSE(store.MovedAsideFile().empty());
    EXPECT_EQ(store.MovedAsideFile().parent_path(), folder.path);
    EXPECT_TRUE(store.MovedAsideFile().filename().string().starts_with("profile.sqlite.corrupt-"));
    EXPECT_EQ(ReadFile(store.MovedAsideFile()), damagedContent);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("moved it to " + store.MovedAsideFile().string()), std::string::npos) << errors[0];

    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("KEY_1"));
    store.SetInt("COINS", 1200);
    SqliteSettingsStore reopened(file);
    EXPECT_TRUE(reopened.MovedAsideFile().empty());
    EXPECT_EQ(reopened.GetInt("COINS"), 1200);
}

INSTANTIATE_TEST_SUITE_P(Damages, UnusableProfileTest, testing::Values(Damage::garbageText, Damage::overwrittenPages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(DamageName(info.param)); });

TEST_F(SqliteSettingsStoreTest, StoredValuesOfAnotherKindAreSkippedWithALogLine) {
    {
        SqliteSettingsStore store(file);
        store.SetInt("COINS", 5);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES('AVATAR', 2.5), ('GDPR', x'00ff'), "
                           "('FIRST_LOGIN', 9000000000)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SqliteSettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("COINS"), 5);
    EXPECT_FALSE(reopened.HasKey("AVATAR"));
    EXPECT_FALSE(reopened.HasKey("GDPR"));
    EXPECT_FALSE(reopened.HasKey("FIRST_LOGIN"));
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(reopened.MovedAsideFile().empty());
}

TEST_F(SqliteSettingsStoreTest, ProfileFolderThatIsAFileSaysNothingCanBeSaved) {
    std::ofstream(folder.path / "blocker") << "a file where a folder should be";
    SqliteSettingsStore store(folder.path / "blocker" / "profile.sqlite");

    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NE(store.Status().cannotSave.find("is a file, not a folder"), std::string::npos)
        << store.Status().cannotSave;
    EXPECT_FALSE(store.Status().replaced);
    EXPECT_FALSE(store.SetInt("COINS", 1200));
    EXPECT_EQ(store.GetInt("COINS"), 0);
    EXPECT_EQ(ReadFile(folder.path / "blocker"), "a file where a folder should be");
}

}  // namespace
}  // namespace pool::sqlite
