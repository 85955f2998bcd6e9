// Renders the trophy popup, the lands popup in each of its looks, the title's loading bar at launch and
// on a restart, and the market in lands 3 and 6, in English and Korean, for a person to look at.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "game/GVar.h"
#include "game/SceneLoader.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "popups/PopupLands.h"
#include "popups/PopupTestSupport.h"
#include "presentation/TextLocalization.h"

using namespace qv;

namespace {

using test::ShotDir;

/// Distinct colours among a coarse grid of the picture: a blank or one-colour frame has one or two.
int Colours(const std::filesystem::path& png) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    std::set<std::uint32_t> seen;
    for (int y = 0; y < s->h; y += 16)
        for (int x = 0; x < s->w; x += 16) seen.insert(static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    return static_cast<int>(seen.size());
}

class ProgressRenderTest : public test::PopupScene, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void SetUp() override {
        PopupScene::SetUp();
        lang = GetParam();
        TextLocalization::SetCurLanguage(lang == "ko" ? 1 : 0);
        Step(10.5f);  // the welcome alarm of the start leaves
    }
    UserInfo& user() { return *UserInfo::Instance(); }
    /// `minColours`: the screens are busy pictures; the studio logo is a mark in two tones on a plain ground.
    std::filesystem::path Take(const std::string& what, int minColours = 20) {
        std::filesystem::path png = ShotDir() / (what + "_" + lang + ".png");
        EXPECT_TRUE(Shot(png.string())) << png;
        EXPECT_GT(Colours(png), minColours) << png << " looks blank";
        return png;
    }
    /// Restarts the market through the title in land `land`.
    void RestartIn(std::int32_t land) {
        user().CSaveData.nCurrAreaIdx = land;
        user().CSaveData.nReachAreaIdx = land;
        user().Save();
        Title::RestartMain();
        Step(4.5f);
        game = GameMain::Current();
        ASSERT_NE(game, nullptr);
    }
    std::string lang;
};

TEST_P(ProgressRenderTest, TrophyPopupWithClaimableAndCompleteRows) {
    auto& mine = user().CMyTrophy();
    const auto& rows = GVar::Instance()->trophyDatas;
    mine[0].ulValue = BigInt(rows[0].GOAL_1);
    mine[9].ulValue = BigInt(rows[9].GOAL_3);
    mine[9].nStep = 2;
    mine[13].nStep = 5;
    mine[11].ulValue = 1800;
    mng()->OpenTrophoy();
    Step(0.6f);
    Take("trophy");
}

TEST_P(ProgressRenderTest, LandsPopupInEachLook) {
    struct Look {
        const char* name;
        std::int32_t cur, reach, shown;
        const char* gross;
    };
    const Look looks[] = {{"lands_ahead_not_yet", 0, 0, 1, "123456789"},
                          {"lands_ahead_ready", 0, 0, 1, nullptr},
                          {"lands_locked", 0, 0, 3, "0"},
                          {"lands_current", 2, 4, 2, "0"}};
    user().CSaveData.ulHonorPoint = 1234;
    user().CSaveData.ulFamePoint = 150;
    for (const Look& look : looks) {
        user().CSaveData.nCurrAreaIdx = look.cur;
        user().CSaveData.nReachAreaIdx = look.reach;
        // No figure: exactly the goal of the land ahead, as the table sets it.
        user().CSaveData.ulGrossProfit = look.gross ? bigint::ParseOrZero(look.gross) : user().aCAreaDatas[1].biNeedGold;
        mng()->OpenLands();
        Step(0.6f);
        PopupLands* lands = mng()->popupLands;
        ASSERT_NE(lands, nullptr);
        lands->areaIdx = look.shown;
        lands->SetArea();
        Frame();
        Take(look.name);
        mng()->ClosePopup();
        Step(0.6f);
    }
}

TEST_P(ProgressRenderTest, TitleLoadingBarOnARestartAndTheMarketInLandsThreeAndSix) {
    Title::RestartMain();
    Step(1.4f);
    Take("title_restart");
    Step(3.1f);
    game = GameMain::Current();
    RestartIn(3);
    Step(0.5f);
    Take("market_land3");
    RestartIn(6);
    Step(0.5f);
    Take("market_land6");
}

TEST_P(ProgressRenderTest, TitleAtLaunch) {
    SceneLoader::Switch(SceneLoader::kLogoScene);
    Step(1.0f);
    Take("logo", 4);
    Step(2.6f);
    Take("title_launch");
}

INSTANTIATE_TEST_SUITE_P(ProgressLanguages, ProgressRenderTest, ::testing::Values("en", "ko"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
