// A market scene with an empty street that the test fills with heroes, and helpers to drive them by finger.
#pragma once
#include <algorithm>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "market/Kiosks.h"
#include "market/PageProduct.h"
#include "platform/Json.h"
#include "support/SceneFixture.h"

namespace qv::test {

class HeroFixture : public test::SceneFixture {
protected:
    static constexpr const char* kShelf = "Main/Canvas/MenuArea/Kiosk1/Pages/PageProduct/";

    void SetUp() override {
        SceneFixture::SetUp();
        mng = game->CHeroMng;
        ASSERT_NE(mng, nullptr);
        // The test decides who arrives: clear the street and stop the arrivals.
        Frame();
        StopArrivals();
        for (Hero* h : std::vector<Hero*>(mng->heroes())) {
            mng->Forget(h);
            h->node()->Destroy();
        }
        Frame();
    }
    void StopArrivals() { mng->fSpawnTime = 1e9f; }
    Hero* Spawn() {
        Hero* h = mng->SpawnHero();
        StopArrivals();
        return h;
    }
    /// Steps until `done` holds or `seconds` have passed; true when it held.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    bool Alive(int id) {
        for (Hero* h : mng->heroes())
            if (h->nId == id) return true;
        return false;
    }
    /// Opens the weapon smith and puts one level-1 sword on sale, ready to sell.
    void OpenKioskWithGoods() {
        Tap("Main/Canvas/Map/Arrows/Next");
        Step(1.0f);
        Tap("Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen");
        Step(0.2f);
        Tap(std::string(kShelf) + "Quick");
        Json kiosk = Json::object();
        game->aCKiosks[0]->Describe(kiosk);
        std::string product = kiosk["inven"][0]["product"]["path"].get<std::string>();
        Drag(product, std::string(kShelf) + "Sale/0");
        Step(ReadyAfter(1));
        ASSERT_TRUE(game->aCKiosks[0]->OpenKiosks());
        // Back to the entrance, where heroes arrive.
        Tap("Main/Canvas/Map/Arrows/Prev");
        Step(1.0f);
        StopArrivals();
    }
    /// Opens all six kiosks at once and puts one level-1 product of each on sale, ready to sell.
    void OpenAllKiosksWithGoods() {
        for (Kiosks* k : game->aCKiosks) {
            game->OpenKiosk();
            ASSERT_TRUE(k && k->CPageProduct && !k->aCProductData.empty());
            k->bOpen(true);
            PageProduct* shelf = k->CPageProduct;
            ASSERT_TRUE(shelf->PurchaseProduct(*k->aCProductData[0], true));
            shelf->CSelectedProduct = shelf->aCInven[0];
            shelf->SelectedProductToSale(k->node()->Find("Pages/PageProduct/Sale/0"));
            shelf->CSelectedProduct = nullptr;
        }
        float ready = 0;
        for (int kiosk = 1; kiosk <= 6; ++kiosk) ready = std::max(ready, ReadyAfter(kiosk));
        Step(ready);
        for (Kiosks* k : game->aCKiosks) ASSERT_TRUE(k->OpenKiosks()) << k->nKioskID;
        StopArrivals();
    }
    /// One frame of `step` seconds (the fixture's own frames are 1/60 s).
    void FrameAt(float step) {
        Engine::Get().Frame(step);
        store.EndFrame();
    }
    BigInt Gold() { return UserInfo::Instance()->ulGold(); }
    BigInt Trophy(TrophyType t) { return UserInfo::Instance()->CMyTrophy()[static_cast<std::size_t>(t)].ulValue; }
    BigInt Stat(Statistics s) { return UserInfo::Instance()->GetStatistics(s); }
    Json StoredRecord(const char* key) {
        auto text = store.GetString(key);
        return text ? Json::parse(*text) : Json();
    }
    /// Presses on the hero and moves the finger through `points` (screen layout units), then lets go.
    void Press(Hero* h) {
        Rect r = h->rtfMy();
        Engine::Get().input().InjectPointer(Input::Phase::Began, {r.x + r.w / 2, r.y + r.h / 2});
        Frame();
    }
    void MoveTo(Vec2 p) {
        Engine::Get().input().InjectPointer(Input::Phase::Moved, p);
        Frame();
    }
    void Release(Vec2 p) {
        Engine::Get().input().InjectPointer(Input::Phase::Ended, p);
        Frame();
    }
    /// Sends the hero out of the dungeon with `gold` and lets the exit queue release it.
    void ComeHome(Hero* h, BigInt gold) {
        h->DungeonExit(gold);
        ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::WALK && h->node()->activeSelf(); }, 2.0f));
    }

    HeroMng* mng = nullptr;
};

}  // namespace qv::test
