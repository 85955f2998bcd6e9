// Renders the dungeon page with cards in each kind of moment (gathering, a walk asking for food, a fight
// with arrows in flight, a treasure, the rest at the campfire, the exit) and both store tabs, in English
// and Korean. The pictures go to $QV_DUNGEON_SHOTS (else a temporary folder) for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "heroes/DungeonMng.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "heroes/ListItemDungeon.h"
#include "market/MapScroll.h"
#include "popups/PopupManager.h"
#include "presentation/TextLocalization.h"
#include "support/SceneFixture.h"

namespace qv::test {
namespace {

using State = ListItemDungeon::State;

std::filesystem::path ShotDir() {
    const char* env = std::getenv("QV_DUNGEON_SHOTS");
    std::filesystem::path dir = env && *env ? env : std::filesystem::temp_directory_path() / "qv_dungeon_shots";
    std::filesystem::create_directories(dir);
    return dir;
}

class DungeonRender : public SceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void SetUp() override {
        SceneFixture::SetUp();
        lang = GetParam();
        TextLocalization::SetCurLanguage(lang == "ko" ? 1 : 0);
        while (game->CPopupMng->ActiveSelf()) {
            game->CPopupMng->ClosePopup();
            Step(0.5f);
        }
        game->CMapScroll->MoveDungeon();
        Step(11);  // the welcome alarm leaves
    }
    ListItemDungeon* Party(AttackType type, int members = 4) {
        for (int i = 0; i < members; ++i) {
            Hero* h = game->CHeroMng->SpawnHero();
            h->nLv = 5 + i;
            h->eAtkType = type;
            h->DungeonAdmission();
        }
        game->CHeroMng->fSpawnTime = 1e9f;
        return game->CDungeonMng->listItemDungeon;
    }
    void Take(const std::string& what) { EXPECT_TRUE(Shot((ShotDir() / (what + "_" + lang + ".png")).string())) << what; }
    std::string lang;
};

TEST_P(DungeonRender, CardsInEveryKindOfMomentAndTheStoreTabs) {
    game->CHeroMng->fSpawnTime = 1e9f;
    ListItemDungeon* walk = Party(AttackType::Melee);
    ListItemDungeon* fight = Party(AttackType::Standoff);
    ListItemDungeon* treasure = Party(AttackType::None);
    ListItemDungeon* rest = Party(AttackType::Melee);
    ListItemDungeon* exit = Party(AttackType::None);
    ListItemDungeon* gathering = Party(AttackType::None, 2);
    Step(2.2f);  // the full cards set off
    fight->MeetMonster();
    treasure->FindTreasure();
    rest->fMortality = 12;
    rest->BreakTime();
    exit->fMortality = 0;
    exit->SetExit();
    Step(1.4f);  // the archers draw and shoot, the chest opens
    ASSERT_EQ(walk->eState, State::Walk);
    ASSERT_NE(walk->eFeedType, FeedType::None);
    ASSERT_EQ(fight->eState, State::Fight);
    ASSERT_EQ(gathering->eState, State::Idle);
    Take("dungeon_top");
    // The lower rows: scroll the list up by two rows.
    game->CDungeonMng->rtfList->anchoredPosition.y = 300;
    Step(0.1f);
    ASSERT_EQ(rest->eState, State::BreakTime);
    ASSERT_EQ(exit->eState, State::Exit);
    Take("dungeon_bottom");
    game->CDungeonMng->rtfList->anchoredPosition.y = 0;
    for (int page : {1, 2}) {
        game->CPopupMng->OpenStore(page, {});
        Step(0.6f);
        Take(page == 1 ? "store_feed" : "store_costume");
        game->CPopupMng->ClosePopup();
        Step(0.6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DungeonRender, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace qv::test
