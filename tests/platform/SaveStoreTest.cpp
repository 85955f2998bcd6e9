// The save store: values survive reopening, integers as decimal text, per-frame commits, broken files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/SaveStore.h"

using qv::SaveStore;
namespace fs = std::filesystem;

class SaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("qv-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // What another process would read from the file right now.
    std::optional<std::string> ReadFromOutside(const std::string& key) {
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        std::optional<std::string> out;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key=?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    fs::path dir;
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
    struct stat st {};
    ASSERT_EQ(::stat((dir / "save.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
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

TEST_F(SaveStoreTest, AFileThatIsNoDatabaseIsMovedAside) {
    fs::create_directories(dir);
    { std::ofstream(dir / "save.db") << "this is not a database, just some bytes that are long enough to look like a header"; }
    SaveStore s;
    ASSERT_TRUE(s.Open(dir));
    EXPECT_TRUE(fs::exists(dir / "save.db.broken-1"));
    s.SetString("k", "v");
    s.EndFrame();
    EXPECT_EQ(s.GetString("k"), "v");
}
