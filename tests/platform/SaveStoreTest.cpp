// The save store: values survive reopening, per-frame commits, damaged, locked and read-only files, permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/SaveStore.h"

using qv::SaveStore;
using Status = SaveStore::OpenStatus;
namespace fs = std::filesystem;

namespace {

// A raw connection to the file, as another program (the command-line tool, a backup) would hold it.
struct Outsider {
    explicit Outsider(const fs::path& file) { sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Outsider() { sqlite3_close(db); }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    std::optional<std::string> Get(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        std::optional<std::string> out;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key=?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        return out;
    }
    sqlite3* db = nullptr;
};

unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

// The POSIX locks this process holds on `file`, as /proc/locks lists them; nullopt where it cannot be read.
std::optional<int> LocksHeldOn(const fs::path& file) {
    std::ifstream locks("/proc/locks");
    struct stat st {};
    if (!locks || ::stat(file.c_str(), &st) != 0) return std::nullopt;
    char want[64];
    std::snprintf(want, sizeof want, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    int held = 0;
    for (std::string line; std::getline(locks, line);) {
        // "2: POSIX  ADVISORY  READ 1234 fe:00:5678 128 128"; a waiting request adds "->" after the number.
        std::istringstream fields(line);
        std::string id, kind, mode, access, pid, where;
        fields >> id >> kind;
        if (kind == "->") fields >> kind;
        fields >> mode >> access >> pid >> where;
        if (kind == "POSIX" && pid == std::to_string(::getpid()) && where == want) ++held;
    }
    return held;
}

// The sqlite3 command-line tool run as another program would run it; its exit code, or -1 if it cannot run.
int Sqlite3Tool(const fs::path& file, const std::string& sql) {
    std::string path = file.string();
    char* argv[] = {const_cast<char*>("sqlite3"), path.data(), const_cast<char*>(sql.c_str()), nullptr};
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = ::posix_spawnp(&pid, "sqlite3", &quiet, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

std::string Record(int i) { return R"({"n":)" + std::to_string(i) + R"(,"pad":")" + std::string(300, 'a' + i % 26) + "\"}"; }

}  // namespace

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        qv::Log::SetSink([this](qv::Log::Level level, std::string_view msg) {
            if (level != qv::Log::Level::Info) log.emplace_back(msg);
        });
    }
    void TearDown() override {
        for (const fs::path& p : frozen) Freeze(p, false);
        qv::Log::SetSink({});
        fs::remove_all(dir);
    }
    std::optional<std::string> ReadFromOutside(const std::string& key) { return Outsider(file()).Get(key); }
    fs::path file() const { return dir / "save.db"; }
    bool Logged(const std::string& part) const {
        for (const auto& line : log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Makes a file or folder unwritable, also for root (whom permission bits do not stop): reports
    // whether it worked, so the test can skip where the file system cannot do it.
    bool MakeReadOnly(const fs::path& p) {
        bool folder = fs::is_directory(p);
        ::chmod(p.c_str(), folder ? 0500 : 0400);
        if (::geteuid() == 0 && !Freeze(p, true)) return false;
        frozen.push_back(p);
        fs::path probe = folder ? p / "probe" : p;
        int fd = ::open(probe.c_str(), folder ? (O_WRONLY | O_CREAT) : O_WRONLY, 0600);
        if (fd >= 0) {
            ::close(fd);
            if (folder) fs::remove(probe);
            return false;
        }
        return true;
    }
    bool Freeze(const fs::path& p, bool on) {
#ifdef __linux__
        int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        if (!on) ::chmod(p.c_str(), fs::is_directory(p) ? 0700 : 0600);
        return ok;
#else
        (void)p;
        return !on;
#endif
    }
    fs::path dir;
    std::vector<std::string> log;
    std::vector<fs::path> frozen;
};

TEST_F(SaveStoreTest, ValuesSurviveReopening) {
    {
        SaveStore s;
        ASSERT_TRUE(s.Open(dir));
        s.SetString("Quorvandell_Audio", R"({"BGM":true,"SFX":true})");
        s.SetInt("curLanguage", 1);
        s.SetString("gone", "x");
        s.DeleteKey("gone");
    }
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_EQ(s.GetString("Quorvandell_Audio"), R"({"BGM":true,"SFX":true})");
    EXPECT_EQ(s.GetString("curLanguage"), "1") << "integers are stored as decimal text";
    EXPECT_EQ(s.GetInt("curLanguage", -1), 1);
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.GetInt("missing", -1), -1);
    s.SetString("bad", "12x");
    EXPECT_EQ(s.GetInt("bad", -1), -1);
}

TEST_F(SaveStoreTest, WritesBecomeVisibleAtTheEndOfTheFrame) {
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetString("k", "1");
    s.EndFrame();
    s.SetString("k", "2");
    EXPECT_EQ(s.GetString("k"), "2") << "the game reads its own writes at once";
    EXPECT_EQ(ReadFromOutside("k"), "1") << "not committed before the frame ends";
    s.EndFrame();
    EXPECT_EQ(ReadFromOutside("k"), "2");
}

TEST_F(SaveStoreTest, AFileThatIsNoDatabaseIsMovedAsideWithItsLog) {
    fs::create_directories(dir);
    { std::ofstream(file()) << "this is not a database, just some bytes that are long enough to look like a header"; }
    { std::ofstream(dir / "save.db-wal") << "a log of some other file"; }
    fs::create_directories(dir / "save.db.broken-1");  // an earlier copy is never overwritten
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_TRUE(fs::is_directory(dir / "save.db.broken-1"));
    EXPECT_TRUE(fs::exists(dir / "save.db.broken-2"));
    EXPECT_TRUE(fs::exists(dir / "save.db.broken-2-wal")) << "the log goes with its file, never onto the new store";
    EXPECT_TRUE(Logged("moved it to " + (dir / "save.db.broken-2").string() + " with its -wal file")) << ::testing::PrintToString(log);
    s.SetString("k", "v");
    s.EndFrame();
    EXPECT_EQ(ReadFromOutside("k"), "v");
}

// A real save with one page overwritten: the store opens checked, the damaged file is kept aside, and
// the records outside the damaged page are carried into the new store, which then commits normally.
TEST_F(SaveStoreTest, ADamagedPageIsMovedAsideAndTheReadableRecordsCarriedOver) {
    constexpr int kRecords = 120;
    {
        SaveStore s;
        ASSERT_TRUE(s.Open(dir));
        for (int i = 0; i < kRecords; ++i) s.SetString("key" + std::to_string(i), Record(i));
    }  // closing checkpoints the log into the file
    ASSERT_FALSE(fs::exists(dir / "save.db-wal"));
    const auto pageSize = 4096;
    ASSERT_GT(fs::file_size(file()), 8u * pageSize);
    {
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(5 * pageSize + 8);
        std::string junk(600, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_TRUE(fs::exists(dir / "save.db.broken-1"));
    EXPECT_TRUE(Logged("is damaged")) << ::testing::PrintToString(log);
    int carried = 0;
    for (int i = 0; i < kRecords; ++i) {
        auto value = s.GetString("key" + std::to_string(i));
        if (!value) continue;
        EXPECT_EQ(*value, Record(i)) << "a carried record is carried whole";
        ++carried;
    }
    EXPECT_GE(carried, kRecords - 30) << "only the records of the damaged page may be lost";
    EXPECT_TRUE(s.HasKey("key0"));
    EXPECT_TRUE(s.HasKey("key" + std::to_string(kRecords - 1)));
    log.clear();
    s.SetString("key0", "new");
    s.EndFrame();
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    EXPECT_EQ(ReadFromOutside("key0"), "new");
}

// Another program holding the file is waited for and then reported; the save is never treated as broken.
TEST_F(SaveStoreTest, ALockHeldElsewhereIsReportedAndTheFileLeftAlone) {
    struct Case {
        const char* name;
        const char* journal;  // journal mode of the file the other program holds
        const char* lock;     // what it holds; null: a second store of the game itself
    };
    const Case cases[] = {
        {"write lock on the game's file", "WAL", "BEGIN IMMEDIATE"},
        {"exclusive lock on a rollback-journal file", "DELETE", "BEGIN EXCLUSIVE"},
        {"a reader keeping a rollback-journal file from switching to the log", "DELETE",
         "BEGIN; SELECT count(*) FROM kv"},
        {"a second copy of the game", "WAL", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        {
            SaveStore s;
            ASSERT_TRUE(s.Open(dir));
            s.SetString("Quorvandell_UserData", "progress");
        }
        Outsider other(file());
        ASSERT_EQ(other.Exec((std::string("PRAGMA journal_mode=") + c.journal).c_str()), SQLITE_OK);
        SaveStore first;
        if (c.lock) ASSERT_EQ(other.Exec(c.lock), SQLITE_OK);
        else ASSERT_TRUE(first.Open(dir));

        SaveStore s;
        s.SetLockWait(200);
        auto opened = s.Open(dir);
        EXPECT_EQ(opened.status, Status::Locked);
        EXPECT_NE(opened.message.find("another copy of the game"), std::string::npos) << opened.message;
        EXPECT_FALSE(s.isOpen());
        EXPECT_FALSE(fs::exists(dir / "save.db.broken-1"));
        if (c.lock) other.Exec("ROLLBACK");
        first.Close();
        EXPECT_EQ(other.Get("Quorvandell_UserData"), "progress");
    }
}

TEST_F(SaveStoreTest, ALockReleasedWhileWaitingOpens) {
    { SaveStore s; ASSERT_TRUE(s.Open(dir)); }
    Outsider other(file());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.Exec("COMMIT");
    });
    SaveStore s;
    s.SetLockWait(5000);
    auto opened = s.Open(dir);
    release.join();
    EXPECT_TRUE(opened) << opened.message;
}

// A store the game cannot write is refused at start, untouched, instead of played on for nothing.
TEST_F(SaveStoreTest, AStoreThatCannotBeWrittenIsRefused) {
    struct Case {
        const char* name;
        bool existing;      // a store was saved there before
        bool freezeFolder;  // else the file itself is read-only
        Status expected;
    };
    const Case cases[] = {
        {"read-only save file", true, false, Status::CannotWrite},
        {"read-only folder with a save", true, true, Status::CannotWrite},
        {"read-only folder without a save", false, true, Status::CannotWrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& p : frozen) Freeze(p, false);
        frozen.clear();
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.existing) {
            SaveStore s;
            ASSERT_TRUE(s.Open(dir));
            s.SetString("Quorvandell_UserData", "progress");
        }
        if (!MakeReadOnly(c.freezeFolder ? dir : file())) GTEST_SKIP() << "this file system cannot make files read-only";
        SaveStore s;
        auto opened = s.Open(dir);
        EXPECT_EQ(opened.status, c.expected) << opened.message;
        EXPECT_NE(opened.message.find("cannot save"), std::string::npos) << opened.message;
        EXPECT_FALSE(s.isOpen());
        EXPECT_FALSE(fs::exists(dir / "save.db.broken-1"));
        for (const fs::path& p : frozen) Freeze(p, false);
        if (c.existing) { EXPECT_EQ(ReadFromOutside("Quorvandell_UserData"), "progress"); }
    }
}

TEST_F(SaveStoreTest, AFolderThatCannotBeCreatedIsReported) {
    fs::create_directories(dir);
    { std::ofstream(dir / "file") << "x"; }
    SaveStore s;
    auto opened = s.Open(dir / "file" / "data");
    EXPECT_EQ(opened.status, Status::CannotCreate);
    EXPECT_NE(opened.message.find("cannot create"), std::string::npos) << opened.message;
}

// Every file of a fresh store and every folder it made are private from their creation, whatever the umask.
TEST_F(SaveStoreTest, AFreshStoreIsPrivateFromTheStart) {
    for (mode_t umask : {mode_t{022}, mode_t{0}}) {
        SCOPED_TRACE("umask " + std::to_string(umask));
        fs::remove_all(dir);
        mode_t old = ::umask(umask);
        SaveStore s;
        auto opened = s.Open(dir / "data");
        ::umask(old);
        ASSERT_TRUE(opened) << opened.message;
        s.SetString("k", "v");
        s.EndFrame();
        EXPECT_EQ(Mode(dir), 0700u);
        EXPECT_EQ(Mode(dir / "data"), 0700u);
        for (const char* name : {"save.db", "save.db-wal", "save.db-shm", "save.db.lock"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Mode(dir / "data" / name), 0600u);
        }
    }
}

TEST_F(SaveStoreTest, FilesOfOlderBuildsAreNarrowedButNeverThroughALink) {
    fs::path elsewhere = dir / "elsewhere";
    {
        SaveStore s;
        ASSERT_TRUE(s.Open(elsewhere));
        s.SetString("k", "v");
    }
    fs::create_directories(dir / "data");
    fs::create_symlink(elsewhere / "save.db", dir / "data" / "save.db");
    ::chmod((elsewhere / "save.db").c_str(), 0644);
    {
        SaveStore s;
        ASSERT_TRUE(s.Open(dir / "data"));
        EXPECT_EQ(s.GetString("k"), "v") << "a linked save is used";
    }
    EXPECT_EQ(Mode(elsewhere / "save.db"), 0644u) << "the link's target is not ours to change";
    SaveStore s;
    ASSERT_TRUE(s.Open(elsewhere));
    EXPECT_EQ(Mode(elsewhere / "save.db"), 0600u) << "a store's own file is narrowed";
}

// Another program that opens the store read-write and closes it again (the sqlite3 tool, a backup, a
// sync client) must find the game still connected: were the game's locks gone, it would fold the log
// into the file and delete it, and everything the game commits afterwards would go into a deleted file.
TEST_F(SaveStoreTest, AnotherProgramOpeningTheStoreLeavesTheGameItsLocksAndItsLog) {
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetString("k", "before");
    s.EndFrame();
    std::optional<int> held = LocksHeldOn(file());
    if (!held) GTEST_SKIP() << "no /proc/locks here";
    EXPECT_GT(*held, 0) << "the game holds its shared lock on save.db for as long as the store is open";
    const int tool = Sqlite3Tool(file(), "INSERT INTO kv(key, value) VALUES('outside', '1')");
    if (tool < 0) GTEST_SKIP() << "no sqlite3 tool here";
    ASSERT_EQ(tool, 0);
    EXPECT_GT(LocksHeldOn(file()).value_or(0), 0);
    EXPECT_TRUE(fs::exists(dir / "save.db-wal")) << "the other program took itself for the last connection";
    EXPECT_EQ(s.GetString("outside"), "1") << "the game reads what the other program wrote";
    s.SetString("k", "after");
    s.EndFrame();
    // What the game commits after the other program has gone reaches the file every program opens.
    // (The tool fails on the overflow unless it finds the new value.)
    EXPECT_EQ(Sqlite3Tool(file(), "SELECT CASE value WHEN 'after' THEN 1 ELSE abs(-9223372036854775808) END "
                                  "FROM kv WHERE key='k'"), 0);
}

// A write that meets a lock during play is kept, read back, logged once and saved when the lock goes.
TEST_F(SaveStoreTest, WritesThatCannotBeCommittedAreKeptAndRetried) {
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    s.SetString("k", "1");
    s.EndFrame();
    Outsider other(file());
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    log.clear();
    s.SetString("k", "2");
    s.DeleteKey("gone");
    s.EndFrame();
    s.SetString("k", "3");
    s.EndFrame();
    EXPECT_EQ(s.GetString("k"), "3") << "the game still reads its own writes";
    EXPECT_TRUE(s.dirty());
    ASSERT_EQ(log.size(), 1u) << "one line for the whole failure: " << ::testing::PrintToString(log);
    EXPECT_NE(log[0].find("locked"), std::string::npos) << log[0];
    other.Exec("ROLLBACK");
    s.EndFrame();
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(ReadFromOutside("k"), "3");
    EXPECT_TRUE(Logged("saving works again"));
}
