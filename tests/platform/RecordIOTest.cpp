// The record reader on its own: exact integers, limits, signed twins, the owner's check, absent keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"

using namespace qv;

namespace {
// With a fixed underlying type the enum can hold any 32-bit value, so the type alone would not
// reject a 3.
enum class Kind : std::int32_t { A, B, C };

// A member that cannot be read keeps the value given here, so the expected results of the rejected
// cases are these defaults.
struct Sample {
    std::int32_t i32 = 1;
    std::int64_t i64 = 2;
    std::uint64_t u64 = 3;
    Kind kind = Kind::A;
    float f = 0.5f;
    std::string balanceText = "0";
    BigInt balance;  // may go below zero, unlike the player's amounts
    // One member list serves both directions: ToJson and LoadRecord each use it to visit the
    // members by key.
    template <class V>
    void Reflect(V& v) {
        v("i32", i32);
        v("i64", i64);
        v("u64", u64);
        // Both ends are allowed, so 2 is read and 3 is refused.
        v("kind", kind, Range{Kind::A, Kind::C});
        v("f", f);
        // Ties the text to its BigInt, so that reading the one also sets the other.
        v("balanceText", balanceText, DecimalTwin{&balance, false});
    }
};

class RecordIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.OpenInMemory());
        // Collects the log messages so that tests can count and search them. The sink captures
        // this fixture.
        Log::SetSink([this](Log::Level, std::string_view msg) { lines.emplace_back(msg); });
    }
    // The sink points into the fixture, so it has to be taken out before the fixture goes away.
    void TearDown() override { Log::SetSink({}); }
    SaveStore store;
    std::vector<std::string> lines;
};
}  // namespace

// A number must fit its member exactly. 7.0 is read as 7, while 7.5 and 1e10 leave the 32-bit
// default of 1, and 1e39 is beyond the range of a float. A refused value is neither rounded nor
// clamped.
TEST_F(RecordIOTest, NumbersAreReadExactlyOrNotAtAll) {
    struct Case {
        const char* member;
        const char* value;
        bool read;
        std::string expected;  // the member afterwards, as JSON
    } cases[] = {
        {"i32", "2147483647", true, "2147483647"},       {"i32", "2147483648", false, "1"},
        {"i32", "-2147483648", true, "-2147483648"},     {"i32", "-2147483649", false, "1"},
        {"i32", "7.0", true, "7"},                       {"i32", "1e10", false, "1"},
        {"i32", "7.5", false, "1"},                      {"i32", "true", false, "1"},
        {"i64", "9223372036854775807", true, "9223372036854775807"},
        {"i64", "9.223372036854775807e18", false, "2"},  // 2^63 as a float: one past the top
        {"i64", "-9.223372036854775808e18", true, "-9223372036854775808"},
        {"u64", "18446744073709551615", true, "18446744073709551615"},
        {"u64", "1.8446744073709551616e19", false, "3"}, {"u64", "-1", false, "3"},
        {"u64", "-1.0", false, "3"},                     {"u64", "-0.0", true, "0"},
        {"kind", "2", true, "2"},                        {"kind", "3", false, "0"},
        {"kind", "-1", false, "0"},                      {"f", "1e39", false, "0.5"},
        {"f", "2", true, "2.0"},                         {"balanceText", "\"-5\"", true, "\"-5\""},
        {"balanceText", "\"+5\"", false, "\"0\""},       {"balanceText", "\" 5\"", false, "\"0\""},
    };
    for (const auto& c : cases) {
        // Starts from a complete valid record and replaces one member, so any fault comes from
        // that member alone.
        Json all = ToJson(Sample{});
        all[c.member] = Json::parse(c.value);
        store.SetString("sample", all.dump());
        lines.clear();
        Sample s;
        RecordStatus status = LoadRecord(store, "sample", s);
        EXPECT_EQ(status, c.read ? RecordStatus::Read : RecordStatus::Repaired) << c.member << " " << c.value;
        EXPECT_EQ(ToJson(s)[c.member].dump(), c.expected) << c.member << " " << c.value;
        // A clean read logs nothing and a repaired one logs exactly one line.
        EXPECT_EQ(lines.size(), c.read ? 0u : 1u) << c.member << " " << c.value;
        // Text and number must agree in either outcome: both become -5, or both stay at 0.
        if (std::string(c.member) == "balanceText") { EXPECT_EQ(bigint::ToDecimal(s.balance), c.read ? "-5" : "0"); }
        // The store is shared by all cases, so the side key is removed before the next one.
        store.DeleteKey("sample.unreadable-1");
    }
}

