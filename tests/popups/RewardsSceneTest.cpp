// Rewards in a running market with a fake clock: the daily popup, flying gift boxes caught by tap,
// the free gift bonus, the new-product queue and the review request; PNGs in English and Korean.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/Device.h"
#include "platform/Json.h"
#include "platform/scene/Text.h"
#include "popups/FlyBox.h"
#include "popups/PopupDailyReward.h"
#include "popups/PopupTestSupport.h"
#include "presentation/TextLocalization.h"
#include "services/DeploymentSettings.h"

using namespace qv;

using test::ShotDir;

// Runs the rewards against a market whose time moves only through Step and Frame, so the waits in
// the tests are sums of scene seconds. Each test starts with the daily reward popup open and its
// reward panel on top.
class RewardsSceneTest : public test::PopupScene {
protected:
    /// 5 March: a new save's first daily reward is due at the start.
    std::int64_t StartTicks() const override { return *Clock::ParseIso("2024-03-05T09:00:00"); }
    UserInfo* user() { return UserInfo::Instance(); }
    // Describe's "controls" object maps a control's name to its node path, which the tests hand to
    // Tap. Each call is a new snapshot, so take another after stepping or tapping.
    Json Dump() {
        Json out;
        game->Describe(out);
        return out;
    }
    // Cells count from 0 while days count from 1: Cell0 is day one.
    Node* Grid(int i) { return Find("Popup/Canvas/PopupDailyReward/Window/Grid/Cell" + std::to_string(i)); }
    // Adds up the four feed kinds, so {2, 2, 2, 2} gives 8.
    int FeedTotal() {
        int n = 0;
        for (int c : user()->nFeedCnt()) n += c;
        return n;
    }
};

TEST_F(RewardsSceneTest, TheFirstStartGrantsDayOneAndTheBackKeyTakesThePanelFirst) {
    ASSERT_EQ(Stack(), 1u);
    EXPECT_EQ(OnScreen("PopupDailyReward"), 1);
    EXPECT_EQ(user()->myDailyReward().nDay, 1);
    const DailyRewardData& day1 = GVar::Instance()->dailyRewardDatas[0];
    // Day one is already granted when the popup shows: its cell carries the check mark and the
    // shade, while day two still shows its amount.
    EXPECT_TRUE(Grid(0)->Find("CheckAlready")->activeSelf());
    EXPECT_TRUE(Grid(0)->Find("Black")->activeSelf());
    EXPECT_FALSE(Grid(1)->Find("CheckAlready")->activeSelf());
    EXPECT_EQ(Grid(1)->Find("TextReward")->text()->text(), std::to_string(GVar::Instance()->dailyRewardDatas[1].VALUE));
    Node* panel = Find("Popup/Canvas/PopupDailyReward/GetReward");
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_EQ(panel->Find("Panel/Value")->text()->text(), std::to_string(day1.VALUE));
    Back();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Stack(), 1u) << "the first back key only takes the panel away";
    Back();
    EXPECT_EQ(Stack(), 0u);
    // The stack empties at the back key, but OnScreen also counts a popup that is still closing,
    // so its node needs this time to go.
    Step(0.5f);
    EXPECT_EQ(OnScreen("PopupDailyReward"), 0);
}

