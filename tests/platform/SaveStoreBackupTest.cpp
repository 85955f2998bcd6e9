// The save store's backups: whole private copies at most once an hour, the newest eight kept, and a
// damaged store refilled from the newest one that passes its check.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"

using qv::SaveStore;
namespace fs = std::filesystem;

namespace {

// Runs a real SaveStore in a temporary folder and checks its backups from outside, by file name,
// permission bits, SQLite content and logged lines. Time is passed in as ticks, so a test moves
// through hours without waiting. Records carry a version number, so a value read back after damage
// shows whether it came from the live file or from an earlier backup. The fixture gathers log
// lines in `log`, and the tests count them, so a step that may log has to be followed by a check
// or a clear.
constexpr std::int64_t kMinute = 60LL * qv::Clock::kTicksPerSecond;
constexpr std::int64_t kHour = 60 * kMinute;
// The damage offsets are computed from this, so it has to match the page size of the store's file.
constexpr int kPageSize = 4096;
const std::string kPlayerKey = "Quorvandell_UserData";

// Month and year are fixed, and backup names follow the same calendar: At(24, 9, 0) becomes
// save-20261224-090000.db.
std::int64_t At(int day, int hour, int minute) { return qv::Clock::TicksFromDate({2026, 12, day, hour, minute, 0}); }

// Looks at a link itself, not its target. 01000 lies outside the 0777 mask, so a missing file
// can't match an expected mode.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

// A file as any tool reads it: its check's verdict and every record.
struct FileRead {
    // Stays empty if the file can't be opened or checked, so comparing with "ok" fails in those
    // cases too.
    std::string verdict;
    std::map<std::string, std::string> rows;
};

FileRead ReadFile(const fs::path& file) {
    FileRead out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out.verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A failed prepare leaves `st` null, and finalizing null does nothing, so this needs no
        // condition. It must come before `st` is used again.
        sqlite3_finalize(st);
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
    }
    // Outside the condition because SQLite usually hands out a handle even when opening fails, and
    // that handle must be closed as well.
    sqlite3_close(db);
    return out;
}

// The 300 letters of padding spread the 120 records over many 4096-byte pages, so one ruined page
// costs only some of them. Record(7, 1) is padded with 'h'.
std::string Record(int i, int version) {
    return R"({"n":)" + std::to_string(i) + R"(,"v":)" + std::to_string(version) + R"(,"pad":")" +
           std::string(300, static_cast<char>('a' + i % 26)) + "\"}";
}

// The player record, indented as the game writes it and big enough to fill most of a page.
std::string PlayerRecord(int version) {
    // The version shows in saveGold: "1001" for version 1, "1002" for version 2. The marker is the
    // text ZeroPageHolding searches for.
    std::string text = "{\n    \"nVer\": 0,\n    \"saveGold\": \"" + std::to_string(1000 + version) + "\",\n    \"marker\": \"PLAYER-RECORD\"";
    for (int i = 0; i < 40; ++i) text += ",\n    \"line" + std::to_string(i) + "\": " + std::to_string(i * 7);
    return text + "\n}";
}

void Overwrite(const fs::path& file, std::streamoff at, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing bytes; writing alone would empty the
    // file first.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Zeroes the page of `file` that holds `marker`.
bool ZeroPageHolding(const fs::path& file, const std::string& marker) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = bytes.find(marker);
    // False tells the caller that nothing was damaged, so a test can't go on with an intact file.
    if (at == std::string::npos) return false;
    // The integer division rounds down to the start of the page: a marker at 9000 gives 9000 /
    // 4096 = 2, so zeroing starts at 8192.
    Overwrite(file, static_cast<std::streamoff>(at / kPageSize * kPageSize), std::string(kPageSize, '\0'));
    return true;
}

}  // namespace

class SaveStoreBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("qv-backup-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        qv::Log::SetSink([this](qv::Log::Level level, std::string_view msg) {
            if (level != qv::Log::Level::Info) log.emplace_back(msg);
        });
    }
    void TearDown() override {
        // The sink captured `this`, so it has to go before the fixture does.
        qv::Log::SetSink({});
        fs::remove_all(dir);
    }
    fs::path file() const { return dir / "save.db"; }
    // Writes `records` records of `version` and the player record, then commits.
    void Fill(SaveStore& s, int version) {
        // The keys are the same on every call, so a second Fill replaces values and the count
        // stays at kRecords + 1.
        for (int i = 0; i < kRecords; ++i) s.SetString("key" + std::to_string(i), Record(i, version));
        s.SetString(kPlayerKey, PlayerRecord(version));
        s.EndFrame();
    }
    static constexpr int kRecords = 120;
    fs::path dir;
    std::vector<std::string> log;
};

