// The options popup in a running market: the top bar's button, the switches, the language arrows and the reload
// in a changed language, the account line, and the login that holds the game and the popup until it ends.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/Title.h"
#include "game/UserInfo.h"
#include "platform/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/LoopbackRedirect.h"
#include "popups/AccountTestSupport.h"
#include "popups/PopupOption.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

using namespace qv;

namespace {

constexpr const char* kWindow = "Popup/Canvas/PopupOption/Window/";
using Code = TextLocalization::LANGUAGE_CODE;

// Each test drives the popup as a player does, through the back key and taps inside the market
// that the base fixture builds, and then reads the popup's fields, the stored records and the
// sound and login singletons.
class OptionsScene : public test::AccountScene {
protected:
    // The back key opens the options only when no other popup is open; otherwise it would close
    // the front one, so call this with an empty stack. The wait runs a little past the animation,
    // so that taps land on the full-sized window. Null if nothing opened.
    PopupOption* Open() {
        Back();
        Step(PopupBase::kAnimTime + 0.05f);
        return mng()->popupOption;
    }
    void TapIn(const std::string& name) { Tap(std::string(kWindow) + name); }
    // A missing node counts as hidden, and so does one whose parent is switched off.
    bool Shown(const std::string& name) {
        Node* n = Find(std::string(kWindow) + name);
        return n && n->activeInHierarchy();
    }
};

TEST_F(OptionsScene, TheTopBarButtonOpensThePopupAsTheBackKeyDoes) {
    Tap(GameMain::kOptionButton);
    Step(PopupBase::kAnimTime + 0.05f);
    ASSERT_NE(mng()->popupOption, nullptr);
    EXPECT_EQ(Stack(), 1u);
    Back();
    Step(PopupBase::kAnimTime + 0.05f);
    EXPECT_EQ(mng()->popupOption, nullptr);
    EXPECT_EQ(Stack(), 0u);
}

TEST_F(OptionsScene, EachSwitchTurnsItsChannelOffAndOnWithItsMarkAndItsRecord) {
    PopupOption* popup = Open();
    ASSERT_NE(popup, nullptr);
    AudioManager* audio = AudioManager::Instance();
    // The marks are inverted: they show when a channel is off, so both are hidden while the sound
    // is on.
    EXPECT_FALSE(popup->objBGM->activeSelf());
    EXPECT_FALSE(popup->objSFX->activeSelf());
    TapIn("BGM");
    EXPECT_FALSE(audio->BGM());
    EXPECT_TRUE(popup->objBGM->activeSelf());
    EXPECT_FALSE(popup->objSFX->activeSelf());
    EXPECT_EQ(store.GetString(GVar::AudioSaveFile, ""), R"({"BGM":false,"SFX":true})");
    // One channel goes off as the other comes back on, which shows that neither switch touches the
    // other's mark or its part of the record.
    TapIn("SFX");
    TapIn("BGM");
    EXPECT_TRUE(audio->BGM());
    EXPECT_FALSE(audio->SFX());
    EXPECT_FALSE(popup->objBGM->activeSelf());
    EXPECT_TRUE(popup->objSFX->activeSelf());
    EXPECT_EQ(store.GetString(GVar::AudioSaveFile, ""), R"({"BGM":true,"SFX":false})");
}

TEST_F(OptionsScene, TheLanguageArrowsWrap) {
    // With two languages both arrows lead to the other one. EN with LangPrev steps below the first
    // entry and KR with LangNext past the last, so those two cases wrap; the other two are plain
    // steps.
    struct Case {
        Code from;
        const char* arrow;
        Code to;
    } cases[] = {
        {Code::EN, "LangPrev", Code::KR}, {Code::KR, "LangNext", Code::EN},
        {Code::EN, "LangNext", Code::KR}, {Code::KR, "LangPrev", Code::EN},
    };
    PopupOption* popup = Open();
    ASSERT_NE(popup, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrow);
        popup->code = c.from;
        TapIn(c.arrow);
        EXPECT_EQ(popup->code, c.to);
        EXPECT_EQ(popup->textLanguage->text(), TextLocalization::GetLanguageText(static_cast<std::int32_t>(c.to)));
    }
    // Nothing is applied before the popup closes.
    EXPECT_EQ(TextLocalization::GetCurLanguage(), Code::EN);
}

