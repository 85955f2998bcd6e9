// The floating purchase amount (it credits the gold trophy when shown) and the flying honor and gem burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/UserInfo.h"
#include "market/EffBuy.h"
#include "market/EffHonor.h"
#include "platform/Engine.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"
#include "support/SceneFixture.h"

using namespace qv;

namespace {

// Drives two short-lived scene effects frame by frame and reads back their nodes, text, sprites
// and sounds. The purchase effect is attached under the main canvas before each test of its
// fixture and can be reused: a SetActive call shows it again, and at the end of its run it only
// turns its node off. The burst removes itself from the scene instead, so each case attaches a
// fresh one. Times are counted in the frames the tests run themselves, so every check depends on
// how far the scene was stepped before it.
class EffBuyTest : public test::SceneFixture {
protected:
    // The base SetUp runs first because Find needs its scene. A failed ASSERT here makes gtest
    // skip the test body, so the tests can use eff without a null check.
    void SetUp() override {
        SceneFixture::SetUp();
        eff = EffBuy::AttachTo(Find("Main/Canvas"));
        ASSERT_NE(eff, nullptr);
    }
    BigInt GoldTrophy() { return UserInfo::Instance()->CMyTrophy()[static_cast<size_t>(TrophyType::Gold)].ulValue; }
    EffBuy* eff = nullptr;
};

TEST_F(EffBuyTest, AGoldAmountCreditsTheTrophySalesAndGrossProfitEachTimeItIsShown) {
    UserInfo* user = UserInfo::Instance();
    // A second effect that is attached but never shown: after a second of frames the trophy is
    // still 0, so attaching alone credits nothing.
    EffBuy* unused = EffBuy::AttachTo(Find("Main/Canvas"));
    ASSERT_NE(unused, nullptr);
    Step(1.0f);
    EXPECT_EQ(GoldTrophy(), 0) << "an amount never shown is never credited";
    // Gross profit is compared as a difference, so it may start at any value; the trophy and the
    // sales are compared directly and must start at 0.
    BigInt before = user->ulGrossProfit();
    BigInt price = bigint::ParseOrZero("1234567");
    eff->SetActiveGold(price);
    Step(0.5f);
    // Shown again after 0.5 s, while the first showing still runs: both calls credit, 2,469,134 in
    // all, but the text holds the single price.
    eff->SetActiveGold(price);
    EXPECT_EQ(GoldTrophy(), price * 2);
    EXPECT_EQ(user->GetStatistics(Statistics::Sales), price * 2);
    EXPECT_EQ(user->ulGrossProfit() - before, price * 2);
    EXPECT_EQ(eff->txtValue->text(), TextLocalization::GetFormatText(price, 2));
    EXPECT_EQ(eff->imgIcon->sprite, eff->sprSPU[0]);
}

TEST_F(EffBuyTest, GemAndHonorAmountsShowTheirIconAndCreditNothing) {
    eff->SetActiveGem(7);
    EXPECT_EQ(eff->txtValue->text(), "7");
    EXPECT_EQ(eff->imgIcon->sprite, eff->sprSPU[1]);
    // The largest unsigned 64-bit number: a signed or floating-point step on the way to the text
    // would change its digits.
    eff->SetActiveHonor(18446744073709551615ull);
    EXPECT_EQ(eff->txtValue->text(), "18446744073709551615");
    EXPECT_EQ(eff->imgIcon->sprite, eff->sprSPU[2]);
    EXPECT_EQ(GoldTrophy(), 0);
    for (Sprite* s : eff->sprSPU) EXPECT_NE(s, nullptr);
}

TEST_F(EffBuyTest, TheAmountRisesFadesHalfAndIsGoneAfterOneSecondWhateverTheFrameRate) {
    for (float dt : {1 / 120.0f, 1 / 60.0f, 1 / 20.0f, 0.3f, 1.5f}) {
        SCOPED_TRACE(dt);
        eff->SetActiveGem(3);
        // A frame of length 0 lets the showing take effect without using up time, so shown starts
        // at exactly 0.
        Engine::Get().Frame(0);  // the frame in which it was shown
        float shown = 0;
        while (eff->node()->activeSelf() && shown < 5) {
            // The window is one frame wide, so it samples a single frame: with dt 0.3 that is 0.6
            // s, where alpha is 0.7. With dt 1.5 the effect is gone before any sample.
            if (shown >= 0.5f && shown < 0.5f + dt) {
                EXPECT_NEAR(eff->txtValue->color.a, 1 - shown * 0.5f, 1e-4f);
                EXPECT_NEAR(eff->outline->outlineColor.a, eff->txtValue->color.a, 1e-6f);
            }
            Engine::Get().Frame(dt);
            shown += dt;
        }
        EXPECT_GE(shown, 1.0f - 1e-4f);
        EXPECT_LT(shown, 1.0f + dt);
        // The last frame fades by its full length, past the one-second mark: steps of 0.3 s end at
        // 1.2 s with alpha 0.4.
        EXPECT_NEAR(eff->txtValue->color.a, 1 - std::min(shown * 0.5f, 1.0f), 1e-4f);
    }
}

TEST_F(EffBuyTest, IconSitsLeftOfTheNumberAndTheNumberRises) {
    eff->SetActiveGold(bigint::ParseOrZero("999"));
    float w = eff->txtValue->PreferredWidth();
    // The icon's place follows the text width, so the width is read after the amount is set: a
    // text 31 wide puts the icon at 20 × -0.55 - 12 = -23.
    EXPECT_FLOAT_EQ(eff->tfIcon->localPosition().x, (w - 11) * -0.55f - 12);
    EXPECT_FLOAT_EQ(eff->tfMy->localPosition().y, 0);
    Step(0.5f);
    // OutQuad has covered three quarters of the 45 units at half time, 33.75; the tolerance allows
    // about one frame of movement.
    EXPECT_NEAR(eff->tfMy->localPosition().y, 45 * (1 - 0.25f), 0.8f) << "OutQuad half way";
    // Shown again mid-rise: the rise starts over.
    eff->SetActiveGold(1);
    EXPECT_FLOAT_EQ(eff->tfMy->localPosition().y, 0);
    Step(1.1f);
    EXPECT_FALSE(eff->node()->activeSelf());
}

class EffHonorTest : public test::SceneFixture {
protected:
    /// Times (s after launch) at which CoinDrop played, over `seconds` of frames.
    std::vector<float> DropTimes(float seconds) {
        std::vector<float> times;
        AudioManager* audio = AudioManager::Instance();
        // Plays from before this call, such as an earlier case's, are left out.
        int last = audio->sfxPlayCount(SFXState::CoinDrop);
        int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 1; i <= frames; ++i) {
            Frame();
            int now = audio->sfxPlayCount(SFXState::CoinDrop);
            // Adds one entry per play, so two drops in the same frame give two equal times.
            for (; last < now; ++last) times.push_back(static_cast<float>(i) / 60.0f);
        }
        return times;
    }
    int Shown(EffHonor* e) {
        int n = 0;
        for (int i = 0; i < EffHonor::kIconCount; ++i) n += e->node()->GetChild(i)->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(EffHonorTest, GemBurstLaunchesAtMostFifteenIconsOneAfterAnother) {
    struct Case {
        int count, launched;
    };
    for (Case c : {Case{3, 3}, Case{20, 15}}) {
        SCOPED_TRACE(c.count);
        EffHonor* eff = EffHonor::AttachTo(Find("UI/Canvas"));
        ASSERT_NE(eff, nullptr);
        Vec2 end{600, 1200};
        eff->SetGemActive({300, 500}, end, c.count);
        EXPECT_EQ(Shown(eff), c.launched);
        EXPECT_EQ(eff->node()->GetChild(0)->image()->sprite, eff->sprIcon[0]);
        std::vector<float> drops = DropTimes(2.0f);
        ASSERT_EQ(static_cast<int>(drops.size()), c.launched);
        // Icon 0 lands after 0.3 s and icon 14 after 1.0 s. The tolerance of 1.5 frames is 0.025
        // s, half the gap between two icons.
        for (int i = 0; i < c.launched; ++i)
            EXPECT_NEAR(drops[static_cast<size_t>(i)], 0.3f + 0.05f * static_cast<float>(i), 1.5f / 60) << i;
        EXPECT_EQ(Shown(eff), 0) << "each icon hides on arrival";
        Vec2 at = eff->node()->GetChild(0)->WorldPosition();
        EXPECT_NEAR(at.x, end.x, 0.01f);
        EXPECT_NEAR(at.y, end.y, 0.01f);
        EXPECT_FALSE(eff->node()->destroyed());
        // With the 2 s already run in DropTimes this makes 3.05 s, just past the end of the
        // effect.
        Step(1.05f);
        EXPECT_EQ(Find("UI/Canvas/EffHonor"), nullptr) << "the effect is gone 3 s after it started";
    }
}

TEST_F(EffHonorTest, HonorBurstScattersFifteenHonorIcons) {
    EffHonor* eff = EffHonor::AttachTo(Find("UI/Canvas"));
    ASSERT_NE(eff, nullptr);
    Vec2 start{360, 640};
    eff->SetHonorActive(start, {100, 1200});
    EXPECT_EQ(Shown(eff), 15);
    Step(0.25f);
    for (int i = 0; i < EffHonor::kIconCount; ++i) {
        Node* child = eff->node()->GetChild(i);
        EXPECT_EQ(child->image()->sprite, eff->sprIcon[1]);
        float d = Vec2::Distance(child->WorldPosition(), start);
        EXPECT_LE(d, 150.01f) << "scattered at most 15 × 10 units";
    }
}

}  // namespace