TEST_F(RewardsSceneTest, GiftBoxesFlyAtTheirTimesAndPayOncePerTap) {
    // Two calls, matching the two back keys of the test above: one for the reward panel, one for
    // the window itself.
    mng()->ClosePopup();
    mng()->ClosePopup();
    Step(0.5f);
    const std::uint64_t gems = user()->ulGem();
    // With the 0.5 s above this reaches 59.5 s, just short of the gold box; the next step goes to
    // 62 s, past it.
    Step(59.0f);
    EXPECT_FALSE(Dump()["controls"].contains("flybox")) << "the gold box comes after 60 s";
    Step(2.5f);
    Json controls = Dump()["controls"];
    ASSERT_TRUE(controls.contains("flybox"));
    Tap(controls["flybox"].get<std::string>());
    EXPECT_FALSE(Dump()["controls"].contains("flybox")) << "the gold box goes at the tap";
    ASSERT_EQ(OnScreen("PopupFreeGift"), 1);
    EXPECT_EQ(FeedTotal(), 0) << "the gold box itself pays nothing";
    Step(0.5f);  // the window scales in
    Tap("Popup/Canvas/PopupFreeGift/Window/BtnReward");
    EXPECT_EQ(user()->ulGem(), gems + 3);
    // The bonus is two of each feed kind, 8 in all, which the normal box's total below builds on.
    EXPECT_EQ(user()->nFeedCnt(), (std::array<std::int32_t, 4>{2, 2, 2, 2}));
    Tap("Popup/Canvas/PopupFreeGift/Window/BtnReward");  // closing already: the bonus is paid once
    EXPECT_EQ(user()->ulGem(), gems + 3);
    Step(1.0f);

    // The normal boxes leave 120 s after the start, 0.5 s apart.
    Step(57.0f);
    controls = Dump()["controls"];
    ASSERT_TRUE(controls.contains("flybox"));
    // Keeps the path of this one box, so that the second tap and the search at the end refer to
    // the same box.
    const std::string first = controls["flybox"];
    Tap(first);
    // The 8 from the free gift plus 1 from this box.
    EXPECT_EQ(FeedTotal(), 9);
    Tap(first);
    EXPECT_EQ(FeedTotal(), 9) << "an opened box gives nothing more";
    int stored = 0;
    // Reads the stored record rather than UserInfo, so feed that changed only in memory would fail
    // here.
    Json record = Json::parse(*store.GetString(GVar::UserSaveFile));
    for (const auto& c : record["nFeedCnt"]) stored += c.get<int>();
    EXPECT_EQ(stored, 9) << "the box's feed is saved at once: " << record.dump();
    // Needs a name of its own: items() refers to the JSON it is called on, and a temporary Dump()
    // would be gone before the loop body ran.
    const Json after = Dump();
    // Other boxes may be in the air and listed by now, so the loop compares nodes instead of
    // expecting no flybox entry at all.
    for (const auto& [name, path] : after["controls"].items()) {
        if (name.starts_with("flybox")) {
            EXPECT_NE(Find(path.get<std::string>()), Find(first)) << "an opened box takes no tap";
        }
    }
}

TEST_F(RewardsSceneTest, NewProductsAreAnnouncedOneAfterTheOtherAndTheBonusPaysOnce) {
    mng()->ClosePopup();
    mng()->ClosePopup();
    Step(0.5f);
    const auto& products = GVar::Instance()->productDatas;
    ASSERT_GE(products.size(), 2u);
    // Two products in one queue: the second must open by itself once the first closes.
    std::deque<ProductData> queue{products[2], products[3]};
    const std::uint64_t gems = user()->ulGem();
    mng()->OpenNewProduct(queue);
    ASSERT_EQ(OnScreen("PopupNewProduct"), 1);
    EXPECT_FALSE(Find("Popup/Canvas/PopupNewProduct/Window/Buttons/BtnOk")->activeSelf()) << "hidden during the show";
    Step(3.0f);
    Node* popup = Find("Popup/Canvas/PopupNewProduct");
    EXPECT_EQ(popup->Find("Window/Name")->text()->text(), TextLocalization::GetLocalText(products[2].NAME_TAG));
    EXPECT_EQ(popup->Find("Window/Gem/Value")->text()->text(), TextLocalization::GetFormatText(products[2].OPEN_REWARD_GEM, 2));
    // Read right before the tap, so that what the heroes earned during the show isn't counted
    // towards the reward.
    const BigInt goldBefore = user()->ulGold();
    Tap("Popup/Canvas/PopupNewProduct/Window/Buttons/BtnADS/Ads");
    // Heroes keep paying meanwhile: gold grows by at least the reward; the gems show it came once.
    EXPECT_GE(user()->ulGold(), goldBefore + BigInt(products[2].OPEN_REWARD_GOLD));
    EXPECT_EQ(user()->ulGem(), gems + products[2].OPEN_REWARD_GEM);
    Step(0.6f);
    // A count of 1 also shows that the first popup has gone, because a closing one would still be
    // counted.
    ASSERT_EQ(OnScreen("PopupNewProduct"), 1) << "the next product follows the close";
    Step(3.0f);
    EXPECT_EQ(Find("Popup/Canvas/PopupNewProduct/Window/Name")->text()->text(),
              TextLocalization::GetLocalText(products[3].NAME_TAG));

    // In the tutorial only the OK button comes.
    Tap("Popup/Canvas/PopupNewProduct/Window/Buttons/BtnOk");
    Step(0.6f);
    // Set before the popup opens, so the whole show runs in tutorial mode.
    GVar::Instance()->isTuto = true;
    mng()->OpenNewProduct({products[4]});
    Step(3.0f);
    EXPECT_TRUE(Find("Popup/Canvas/PopupNewProduct/Window/Buttons/BtnOk")->activeSelf());
    EXPECT_FALSE(Find("Popup/Canvas/PopupNewProduct/Window/Buttons/BtnADS")->activeSelf());
    EXPECT_FALSE(Find("Popup/Canvas/PopupNewProduct/Window/Close")->activeSelf());
    // GVar is a shared instance, so the flag must not stay set for later tests. The checks above
    // are EXPECTs, which don't end the test when they fail, so this line is still reached.
    GVar::Instance()->isTuto = false;
}