TEST_F(OptionsScene, ClosingWithTheLanguageUnchangedOnlyCloses) {
    ASSERT_NE(Open(), nullptr);
    // EN to KR and back again: what counts at the close is the language chosen then, not whether
    // an arrow was tapped.
    TapIn("LangNext");
    TapIn("LangPrev");
    TapIn("Close");
    Step(PopupBase::kAnimTime + 0.05f);
    EXPECT_EQ(mng()->popupOption, nullptr);
    EXPECT_EQ(Title::Current(), nullptr);
    EXPECT_FALSE(UserInfo::Instance()->isLoading);
    // The default of -1 would show a missing record; 0 is EN.
    EXPECT_EQ(store.GetInt(GVar::LanguageKey, -1), 0);
}

TEST_F(OptionsScene, ClosingWithAChangedLanguageReloadsTheMarketInIt) {
    PopupOption* popup = Open();
    ASSERT_NE(popup, nullptr);
    GameMain* before = game;
    TapIn("LangNext");
    TapIn("Close");
    // The language is stored and the title reloads the market; the popup stays until then.
    EXPECT_EQ(store.GetInt(GVar::LanguageKey, -1), 1);
    ASSERT_NE(Title::Current(), nullptr);
    EXPECT_FALSE(popup->isClose);
    EXPECT_TRUE(UserInfo::Instance()->isLoading);
    // Until the reload, the closing market writes nothing at all, its shelves no more than its player record.
    store.SetString(GVar::KioskProductKey(1), "written by the closing market");
    // The write is dropped while the reload is pending, so whatever was stored before stays.
    EXPECT_NE(store.GetString(GVar::KioskProductKey(1), ""), "written by the closing market");
    // Covers the title's restart time, three times its mask time and half a second to spare.
    Step(Title::kRestartTime + 3 * Title::kMaskTime + 0.5f);
    ASSERT_EQ(Title::Current(), nullptr);
    ASSERT_NE(GameMain::Current(), nullptr);
    EXPECT_NE(GameMain::Current(), before);
    EXPECT_FALSE(UserInfo::Instance()->isLoading);
    store.SetString(GVar::KioskProductKey(1), "written again");
    EXPECT_EQ(store.GetString(GVar::KioskProductKey(1), ""), "written again");
    // The fixture still holds the market that has gone; its helpers need the new one.
    game = GameMain::Current();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Find("Popup/Canvas/PopupOption/Window/Title/Text")->text()->text(), "설정");
    EXPECT_EQ(mng()->popupOption->textLanguage->text(), "한국어");
}

TEST_F(OptionsScene, TheAccountLineShowsTheIdAndExactlyOneOfTheTwoButtons) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Shown("Account"));
    EXPECT_TRUE(Shown("Login"));
    EXPECT_FALSE(Shown("CloudSave"));
    EXPECT_EQ(Find(std::string(kWindow) + "Version")->text()->text(), PopupOption::VersionText());
    // The popup is closed before the login and opened anew after it, so the account line is read
    // from a popup made while logged in.
    Back();
    Step(PopupBase::kAnimTime + 0.05f);
    LoggedIn("1001");
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Shown("Account"));
    EXPECT_EQ(mng()->popupOption->textFacebookID->text(), "ID : 1001");
    EXPECT_FALSE(Shown("Login"));
    EXPECT_TRUE(Shown("CloudSave"));
}

// A deployment on the internet: a device on no network cannot reach it.
class RemoteCloud : public OptionsScene {
protected:
    Json Cloud() const override {
        Json c = OptionsScene::Cloud();
        // Replaces four addresses of the base configuration by ones that are not on this machine,
        // so that the missing network matters to them.
        for (const char* key : {"serviceUrl", "loginAuthorizeUrl", "loginTokenUrl", "loginProfileUrl"})
            c[key] = "https://cloud.quorvandell.test/" + std::string(key);
        return c;
    }
};

TEST_F(RemoteCloud, WithoutANetworkTheLoginSaysSoAndStartsNothing) {
    Device::SetReachabilityOverride(false);
    ASSERT_NE(Open(), nullptr);
    TapIn("Login");
    EXPECT_EQ(BoxText(), "CHECK_NETWORK");
    EXPECT_EQ(mng()->popupOption->loading, nullptr);
    EXPECT_TRUE(Device::LastOpenedUrl().empty());
    EXPECT_FALSE(MainThread::Busy());
}

