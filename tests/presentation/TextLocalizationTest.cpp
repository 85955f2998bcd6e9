// Lookups, the first-start language choice, the stored setting and the text element.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "presentation/TextLocalization.h"
#include "support/GameFixture.h"

using namespace qv;
using LC = TextLocalization::LANGUAGE_CODE;

// Covers TextLocalization from key lookup to the label on screen. The language and the loaded
// texts are static state, while the player's choice is kept in the fixture's store under
// "curLanguage", so the tests set or delete that key to steer LoadLanguage.
class TextLocalizationTest : public test::GameFixture {};

TEST_F(TextLocalizationTest, LookupsInTheCurrentLanguage) {
    TextLocalization::LoadLanguage();
    EXPECT_EQ(TextLocalization::GetLocalText("Alarm_Welcome"), "Welcome back!");
    // A lookup that finds nothing yields an empty string, not the key; the same holds for an empty
    // key and for language index 5 below.
    EXPECT_EQ(TextLocalization::GetLocalText("No_Such_Key"), "");
    EXPECT_EQ(TextLocalization::GetLocalText(""), "");
    EXPECT_EQ(TextLocalization::GetLocalName("Name_F_1"), "Ayla");
    EXPECT_EQ(TextLocalization::GetLanguageText(1), "한국어");
    EXPECT_EQ(TextLocalization::GetLanguageText(5), "");
    // The switch takes effect without another LoadLanguage and is written to the store at once, as
    // the text "1".
    TextLocalization::SetCurLanguage(1);
    EXPECT_EQ(TextLocalization::GetLocalText("Alarm_Welcome"), "어서 오세요!");
    EXPECT_EQ(TextLocalization::GetLocalText("OnlyEnglish"), "") << "an entry without the language gives nothing";
    EXPECT_EQ(TextLocalization::GetFont(), "Fonts/korean");
    EXPECT_EQ(store.GetString("curLanguage"), "1");
}

TEST_F(TextLocalizationTest, ACountOfOneTakesTheSingularWhereTheTableHasOne) {
    TextLocalization::LoadLanguage();
    const struct {
        int language;
        std::int64_t count;
        const char* text;
    } cases[] = {{0, 1, "{0} crate"}, {0, 0, "{0} crates"}, {0, 2, "{0} crates"}, {0, -1, "{0} crates"},
                 {1, 1, "상자 {0}개"} /* no singular in this language */};
    // Exactly 1 takes the singular; 0 and -1 read as plurals. The result is still a template with
    // {0} in it, which the caller has to fill.
    for (const auto& c : cases) {
        TextLocalization::SetCurLanguage(c.language);
        EXPECT_EQ(TextLocalization::GetCountText("Crates", c.count), c.text) << c.count;
    }
    EXPECT_EQ(TextLocalization::GetCountText("Alarm_Welcome", 1), TextLocalization::GetLocalText("Alarm_Welcome"))
        << "a key without a singular";
}

TEST_F(TextLocalizationTest, FirstStartFollowsTheDeviceAndIsStored) {
    struct Case {
        int korean;
        const char* stored;
    } cases[] = {{1, "1"}, {0, "0"}};
    for (const auto& c : cases) {
        // Each pass must look like a first start. Without the delete, the second pass would find
        // the "1" stored by the first and would not follow the device override of 0.
        store.DeleteKey("curLanguage");
        TextLocalization::SetDeviceLanguageOverride(c.korean);
        TextLocalization::LoadLanguage();
        EXPECT_EQ(store.GetString("curLanguage"), c.stored);
    }
    store.SetString("curLanguage", "1");
    // The override disagrees with the stored "1" on purpose, so Korean can come from the store
    // alone.
    TextLocalization::SetDeviceLanguageOverride(0);
    TextLocalization::LoadLanguage();
    EXPECT_EQ(TextLocalization::GetCurLanguage(), LC::KR) << "a stored choice wins over the device";
    store.SetString("curLanguage", "7");
    TextLocalization::LoadLanguage();
    EXPECT_EQ(TextLocalization::GetCurLanguage(), LC::EN) << "an unknown stored code falls back to English";
}

TEST_F(TextLocalizationTest, FormatFillsPlaceholders) {
    EXPECT_EQ(TextLocalization::Format("{0} : {1}", {"Total", "1,234"}), "Total : 1,234");
    // Placeholders go by index, not by position, and an index without an argument ({2} here)
    // becomes empty. Braces that hold no number or are never closed stay as written.
    EXPECT_EQ(TextLocalization::Format("{1}{0}{2}", {"a", "b"}), "ba");
    EXPECT_EQ(TextLocalization::Format("{x} {0", {"a"}), "{x} {0");
}

// The text element: its key's text, the language's font, and a shrink when the text is too wide.
class LocalizedElementTest : public TextLocalizationTest {
protected:
    void SetUp() override {
        TextLocalizationTest::SetUp();
        EngineConfig config;
        // No rendering backend is needed: the test reads the node's and the text's own values.
        config.backend = RenderBackend::None;
        config.resources = test::FixtureResources();
        ASSERT_TRUE(Engine::Get().Init(config));
    }
    void TearDown() override {
        // Takes things down in the reverse order of SetUp: the scene's nodes go while the engine
        // is still up, and the base fixture comes last.
        Engine::Get().scene().ClearNow();
        Engine::Get().Shutdown();
        TextLocalizationTest::TearDown();
    }
};

TEST_F(LocalizedElementTest, ShowsTheKeysTextInTheLanguagesFontAndShrinksWhenTooWide) {
    TextLocalization::SetCurLanguage(1);
    Node* root = Engine::Get().scene().AddRoot("UI");
    Node* label = root->AddChild("Label");
    label->sizeDelta = {40, 30};
    auto* text = label->AddComponent<Text>();
    text->fontSize = 30;
    text->SetText("placeholder");
    // Hidden while the component is added, so that strKey and isResize are set before the
    // activation that applies them.
    label->SetActive(false);
    auto* loc = label->AddComponent<TextLocalization>();
    loc->strKey = "Alarm_Welcome";
    loc->isResize = true;
    label->SetActive(true);  // localized when shown
    EXPECT_EQ(text->text(), "어서 오세요!");
    EXPECT_EQ(text->font, "Fonts/korean");
    // The label is 40 wide. If the text already fitted, the next check would not show a shrink. A
    // text 80 wide would need an x scale of 0.5, while the height stays as it is.
    ASSERT_GT(text->PreferredWidth(), 40.0f);
    EXPECT_NEAR(label->localScale.x, 40.0f / text->PreferredWidth(), 1e-3f);
    EXPECT_FLOAT_EQ(label->localScale.y, 1.0f);
}
