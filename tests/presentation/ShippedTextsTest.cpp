// The game's own texts in both languages where a figure is put into words: a count of one in the
// singular, the storage yard's unit in the player's language.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "market/PageStorageYard.h"
#include "platform/resources/Resources.h"
#include "popups/PopupOfflineEarn.h"
#include "presentation/TextLocalization.h"
#include "support/GameFixture.h"

using namespace qv;

namespace {

// Checks how counts are worded in the texts under QV_DEFAULT_RESOURCES. SetUp loads those texts
// for the test, which then walks a table of language, text source and expected string. The
// language is switched before each source runs, so one table covers English (0) and Korean (1).
class ShippedTextsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Resources::SetRoot(QV_DEFAULT_RESOURCES);
        // The flag is static and outlives a single test. It is cleared after the root is set and
        // before the load, so texts loaded earlier do not stand in for these.
        TextLocalization::isLoaded = false;
        TextLocalization::LoadLanguage();
    }
};

TEST_F(ShippedTextsTest, CountsReadInTheSingularForOneAndTheYardsUnitInTheLanguage) {
    struct Case {
        int language;
        // A function rather than a string, because the text has to be built after the loop has set
        // the row's language.
        std::function<std::string()> text;
        const char* expected;
    };
    // The count is used twice: it picks the singular or plural entry and then fills the
    // placeholder. With 21 the plural is expected, so a last digit of one is not enough. Capturing
    // by value keeps key and n alive after this lambda returns.
    auto review = [](const char* key, std::int32_t n) {
        return [=] { return TextLocalization::Format(TextLocalization::GetCountText(key, n), {std::to_string(n)}); };
    };
    const Case cases[] = {
        {0, [] { return PopupOfflineEarn::InfoText(false, 1); }, "While you were away, the market sold from 1 box."},
        {0, [] { return PopupOfflineEarn::InfoText(false, 2); }, "While you were away, the market sold from 2 boxes."},
        {0, [] { return PopupOfflineEarn::InfoText(false, 0); }, "While you were away, the market sold from 0 boxes."},
        {1, [] { return PopupOfflineEarn::InfoText(false, 1); }, "자리를 비운 동안 상자 1개만큼 팔았어요."},
        {0, review("Today_Dungeon", 1), "Today: 1 review"},
        {0, review("Today_Dungeon", 21), "Today: 21 reviews"},
        {0, review("Yesterday_Dungeon", 1), "Yesterday: 1 review"},
        {1, review("Yesterday_Dungeon", 1), "어제: 리뷰 1개"},
        {0, [] { return PageStorageYard::BoxCountText(95, 120); }, "95/120 <size=20>Boxes</size>"},
        {1, [] { return PageStorageYard::BoxCountText(95, 120); }, "95/120 <size=20>상자</size>"},
    };
    for (const Case& c : cases) {
        TextLocalization::SetCurLanguage(c.language);
        EXPECT_EQ(c.text(), c.expected);
    }
}

}  // namespace