// The desktop's login: the browser's page, the game standing still meanwhile, and the redirect to its listener.
TEST_F(OptionsScene, TheLoginHoldsTheGameAndThePopupUntilTheRedirectAnswers) {
    struct Case {
        const char* what;
        std::string query;  ///< "{state}" stands for the login's own state
    } cases[] = {
        {"refused in the browser", "error=access_denied&state={state}"},
        {"another login's answer", "code=abc&state=not-this-one"},
        {"a code the token endpoint cannot take", "code=abc&state={state}"},
    };
    Device::SetReachabilityOverride(true);
    ASSERT_NE(Open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset a login that opened no page would pass with the address of the case
        // before.
        Device::ResetLastOpenedUrl();
        TapIn("Login");
        const std::string url = Device::LastOpenedUrl();
        ASSERT_EQ(url.rfind("https://127.0.0.1:9/oauth/authorize?", 0), 0u) << url;
        auto q = LoopbackRedirect::ParseQuery(url);
        EXPECT_EQ(q["response_type"], "code");
        EXPECT_EQ(q["client_id"], "quorvandell-test");
        EXPECT_EQ(q["code_challenge_method"], "S256");
        // S256 hashes to 32 bytes, or 256 bits; at 6 bits a character, unpadded base64url needs
        // 43.
        EXPECT_EQ(q["code_challenge"].size(), 43u);
        EXPECT_EQ(q["scope"], "public_profile");
        ASSERT_EQ(q["redirect_uri"].rfind("http://127.0.0.1:", 0), 0u);
        EXPECT_EQ(Engine::Get().timeScale, 0.0f) << "the game stands still while the login covers it";
        ASSERT_NE(mng()->popupOption->loading, nullptr);
        Back();
        Step(1);
        EXPECT_NE(mng()->popupOption, nullptr);
        EXPECT_FALSE(mng()->popupOption->isClose) << "the back key does not close the popup while the login runs";

        std::string answer = c.query;
        // The placeholder is 7 characters long. The state is escaped as it goes back into a query,
        // and the second case has no placeholder, so its foreign state is sent as written.
        if (auto at = answer.find("{state}"); at != std::string::npos) answer.replace(at, 7, HttpClient::Escape(q["state"]));
        // The test plays the browser here and calls the login's own listener; the page it answers
        // with is of no interest.
        HttpClient::Send({"GET", q["redirect_uri"] + "?" + answer}, [](HttpResponse) {});
        SettleNetwork();
        EXPECT_EQ(BoxText(), "FACEBOOK_LOGIN_FAIL");
        EXPECT_EQ(Engine::Get().timeScale, 1.0f);
        EXPECT_EQ(mng()->popupOption->loading, nullptr);
        EXPECT_FALSE(FacebookManager::Instance()->IsLoggedIn);
        // The box has to go before the next case can tap Login in the popup below it.
        Answer("OkBtn/Ok");
    }
    // Two of the cases send the code abc, which must not turn up in any logged line.
    for (const std::string& line : logLines) EXPECT_EQ(line.find("abc"), std::string::npos) << "a code in the log: " << line;
}

class HungCloud : public OptionsScene {
protected:
    test::SilentPort silent;
    Json Cloud() const override {
        Json c = OptionsScene::Cloud();
        c["serviceUrl"] = "https://127.0.0.1:" + std::to_string(silent.port());
        return c;
    }
};

TEST_F(HungCloud, ARequestThatHangsEndsAtItsTimeoutWithTheMessageAndThePopupClosesAgain) {
    LoggedIn();
    ASSERT_NE(Open(), nullptr);
    TapIn("CloudSave");
    ASSERT_NE(mng()->popupOption->loading, nullptr);
    Back();
    Step(0.1f);
    ASSERT_NE(mng()->popupOption, nullptr);
    EXPECT_FALSE(mng()->popupOption->isClose) << "the back key does not close the popup while the indicator shows";
    SettleNetwork();
    EXPECT_EQ(BoxText(), "FIREBASE_ERROR");
    EXPECT_EQ(mng()->popupOption->loading, nullptr);
    // The first press closes the message box and the second the options, each with time to
    // animate.
    Back();
    Step(PopupBase::kAnimTime + 0.05f);
    Back();
    Step(PopupBase::kAnimTime + 0.05f);
    EXPECT_EQ(mng()->popupOption, nullptr);
    EXPECT_EQ(Stack(), 0u);
}

}  // namespace