TEST_F(SaveStoreBackupTest, BackupsAreWholePrivateCopiesTakenOncePerHourAndTheNewestEightKept) {
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_FALSE(s.BackUpIfDue(At(24, 8, 0))) << "a store without a record has nothing to keep";
    Fill(s, 1);
    const std::int64_t t0 = At(24, 9, 0);
    ASSERT_TRUE(s.BackUpIfDue(t0));
    auto backups = s.Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0], dir / "backups" / "save-20261224-090000.db");
    EXPECT_EQ(Mode(dir / "backups"), 0700u);
    EXPECT_EQ(Mode(backups[0]), 0600u);
    FileRead copy = ReadFile(backups[0]);
    EXPECT_EQ(copy.verdict, "ok");
    EXPECT_EQ(copy.rows.size(), kRecords + 1u);
    EXPECT_EQ(copy.rows["key7"], Record(7, 1));
    {
        // One plain file that opens read-only anywhere: not a database that needs its write-ahead log.
        std::ifstream f(backups[0], std::ios::binary);
        // Zeroed so that a short read fails the check below. Byte 18 of an SQLite header is the
        // write version: 1 for a rollback journal, 2 for a write-ahead log.
        char header[20] = {};
        f.read(header, sizeof header);
        EXPECT_EQ(header[18], 1) << "rollback-journal format";
    }
    for (const auto& entry : fs::directory_iterator(dir / "backups"))
        EXPECT_EQ(entry.path().extension(), ".db") << "nothing but finished copies: " << entry.path();

    s.SetString("key7", "later");
    s.EndFrame();
    EXPECT_FALSE(s.BackUpIfDue(t0 + 59 * kMinute)) << "within the hour of the last one";
    EXPECT_EQ(ReadFile(backups[0]).rows["key7"], Record(7, 1)) << "a backup is the store at the moment it was taken";

    // Each call comes exactly one hour after the last copy, so a full hour already counts as due.
    // With the 09:00 copy this makes eleven, 09:00 to 19:00; the oldest three go and 12:00 is the
    // last one kept.
    for (int h = 1; h <= 10; ++h) EXPECT_TRUE(s.BackUpIfDue(t0 + h * kHour));
    backups = s.Backups();
    ASSERT_EQ(backups.size(), 8u) << "the newest eight are kept";
    EXPECT_EQ(backups.front().filename(), "save-20261224-190000.db");
    EXPECT_EQ(backups.back().filename(), "save-20261224-120000.db");
    EXPECT_EQ(ReadFile(backups.front()).rows["key7"], "later");

    // An import backs up whatever the hour; a second copy in the same second gets a number and counts as newer.
    std::string error;
    EXPECT_EQ(s.BackUp(t0 + 10 * kHour, error).filename(), "save-20261224-190000-2.db") << error;
    // Plain name order would get this wrong: '-' sorts before '.', which would make the "-2" copy
    // look older than the one without a number.
    EXPECT_EQ(s.Backups().front().filename(), "save-20261224-190000-2.db");
    EXPECT_EQ(s.Backups().size(), 8u);

    // A clock set back: copies stamped after it say nothing about its last hour, and the new one is kept.
    EXPECT_TRUE(s.BackUpIfDue(At(23, 9, 0)));
    // By its stamp this copy is the oldest of nine, yet trimming to eight must drop another one.
    EXPECT_EQ(s.Backups().back().filename(), "save-20261223-090000.db");
    EXPECT_EQ(s.Backups().size(), 8u);

    // What a kill during a copy left is removed and never taken for a backup.
    { std::ofstream(dir / "backups" / "save-20261224-200000.db.partial") << "half a copy"; }
    { std::ofstream(dir / "backups" / "save-20261224-200000.db.partial-journal") << "its journal"; }
    // Only 30 minutes after the copy of day 23, so no backup is due, but the leftovers must go on
    // such a call too.
    EXPECT_FALSE(s.BackUpIfDue(At(23, 9, 30)));
    EXPECT_FALSE(fs::exists(dir / "backups" / "save-20261224-200000.db.partial"));
    EXPECT_FALSE(fs::exists(dir / "backups" / "save-20261224-200000.db.partial-journal"));
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
}

// A plain file in the folder's place blocks the backup even for root, whom permission bits would
// not stop.
TEST_F(SaveStoreBackupTest, ABackupThatCannotBeWrittenIsOneLogLineAndThePlayGoesOn) {
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    Fill(s, 1);
    { std::ofstream(dir / "backups") << "a file where the folder belongs"; }
    EXPECT_FALSE(s.BackUpIfDue(At(24, 9, 0)));
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_NE(log[0].find("could not take a backup"), std::string::npos) << log[0];
    s.SetString("key0", "after");
    s.EndFrame();
    EXPECT_FALSE(s.dirty()) << "the store saves as before";
    EXPECT_EQ(s.GetString("key0"), "after");
}