TEST_F(RewardsSceneTest, TheReviewQuestionStopsOnlyOnAnAnswer) {
    mng()->ClosePopup();
    mng()->ClosePopup();
    Step(0.5f);
    // Clears any address left by earlier code, so the comparison at the end can only match one
    // opened in this test.
    Device::ResetLastOpenedUrl();
    mng()->OpenReview();
    Step(0.5f);
    Tap("Popup/Canvas/PopupReview/Window/Close");
    Step(0.5f);
    EXPECT_FALSE(user()->isReview()) << "closing is no answer";
    mng()->OpenReview();
    Back();
    Step(0.5f);
    EXPECT_FALSE(user()->isReview());
    mng()->OpenReview();
    Step(0.5f);
    Tap("Popup/Canvas/PopupReview/Window/BtnReview");
    EXPECT_TRUE(user()->isReview());
    EXPECT_EQ(Device::LastOpenedUrl(), DeploymentSettings::Get().storePageUrl);
    // The answer must also be in the stored save, not just in memory.
    EXPECT_TRUE(Json::parse(*store.GetString(GVar::UserSaveFile))["isReview"].get<bool>());
}

// Reuses the scene and helpers above with real drawing, once per language. The base's TEST_F cases
// belong to the base fixture and don't run again here.
class RewardsRenderTest : public RewardsSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void Take(const std::string& what) {
        std::filesystem::path png = ShotDir() / (what + "_" + GetParam() + ".png");
        EXPECT_TRUE(Shot(png.string())) << png;
    }
};

TEST_P(RewardsRenderTest, RewardScreens) {
    TextLocalization::SetCurLanguage(std::string(GetParam()) == "ko" ? 1 : 0);
    Step(1.0f);
    Take("daily_reward_panel");
    // The first back key removes only the reward panel, so the next picture shows the daily window
    // alone; the second closes it.
    Back();
    Step(0.2f);
    Take("daily_reward");
    Back();
    Step(0.6f);
    mng()->OpenReview();
    Step(0.6f);
    Take("review");
    Back();
    Step(0.6f);
    mng()->OpenNewProduct({GVar::Instance()->productDatas[5]});
    Step(3.5f);
    Take("new_product");
    Tap("Popup/Canvas/PopupNewProduct/Window/Buttons/BtnOk");
    // The steps so far come to 6.5 s, so this reaches 64.5 s, when the gold box due after 60 s is
    // in flight.
    Step(58.0f);
    Take("flybox_gold");
    Json controls = Dump()["controls"];
    ASSERT_TRUE(controls.contains("flybox"));
    Tap(controls["flybox"].get<std::string>());
    Step(0.6f);
    Take("free_gift");
}

// Without a name generator the two runs get the suffixes 0 for "en" and 1 for "ko".
INSTANTIATE_TEST_SUITE_P(Languages, RewardsRenderTest, ::testing::Values("en", "ko"));