TEST_F(RecordIOTest, AbsentKeyChangesNothingAndLogsNothing) {
    Sample s;
    // Differs from the default of 1, so the test would notice if an absent key reset the record.
    s.i32 = 99;
    EXPECT_EQ(LoadRecord(store, "nothing", s), RecordStatus::Absent);
    EXPECT_EQ(s.i32, 99);
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(store.HasKey("nothing.unreadable-1"));
}

TEST_F(RecordIOTest, TheOwnersCheckSeesWhatFellBackAndAddsItsOwnFaults) {
    // i64 has the wrong type, whereas 40 is a good integer for i32 and only the owner's check
    // objects to it.
    store.SetString("sample", R"({"i32":40,"i64":"x","u64":3,"kind":0,"f":0.5,"balanceText":"0"})");
    Sample s;
    // Both flags start opposite to the expected result, so the test can pass only if the check
    // really runs.
    bool i64Fell = false, i32Fell = true;
    auto status = LoadRecord(store, "sample", s, [&](Sample& r, RecordFaults& faults) {
        i64Fell = faults.FellBack("i64");
        i32Fell = faults.FellBack("i32");
        // 40 lies outside 0 to 9, so the member is set to the last argument, 1, and the fault is
        // added to those found while reading.
        faults.Within("i32", r.i32, 0, 9, 1);
    });
    EXPECT_EQ(status, RecordStatus::Repaired);
    EXPECT_TRUE(i64Fell);
    EXPECT_FALSE(i32Fell);
    EXPECT_EQ(s.i32, 1);
    // Reading faults and the owner's faults share one log line, joined by a semicolon, with the
    // reading fault first.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("i64: expected an integer, found \"x\"; i32: 40 is outside 0 to 9"), std::string::npos) << lines[0];
}

namespace {
struct Bounded {
    // The default entry differs from all the stored lists, so a kept default and a list that was
    // read cannot be confused.
    std::vector<std::int32_t> list{7};
    std::int32_t after = 1;
    template <class V>
    void Reflect(V& v) {
        v("list", list, MaxEntries{3});
        v("after", after);
    }
};
}  // namespace

// Three entries are just within the limit, and an empty list is a valid value that replaces the
// default. Four entries reject the whole list; it is not cut to the first three.
TEST_F(RecordIOTest, AListLongerThanItsLimitKeepsItsNewRecordValue) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> list;
        bool read;
    } cases[] = {
        {R"({"list":[1,2,3],"after":5})", {1, 2, 3}, true},
        {R"({"list":[],"after":5})", {}, true},
        {R"({"list":[1,2,3,4],"after":5})", {7}, false},
    };
    for (const Case& c : cases) {
        store.SetString("bounded", c.text);
        lines.clear();
        Bounded b;
        EXPECT_EQ(LoadRecord(store, "bounded", b), c.read ? RecordStatus::Read : RecordStatus::Repaired) << c.text;
        EXPECT_EQ(b.list, c.list) << c.text;
        // This member comes after the list in the record, so reading has to go on past the fault.
        EXPECT_EQ(b.after, 5) << "the other members are read: " << c.text;
        if (!c.read) {
            // Stops the test before lines[0] is used if nothing was logged.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("list: holds 4 entries, at most 3 are possible"), std::string::npos) << lines[0];
        }
    }
}