// The next start after damage: what the damaged file still yields, newer than any backup, is kept; every
// other key comes from the newest backup that passes its check; one line names that backup and the keys.
TEST_F(SaveStoreBackupTest, ADamagedStoreGetsEveryRecordBackFromItselfAndTheNewestGoodBackup) {
    struct Case {
        const char* name;
        // Returns whether the damage was really done.
        std::function<bool(const fs::path&)> damage;
        bool breakNewestBackup;
        // Set where the damage is sure to hit the player record, which must then come back as
        // version 1.
        bool playerFromBackup;
    };
    // The first case writes from 5 * 4096 + 8 = 20488, inside the sixth page. Which records that
    // hits depends on the file's layout, so the loop below works it out from the values.
    const Case cases[] = {
        {"a page overwritten",
         [](const fs::path& f) {
             Overwrite(f, 5 * kPageSize + 8, std::string(600, '\x5a'));
             return true;
         },
         false, false},
        {"the player record's page gone", [](const fs::path& f) { return ZeroPageHolding(f, "PLAYER-RECORD"); }, false,
         true},
        {"the player record's page gone and the newest backup damaged",
         [](const fs::path& f) { return ZeroPageHolding(f, "PLAYER-RECORD"); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        log.clear();
        fs::path older, newest;
        {
            SaveStore s;
            ASSERT_TRUE(s.Open(dir));
            Fill(s, 1);
            std::string error;
            // Both backups hold version 1, so only the path in the log line tells which one was
            // used.
            older = s.BackUp(At(24, 9, 0), error);
            newest = s.BackUp(At(24, 10, 0), error);
            ASSERT_FALSE(newest.empty()) << error;
            Fill(s, 2);  // played on after the backups
        }  // closing folds the log into the file
        // With a log still there, SQLite could read intact pages from it and the damage would not
        // show.
        ASSERT_FALSE(fs::exists(dir / "save.db-wal"));
        ASSERT_TRUE(c.damage(file()));
        // Ruins the SQLite header, so the copy can't pass as a database.
        if (c.breakNewestBackup) Overwrite(newest, 0, std::string(64, '\x5a'));

        SaveStore s;
        ASSERT_TRUE(s.Open(dir));
        ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
        const std::string& line = log[0];
        EXPECT_NE(line.find("is damaged"), std::string::npos) << line;
        const fs::path& used = c.breakNewestBackup ? older : newest;
        EXPECT_NE(line.find("the newest good backup " + used.string()), std::string::npos) << line;
        if (c.breakNewestBackup) EXPECT_NE(line.find("1 newer backup fails its check"), std::string::npos) << line;

        int fromFile = 0, fromBackup = 0;
        // Runs one past the numbered keys: the last turn is the player record.
        for (int i = 0; i <= kRecords; ++i) {
            const std::string key = i < kRecords ? "key" + std::to_string(i) : kPlayerKey;
            auto value = s.GetString(key);
            ASSERT_TRUE(value) << key << " is lost";
            const std::string v1 = i < kRecords ? Record(i, 1) : PlayerRecord(1);
            const std::string v2 = i < kRecords ? Record(i, 2) : PlayerRecord(2);
            // The comma or the line's end closes the name, so "key1" is not found in "key12,".
            const bool named = line.find(key + ",") != std::string::npos || line.ends_with(key);
            if (*value == v2) {
                ++fromFile;
                EXPECT_FALSE(named) << key << " was read from the file and is not taken from the backup";
            } else {
                // A value that isn't version 2 must be exactly version 1, so a half-recovered
                // record fails here.
                EXPECT_EQ(*value, v1) << key;
                EXPECT_TRUE(named) << key << " is not named in: " << line;
                ++fromBackup;
            }
        }
        // More than 60 of the 121 must come from the file itself. The next check proves that the
        // damage cost at least one record.
        EXPECT_GT(fromFile, kRecords / 2);
        EXPECT_GT(fromBackup, 0);
        if (c.playerFromBackup) EXPECT_EQ(s.GetString(kPlayerKey), PlayerRecord(1));
        log.clear();
        s.SetString("key0", "new");
        s.EndFrame();
        EXPECT_TRUE(log.empty()) << "the refilled store saves normally: " << ::testing::PrintToString(log);
    }
}

TEST_F(SaveStoreBackupTest, AStoreAndAllItsBackupsDamagedStartANewGameWithOneClearLine) {
    {
        SaveStore s;
        ASSERT_TRUE(s.Open(dir));
        Fill(s, 1);
        std::string error;
        ASSERT_FALSE(s.BackUp(At(24, 9, 0), error).empty()) << error;
        ASSERT_FALSE(s.BackUp(At(24, 10, 0), error).empty()) << error;
        for (const fs::path& backup : s.Backups()) Overwrite(backup, 0, std::string(64, '\x5a'));
    }
    // Done after the scope above has closed the store, since closing still writes the log into
    // this file.
    Overwrite(file(), 0, std::string(64, '\x5a'));
    SaveStore s;
    // Opening succeeds even with nothing left to recover; the loss shows only in the log line and
    // the missing keys.
    ASSERT_TRUE(s.Open(dir));
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_NE(log[0].find("none of the 2 backups"), std::string::npos) << log[0];
    EXPECT_TRUE(log[0].ends_with("a new game starts")) << log[0];
    EXPECT_FALSE(s.HasKey(kPlayerKey));
    EXPECT_EQ(s.Backups().size(), 2u) << "damaged backups are left for whoever inspects them";
    s.SetString("k", "v");
    s.EndFrame();
    EXPECT_FALSE(s.dirty());
}
