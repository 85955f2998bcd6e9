// The games service in the running market: the two buttons under the top bar, the screens they open when the player
// is signed in or once the start-up sign-in succeeds, and the screens filled from the service's answers (PNG in
// English and Korean).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Json.h"
#include "popups/PopupAchievement.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupTestSupport.h"
#include "services/GameService.h"
#include "support/FakeGamesClient.h"

using namespace qv;

namespace {

BoardPage Page(const std::string& board, long long scale) {
    BoardPage page{board};
    const char* names[] = {"Aelwyn", "Brisa", "Calyra", "Delphine", "Elowen", "Fenna"};
    for (int i = 0; i < 6; ++i) page.top.push_back({i + 1, names[i], (9 - i) * scale, false});
    page.me = BoardEntry{41, "Kaelin", 3 * scale, true};
    for (int i = -2; i <= 2; ++i)
        page.around.push_back({41 + i, i == 0 ? "Kaelin" : names[(i + 2) % 6], (3 - i) * scale, i == 0});
    return page;
}

class GamesSceneTest : public test::PopupScene {
protected:
    test::FakeGamesClient* fake = nullptr;
    std::shared_ptr<test::FakeGamesClient::Record> sent;
    /// The start-up sign-in's answer: set, or held back until the test releases it.
    virtual std::optional<bool> SignInAnswer() const { return std::nullopt; }
    void BeforeStartUp() override {
        auto client = std::make_unique<test::FakeGamesClient>();
        client->signIn = SignInAnswer();
        client->achievements = std::vector<AchievementUnlock>{{"ach_dungeon_1", "2026-12-24T08:15:00Z"},
                                                              {"ach_merge_2", "2026-12-25T10:00:00Z"}};
        client->board = [](const std::string& b) { return Page(b, b == "board_visitors" ? 1000 : 10); };
        fake = client.get();
        sent = client->record;
        GameService::Instance()->SetClient(std::move(client));
    }
    Json Dump() {
        Json out;
        game->Describe(out);
        return out;
    }
    /// The popup of that name in a fresh dump (null when it is not open).
    const Json* Popup(const std::string& name) {
        last = Dump();
        for (const Json& p : last["popups"])
            if (p["name"] == name) return &p;
        return nullptr;
    }
    Json last;
};

TEST_F(GamesSceneTest, AButtonPressedBeforeTheSignInAnsweredOpensItsScreenOnceItSucceeds) {
    Json dump = Dump();
    ASSERT_TRUE(dump["controls"].contains("achievements"));
    ASSERT_TRUE(dump["controls"].contains("leaderboards"));
    Tap(dump["controls"]["achievements"].get<std::string>());
    EXPECT_EQ(GameService::Instance()->batch, GameService::kBatchAchievements);
    EXPECT_EQ(mng()->popupAchievement, nullptr);
    EXPECT_EQ(sent->authentications, 1) << "the press waits for the sign-in already under way";

    ASSERT_EQ(fake->pendingSignIns->size(), 1u);
    fake->pendingSignIns->front()(true);
    Step(0.5f);
    ASSERT_NE(mng()->popupAchievement, nullptr);
    EXPECT_EQ(GameService::Instance()->batch, GameService::kBatchNone);
    const Json* screen = Popup("PopupAchievement");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ((*screen)["rows"].size(), 14u);
    const Json& dungeon = (*screen)["rows"][0];
    EXPECT_EQ(dungeon["steps"][0]["date"], "12/24/2026");
    EXPECT_EQ(dungeon["steps"][1]["unlocked"], false);
    EXPECT_EQ((*screen)["rows"][13]["steps"][1]["id"], "ach_merge_2");
    EXPECT_EQ((*screen)["rows"][13]["steps"][1]["date"], "12/25/2026");

    // The back key closes the screen like any popup.
    Back();
    Step(0.5f);
    EXPECT_EQ(mng()->popupAchievement, nullptr);
    EXPECT_EQ(OnScreen("PopupAchievement"), 0);
}

class GamesFailedSignInTest : public GamesSceneTest {
protected:
    std::optional<bool> SignInAnswer() const override { return false; }
};

TEST_F(GamesFailedSignInTest, ASignInThatFailedAtStartUpGivesNoScreenUntilTheNextRun) {
    EXPECT_FALSE(GameService::Instance()->isLogin);
    Json controls = Dump()["controls"];
    for (const char* button : {"achievements", "leaderboards"}) {
        Tap(controls[button].get<std::string>());
        Step(0.5f);
    }
    EXPECT_EQ(mng()->popupAchievement, nullptr);
    EXPECT_EQ(mng()->popupLeaderboard, nullptr);
    EXPECT_EQ(sent->authentications, 1) << "one sign-in a run";
    EXPECT_TRUE(sent->boardsAsked.empty());
    EXPECT_EQ(sent->achievementsAsked, 0);

    // The player logs in to the account from the options: the games service signs in on that login, without
    // opening the screen pressed before it; the buttons work from then on.
    fake->signIn = true;
    GameService::Instance()->AccountLoggedIn();
    EXPECT_TRUE(GameService::Instance()->isLogin);
    EXPECT_EQ(sent->authentications, 2);
    EXPECT_EQ(mng()->popupLeaderboard, nullptr);
    EXPECT_EQ(sent->scores.size(), 2u);
    Tap(controls["achievements"].get<std::string>());
    Step(0.5f);
    EXPECT_NE(mng()->popupAchievement, nullptr);
}

class GamesSignedInTest : public GamesSceneTest {
protected:
    std::optional<bool> SignInAnswer() const override { return true; }
};

TEST_F(GamesSignedInTest, TheLeaderboardsScreenShowsBothBoardsAndTheTabsSwitchByTouch) {
    // The scene's start submitted the two statistics of a new player.
    ASSERT_EQ(sent->scores.size(), 2u);
    EXPECT_EQ(sent->scores[0], std::make_pair(std::string("board_visitors"), std::int64_t{0}));
    Tap(Dump()["controls"]["leaderboards"].get<std::string>());
    Step(0.5f);
    ASSERT_NE(mng()->popupLeaderboard, nullptr);
    EXPECT_EQ(sent->boardsAsked, (std::vector<std::string>{"board_visitors", "board_merges"}));
    const Json* screen = Popup("PopupLeaderboard");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ((*screen)["tab"], "visitors");
    EXPECT_EQ((*screen)["board"]["top"].size(), 6u);
    EXPECT_EQ((*screen)["board"]["top"][0]["score"], 9000);
    EXPECT_EQ((*screen)["board"]["me"]["rank"], 41);
    EXPECT_EQ((*screen)["board"]["around"][2]["me"], true);
    ASSERT_TRUE((*screen)["buttons"].contains("Merges"));
    Tap((*screen)["buttons"]["Merges"].get<std::string>());
    screen = Popup("PopupLeaderboard");
    EXPECT_EQ((*screen)["tab"], "merges");
    EXPECT_EQ((*screen)["board"]["top"][0]["score"], 90);

    // A board the service could not answer says so; the other tab keeps its places.
    mng()->popupLeaderboard->SetBoard("board_merges", std::nullopt);
    screen = Popup("PopupLeaderboard");
    EXPECT_TRUE((*screen)["board"]["top"].empty());
    bool said = false;
    for (const Json& t : (*screen)["texts"]) said |= t == TextLocalization::GetLocalText("UI_Games_Unreachable");
    EXPECT_TRUE(said);
    Tap((*screen)["buttons"]["Visitors"].get<std::string>());
    EXPECT_EQ(Popup("PopupLeaderboard")->at("board")["top"].size(), 6u);
}

class GamesRenderTest : public GamesSignedInTest, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
};

TEST_P(GamesRenderTest, TheTwoScreensInTheGamesOwnStyle) {
    const std::string lang = GetParam();
    TextLocalization::SetCurLanguage(lang == "ko" ? 1 : 0);
    Step(10.5f);  // the welcome alarm of the start leaves
    Json controls = Dump()["controls"];
    Tap(controls["achievements"].get<std::string>());
    Step(0.6f);
    std::filesystem::path achievements = test::ShotDir() / ("games_achievements_" + lang + ".png");
    EXPECT_TRUE(Shot(achievements.string()));
    Back();
    Step(0.6f);
    Tap(controls["leaderboards"].get<std::string>());
    Step(0.6f);
    std::filesystem::path boards = test::ShotDir() / ("games_leaderboards_" + lang + ".png");
    EXPECT_TRUE(Shot(boards.string()));
    EXPECT_GT(std::filesystem::file_size(achievements), 10000u);
    EXPECT_GT(std::filesystem::file_size(boards), 10000u);
}

INSTANTIATE_TEST_SUITE_P(GamesLanguages, GamesRenderTest, ::testing::Values("en", "ko"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
