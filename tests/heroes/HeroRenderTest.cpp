// Pictures of the street with heroes: a crowd in many outfits, a party column, a climb, a level-up, coins
// on their way to the counter and a throw frame by frame. QV_KEEP_SHOTS keeps them for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "heroes/HeroFixture.h"
#include "heroes/Party.h"
#include "platform/anim/Animator.h"
#include "platform/Random.h"

using namespace qv;
namespace fs = std::filesystem;

// Plays hero scenes on an offscreen backend and writes each picture as a PNG into a temporary
// folder named after the process id, so that parallel runs do not share one. SetUp creates the
// folder once the base fixture is up, the tests step the scene and call Take at chosen moments,
// and TearDown removes the folder unless QV_KEEP_SHOTS is set. The pictures are not held against
// stored ones: a shot only has to succeed, and the throw test compares each frame with the one
// before.
class HeroRenderTest : public test::HeroFixture {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void SetUp() override {
        HeroFixture::SetUp();
        dir = fs::temp_directory_path() / ("qv-heroes-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (std::getenv("QV_KEEP_SHOTS")) std::printf("hero shots in %s\n", dir.c_str());
        else fs::remove_all(dir);
        HeroFixture::TearDown();
    }
    // A failed shot is reported without stopping the test, and the path comes back either way.
    std::string Take(const std::string& name) {
        std::string path = (dir / (name + ".png")).string();
        EXPECT_TRUE(Shot(path)) << name;
        return path;
    }
    // Reads in binary mode; a file that cannot be opened gives an empty string.
    static std::string Bytes(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    fs::path dir;
};

TEST_F(HeroRenderTest, ACrowdInManyOutfits) {
    for (int i = 0; i < 12; ++i) {
        Hero* h = Spawn();
        h->v3AnchoredPos({40.0f + 56.0f * static_cast<float>(i), Random::Range(-mng->fSpwanH, mng->fSpwanH)});
        h->SetOrder(mng->GetOrder(h->WorldPos()));
        // The stride of five keeps neighbours from wearing consecutive costumes, and the remainder
        // keeps the index inside the list.
        h->SetCostume(mng->sprCostume[static_cast<std::size_t>((i * 5) % HeroMng::kCostumeCount)]);
        if (i % 3 == 0) h->aniHero->SetPartSprite("WeaponFront", "Images/Product/product_1_0" + std::to_string(i % 9 + 1) + "_use");
        // Heroes 0, 3, 6 and 9 hold a weapon in front, and 1, 5 and 9 one on the back, so hero 9
        // shows both.
        if (i % 4 == 1) h->aniHero->SetPartSprite("WeaponBack", "Images/Product/product_3_0" + std::to_string(i % 9 + 1) + "_use");
    }
    Step(0.5f);
    Take("street");
}

TEST_F(HeroRenderTest, APartyColumnAndAClimbWithALevelUp) {
    mng->SpawnRegular(8);
    StopArrivals();
    Step(5.0f);
    Take("party");

    // The column moves on; a lone hero climbs to the weapon smith.
    for (Hero* h : std::vector<Hero*>(mng->heroes())) {
        // The loop walks a copy of the list, so it stays valid if Forget changes the live one.
        mng->Forget(h);
        h->node()->Destroy();
    }
    OpenKioskWithGoods();
    Tap("Main/Canvas/Map/Arrows/Next");
    Step(1.0f);
    StopArrivals();
    Hero* h = Spawn();
    h->bTicketing = true;
    h->v3AnchoredPos({h->v2KioskPos[0].x - 150, -40});
    // The hero was moved by hand, so its ground height has to follow.
    h->fLimitPosY = h->WorldPos().y;
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::VISIT; }, 3));
    Step(0.6f);
    Take("climb");
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::LVUP; }, 8));
    Step(0.4f);
    Take("levelup");
}

TEST_F(HeroRenderTest, CoinsFlyAndAThrowFrameByFrame) {
    Hero* h = Spawn();
    ComeHome(h, BigInt(5000));
    h->isTip = true;
    h->v3AnchoredPos({360, h->v3AnchoredPos().y});
    Press(h);
    Rect r = h->rtfMy();
    float mid = mng->ScreenWidth() / 2;
    for (int swing = 0; swing < 4; ++swing) MoveTo({mid + (swing % 2 == 0 ? 80.0f : -80.0f), r.y + 80});
    Step(0.2f);
    Take("coins_falling");
    Step(1.45f);
    Take("coins_flying");

    // A fling up and to the right, then the flight, the landing and the get-up.
    Vec2 c{mid, r.y + 80};
    // Five moves of (30, 25) end at (150, 125), exactly where the release happens.
    for (int i = 1; i <= 5; ++i) MoveTo(c + Vec2{30.0f * static_cast<float>(i), 25.0f * static_cast<float>(i)});
    Release(c + Vec2{150, 125});
    std::string last;
    int different = 0;
    for (int i = 0; i < 10; ++i) {
        std::string shot = Bytes(Take("throw_" + std::to_string(i)));
        // The first shot differs from the empty string, so eight leaves room for two repeated
        // frames out of ten.
        different += shot != last;
        last = shot;
        Step(0.12f);
    }
    EXPECT_GE(different, 8) << "the hero moves from frame to frame";
}
