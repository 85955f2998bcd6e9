// What the service takes for a cloud save bundle, and every way a body can fail to be one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CloudBundle.h"
#include "TestBundle.h"

namespace qv::cloud::test {
namespace {

using Json = nlohmann::ordered_json;

// Starts from a bundle made by TestBundle and sets one field, so a refusal can be traced to that
// field. A known name has its value replaced; an unknown one is added at the end.
std::string With(const char* field, const Json& value) {
    Json bundle = Json::parse(TestBundle::Make("t"));
    bundle[field] = value;
    return bundle.dump();
}

TEST(CloudBundleTest, AcceptsTheGamesLayoutInAnyKeyOrderAndSpacing) {
    std::string bundle = TestBundle::Make("ok");
    EXPECT_EQ(CloudBundle::Check(bundle), "");
    // The ordered JSON type keeps keys as inserted. With the sorting type the reversed copy would
    // be written in the same order as any other, and the test would prove nothing about order.
    Json inOrder = Json::parse(bundle);
    std::vector<std::string> keys;
    for (const auto& item : inOrder.items()) keys.push_back(item.key());
    Json reversed;
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) reversed[*key] = inOrder[*key];
    EXPECT_EQ(CloudBundle::Check(reversed.dump()), "");
    EXPECT_EQ(CloudBundle::Check(With("strKiosks", Json::array())), "");  // a market of no kiosks is still a layout
    EXPECT_EQ(CloudBundle::Check(With("strAudio", "")), "");
}

TEST(CloudBundleTest, RefusesEveryOtherShape) {
    std::string good = TestBundle::Make("t");
    Json missing = Json::parse(good);
    missing.erase("strTrophy");
    // The expected error is only a part of the message, so the wording around it may change
    // freely.
    struct Case {
        const char* what;
        std::string body;
        const char* error;  // part of the message
    };
    // The repeated field is spliced in as text, because a JSON object cannot hold one key twice:
    // the last brace is cut off and a second strIntro added before a new one. The deep nesting
    // case has balanced brackets, 100000 each way, and must still be refused. The byte ff never
    // occurs in valid UTF-8.
    const Case cases[] = {
        {"empty", "", "not JSON"},
        {"cut short", good.substr(0, good.size() - 3), "not JSON"},
        {"trailing bytes", good + "x", "not JSON"},
        {"null", "null", "not an object"},
        {"a list", "[]", "not an object"},
        {"a text", "\"bundle\"", "not an object"},
        {"a field missing", missing.dump(), "strTrophy is missing"},
        {"an unknown field", With("strCheat", "1"), "no field named strCheat"},
        {"a field twice", good.substr(0, good.rfind('}')) + ",\"strIntro\":\"1\"}", "strIntro appears twice"},
        {"a number for a text", With("strIntro", 1), "a number"},
        {"a boolean for a text", With("strEvent", true), "a boolean"},
        {"null for a text", With("strIntro", nullptr), "null"},
        {"a list for a text", With("strUserInfo", Json::array({"a"})), "a list where a text belongs"},
        {"a text for a list", With("strKiosks", "a"), "a text where a list belongs"},
        {"an object in a list", With("strProduct", Json::array({Json::object()})), "an object"},
        {"a list in a list", With("strUpgrade", Json::array({Json::array()})), "a kiosk entry is a list"},
        {"a number in a list", With("strCostume", Json::array({3})), "a number"},
        {"a date in another layout", With("strDate", "2026-12-24 21:05"), "strDate"},
        {"a month that does not exist", With("strDate", "13/24/2026 21:05"), "strDate"},
        {"an hour past the day", With("strDate", "12/24/2026 24:05"), "strDate"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), "not JSON"},
        {"invalid UTF-8", "{\"str\xff\": \"x\"}", "not JSON"},
    };
    for (const auto& c : cases) {
        std::string error = CloudBundle::Check(c.body);
        // An accepted body gives an empty message, which contains none of the expected parts, so
        // wrongly accepting one fails too. EXPECT lets the remaining cases run, and the case's
        // name tells which one failed.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": got \"" << error << "\"";
    }
}

}  // namespace
}  // namespace qv::cloud::test
