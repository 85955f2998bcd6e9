// A kiosk's shelves, recipes and upgrades played by finger through the real hit test, with the records they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GVar.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/Kiosks.h"
#include "market/ListItemProduct.h"
#include "market/Merchandise.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "market/PageUpgrade.h"
#include "market/Product.h"
#include "platform/Json.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "popups/Toast.h"
#include "presentation/TextLocalization.h"
#include "support/SceneFixture.h"

using namespace qv;

// Plays one kiosk through injected touches on the real scene and checks three views of each
// result: the live objects, the JSON that the kiosk describes, and the record in the store. Tests
// open the kiosk first, since its tabs, slots and rows are used only after that. Node paths of
// products and buttons are taken from a fresh dump just before the touch, because a dump is a
// snapshot and goes stale with the next action. The restart tests rebuild the scene on the same
// store, so whatever comes back must have been written there.
class ShelvesSceneTest : public test::SceneFixture {
protected:
    // Prefix for the nodes of the product page. Slot("Inven", 1) turns it into
    // ".../PageProduct/Inven/1", and the tests append "Quick" or "TrashCan" themselves. It names
    // Kiosk1, while the same kiosk is index 0 in aCKiosks and 1 in the record keys.
    static constexpr const char* kShelf = "Main/Canvas/MenuArea/Kiosk1/Pages/PageProduct/";

    // Goes through game on each call, so it finds the new kiosk after Restart has replaced the
    // scene. A pointer kept from before a restart must not be used.
    Kiosks* kiosk() { return game->aCKiosks[0]; }
    PageProduct* shelf() { return kiosk()->CPageProduct; }
    // Describes the kiosk as it is at this moment. A Json kept across a tap still shows the old
    // state, which the tests use on purpose for before and after comparisons.
    Json Dump() {
        Json j = Json::object();
        kiosk()->Describe(j);
        return j;
    }
    // Gives null for a key that was never stored, so a test can tell a missing record from an
    // empty one.
    Json Record(const std::string& key) {
        auto text = store.GetString(key);
        return text ? Json::parse(*text) : Json();
    }
    // Lists the keys in iteration order. The expected lists in the tests are not alphabetical, so
    // they also pin the order in which the members are written.
    static std::vector<std::string> Keys(const Json& j) {
        std::vector<std::string> out;
        for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
        return out;
    }
    /// The entry of the record for inventory slot `slot`, or null.
    Json Entry(int slot) {
        // The record needs a name here: the loop below refers into it, and a temporary would be
        // gone before the first entry is read.
        const Json rec = Record(GVar::KioskProductKey(1));
        for (const Json& e : rec["aCProduct"])
            if (e["nInvenIdx"] == slot) return e;
        return Json();
    }
    // An empty slot gives null. The slot must lie inside the dumped inventory, which has four
    // places at first and five after the first upgrade.
    Json InvenProduct(int slot) { return Dump()["inven"][static_cast<std::size_t>(slot)]["product"]; }
    std::string Slot(const char* row, int i) { return std::string(kShelf) + row + "/" + std::to_string(i); }
    // Works only for a slot that holds a product, since null has no path to convert. Ask again
    // after each move, merge or swap.
    std::string ProductPath(int slot) { return InvenProduct(slot)["path"].get<std::string>(); }

    /// A finger that slowly drags the node at `path` by `dy` layout units (a list scroll that
    /// barely coasts on after the release; a quick flick would carry the list to its end).
    void DragBy(const std::string& path, float dy) {
        Node* a = Find(path);
        ASSERT_NE(a, nullptr) << path;
        Rect r = a->WorldRect();
        Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
        Input& in = Engine::Get().input();
        in.InjectPointer(Input::Phase::Began, p);
        Frame();
        constexpr int kFrames = 60;
        for (int i = 1; i <= kFrames; ++i) {
            // Each position is measured from the starting point, not from the previous one, so
            // rounding does not add up and frame 60 lands exactly on dy. With dy = 120 the finger
            // moves 2 units a frame.
            in.InjectPointer(Input::Phase::Moved, p + Vec2{0, dy * static_cast<float>(i) / kFrames});
            Frame();
        }
        in.InjectPointer(Input::Phase::Ended, p + Vec2{0, dy});
        Frame();
        // Lets what is left of the coasting run out, so the next dump shows the list at rest.
        Step(1.0f);
    }
    // The arrow brings the kiosk's page into view, and the second of waiting lets the map finish
    // scrolling before the open button is tapped.
    void OpenFirstKiosk() {
        Tap("Main/Canvas/Map/Arrows/Next");
        Step(1.0f);
        Tap("Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen");
        Step(0.2f);
    }
    /// Closes every popup the way a player does, with the back key.
    void ClosePopups() {
        // One back press is given per popup, with time for its window to close before the next.
        // The bound of five ends the loop even if a popup refuses to close.
        for (int i = 0; i < 5 && game->CPopupMng->ActiveSelf(); ++i) {
            Back();
            Step(0.6f);
        }
    }
    /// Leaves the game as a player does (the app loses focus) and starts it again on the same store.
    void Restart() {
        // Losing focus makes the game save, and EndFrame completes the store's frame. Both must
        // come before the scene is cleared, while the objects that hold the state still exist.
        game->OnFocus(false);
        store.EndFrame();
        Engine::Get().scene().ClearNow();
        UserInfo::ResetInstance();
        // The fresh player needs the store before CreateScene, because the new market is built
        // from what the store holds.
        UserInfo::Instance()->SetStore(&store);
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
    }
    BigInt Gold() { return UserInfo::Instance()->ulGold(); }
    /// Kiosk 1's level-`lv` recipe price at a price multiplier of `scale` thousandths, as the table sets it.
    static BigInt RecipePrice(int lv, long long scale = 1000) { return Row(1, lv).biBuyPrice * scale / 1000; }
    // Inside the fixture this name hides the scene class of the same name, which is why a test
    // that needs the class writes qv::Text.
    static std::string Text(const BigInt& v) { return bigint::ToDecimal(v); }
};

// Buys with the quick button until the inventory is full and follows three things together: the
// price shown, the gold taken and the multiplier kept in the purchase record.
TEST_F(ShelvesSceneTest, QuickSlotPriceRisesAnEighthEachTime) {
    OpenFirstKiosk();
    ASSERT_EQ(Gold(), BigInt(5000));
    // The setter replaces the 5000 rather than adding to it. Ten base prices are ample for three
    // purchases, which cost about 1 + 1.125 + 1.265 = 3.39 of them.
    UserInfo::Instance()->ulGold(RecipePrice(1) * 10);
    BigInt gold = Gold();
    // The multiplier is truncated to thousandths: 1, 1.125, 1.265625 -> 1000, 1125, 1265.
    for (long long scale : {1000, 1125, 1265}) {
        // The expected price is worked out from the table for each multiplier, so a change in the
        // table's prices does not break the test.
        const BigInt price = RecipePrice(1, scale);
        EXPECT_EQ(Dump()["recipes"][0]["price"], Text(price));
        Tap(std::string(kShelf) + "Quick");
        gold -= price;
        EXPECT_EQ(Gold(), gold) << price;
    }
    // Three taps bought three products, yet four slots are filled: one product was on the shelf
    // without being bought.
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(InvenProduct(slot)["productId"], 41) << slot;
    // A full inventory takes nothing and charges nothing, and says why.
    ASSERT_FALSE(game->CPopupMng->CToast->node()->activeSelf());
    // The toast was checked to be hidden just before, so finding it active afterwards proves that
    // this tap raised it.
    Tap(std::string(kShelf) + "Quick");
    EXPECT_EQ(Gold(), gold);
    EXPECT_TRUE(game->CPopupMng->CToast->node()->activeSelf());
    EXPECT_EQ(game->CPopupMng->CToast->txtMsg->text(), TextLocalization::GetLocalText("Craft_Slot_Full"));

    Json purchase = Record(GVar::KioskPurchaseKey(1));
    EXPECT_EQ(Keys(purchase), (std::vector<std::string>{"fScalePrice"}));
    ASSERT_EQ(purchase["fScalePrice"].size(), 28u);
    // This is 1.125 to the third power. The record keeps the full multiplier, and the cut to
    // thousandths happens only when a price is computed. Storing the truncated value would let the
    // error grow with each purchase.
    EXPECT_NEAR(purchase["fScalePrice"][0].get<double>(), 1.423828125, 1e-6);
    Json shelfRecord = Record(GVar::KioskProductKey(1));
    EXPECT_EQ(Keys(shelfRecord), (std::vector<std::string>{"aCProduct", "nBaseLv", "nQuickSlotLv", "nProductOpenLv", "nFreeProductCnt"}));
    EXPECT_EQ(Keys(shelfRecord["aCProduct"][1]),
              (std::vector<std::string>{"bOpen", "eGiftType", "eStockType", "nSaleIdx", "nInvenIdx", "nProductID"}));
    // Entry 1 is a product from the quick button: already open, gift type 3, stock type 1 for
    // lying in the inventory. nSaleIdx is 0 although it is not on sale, so that member means
    // something only together with the stock type.
    EXPECT_EQ(shelfRecord["aCProduct"][1], Json::parse(R"({"bOpen":true,"eGiftType":3,"eStockType":1,"nSaleIdx":0,"nInvenIdx":1,"nProductID":41})"));
}

// A sale must change only what is shown and charged while it lasts. The multiplier behind the
// price and its record have to stay as they were.
TEST_F(ShelvesSceneTest, ABargainSaleHalvesTheShownQuickPriceWithoutRaisingIt) {
    OpenFirstKiosk();
    UserInfo::Instance()->ulGold(RecipePrice(1) * 10);
    Tap(std::string(kShelf) + "Quick");
    qv::Text* shown = Find(std::string(kShelf) + "Quick/Price")->text();
    // One purchase has been made, so the price now stands at the second multiplier, 1.125, or 1125
    // thousandths.
    const BigInt price = RecipePrice(1, 1125);
    const std::string full = TextLocalization::GetFormatText(price, 2), half = TextLocalization::GetFormatText(price / 2, 2);
    ASSERT_EQ(shown->text(), full);
    const std::string purchase = *store.GetString(GVar::KioskPurchaseKey(1));
    // The flag belongs to the class and not to one list row, so it is set first and SetBargainSale
    // then makes the market show it. The same pair of calls in the same order ends the sale below.
    ListItemProduct::SetBargainSaleActive(true);
    game->SetBargainSale();
    EXPECT_EQ(shown->text(), half);
    EXPECT_EQ(Dump()["recipes"][0]["price"], Text(price / 2));
    ListItemProduct::SetBargainSaleActive(false);
    game->SetBargainSale();
    EXPECT_EQ(shown->text(), full) << "starting and ending a sale leaves the recipe's price where it was";
    EXPECT_EQ(*store.GetString(GVar::KioskPurchaseKey(1)), purchase);
    BigInt gold = Gold();
    Tap(std::string(kShelf) + "Quick");
    // Had the sale moved the multiplier, this purchase would cost the 1265 price instead of the
    // 1125 one.
    EXPECT_EQ(Gold(), gold - price);
}

// Follows a product from merge to sale: two of level 1 become one of level 2, the unlock pays out,
// and another product is then put on sale, cools down, is sold and is taken back.
TEST_F(ShelvesSceneTest, MergePaysTheUnlockRewardTwiceAndSaleCoolsDown) {
    OpenFirstKiosk();
    Tap(std::string(kShelf) + "Quick");
    Tap(std::string(kShelf) + "Quick");
    BigInt gold = Gold();
    // The product from slot 0 lands on an equal one in slot 1. The result takes the target slot
    // and the source slot becomes empty.
    Drag(ProductPath(0), Slot("Inven", 1));
    // Stored at the end of the frame of the drop, while the merge still plays: a kill now keeps it.
    EXPECT_FALSE(store.dirty());
    // Three products lay in slots 0 to 2, so the merge leaves two entries. They are read before
    // any further frame runs, which shows that the record does not wait for the animation.
    EXPECT_EQ(Record(GVar::KioskProductKey(1))["aCProduct"].size(), 2u);
    EXPECT_TRUE(Entry(0).is_null());
    EXPECT_EQ(Entry(1)["nProductID"], 42);
    Step(0.5f);
    EXPECT_TRUE(InvenProduct(0).is_null());
    EXPECT_EQ(InvenProduct(1)["productId"], 42);
    EXPECT_EQ(InvenProduct(1)["lv"], 2);
    // Level 2's unlock reward in gold and gems, each paid twice.
    const BigInt reward = BigInt(Row(1, 2).OPEN_REWARD_GOLD) * 2;
    // Gold before the merge plus the doubled reward: the merge itself costs nothing.
    EXPECT_EQ(Gold(), gold + reward);
    EXPECT_EQ(UserInfo::Instance()->Income(IncomeSource::Rewards), reward) << "a new product's reward";
    EXPECT_EQ(UserInfo::Instance()->ulGem(), 2 * Row(1, 2).OPEN_REWARD_GEM);
    EXPECT_TRUE(game->CPopupMng->ActiveSelf()) << "the new product is shown";
    Json rec = Record(GVar::KioskProductKey(1));
    EXPECT_EQ(rec["nBaseLv"], 2);
    EXPECT_EQ(rec["nProductOpenLv"], 2);
    EXPECT_EQ(rec["aCProduct"].size(), 2u);
    EXPECT_EQ(Entry(1)["nProductID"], 42);
    // The popup for the new product has to be gone before the next drag, which is aimed at the
    // shelf beneath it.
    ClosePopups();

    // On sale: the product stays in its slot, faint, and its merchandise cools down for its full COOL.
    Drag(ProductPath(2), Slot("Sale", 0));
    Json sale = Dump()["sale"][0]["product"];
    ASSERT_TRUE(sale.is_object());
    EXPECT_EQ(sale["productId"], 41);
    const double cool = Row(1, 1).COOL;
    // The tolerance of 0.05 s allows for the few frames that pass between the drop and the dump.
    EXPECT_NEAR(sale["cool"].get<double>(), cool, 0.05);
    EXPECT_TRUE(InvenProduct(2)["onSale"].get<bool>());
    // In the record stock type 0 means on sale and 1 means in the inventory only, as the entry
    // after the sale ends confirms.
    EXPECT_EQ(Entry(2)["eStockType"], 0);
    EXPECT_EQ(Entry(2)["nSaleIdx"], 0);
    // Each attempt gets its own result object, so a value left over from one purchase cannot be
    // mistaken for the outcome of another.
    ResultHeroLvUp early;
    game->HeroBuyProduct(0, early);
    EXPECT_EQ(early.nLvUp, 0) << "nothing sells while cooling down";
    Step(static_cast<float>(cool / 2));
    EXPECT_NEAR(Dump()["sale"][0]["product"]["cool"].get<double>(), cool / 2, 0.05);
    // The kiosk counts as open only when something can be sold. Its single merchandise is still
    // cooling down here, so the answer turns true only once the rest of the time has passed.
    EXPECT_FALSE(kiosk()->OpenKiosks());
    // The extra 0.1 s carries the clock past the end of the cooldown, so rounding in the frame
    // steps cannot leave a sliver of it.
    Step(static_cast<float>(cool / 2) + 0.1f);
    EXPECT_EQ(Dump()["sale"][0]["product"]["cool"].get<double>(), 0.0);
    EXPECT_TRUE(kiosk()->OpenKiosks());

    gold = Gold();
    ResultHeroLvUp sold;
    game->HeroBuyProduct(0, sold);
    EXPECT_EQ(sold.nLvUp, 1);
    EXPECT_EQ(sold.ulSellingPrice, Row(1, 1).biSellPrice);
    EXPECT_EQ(Gold(), gold + Row(1, 1).biSellPrice);
    EXPECT_NEAR(Dump()["sale"][0]["product"]["cool"].get<double>(), cool, 0.05) << "a sale restarts the cooldown";

    // A tap on the merchandise takes it off sale.
    Tap(Dump()["sale"][0]["product"]["path"].get<std::string>());
    Step(0.6f);
    EXPECT_TRUE(Dump()["sale"][0]["product"].is_null());
    EXPECT_FALSE(InvenProduct(2)["onSale"].get<bool>());
    EXPECT_EQ(Entry(2)["eStockType"], 1);
}

// Covers each way a drop can end other than on sale: refused with the product sliding back, moved
// to a free slot, merged, swapped with a different product, or thrown away.
TEST_F(ShelvesSceneTest, RefusedDropsSlideBackAndSwapAndTrashMoveProducts) {
    OpenFirstKiosk();
    Tap(std::string(kShelf) + "Quick");
    // A wrapped gift: bought from the recipe list, it waits 5 s once the shelf is shown again.
    Tap("Main/Canvas/MenuArea/Kiosk1/Tabs/Purchase");
    Tap(Dump()["recipes"][0]["buyPath"].get<std::string>());
    Tap("Main/Canvas/MenuArea/Kiosk1/Tabs/Product");
    ASSERT_FALSE(InvenProduct(2)["open"].get<bool>());
    EXPECT_EQ(InvenProduct(2)["gift"], "paid");
    // The whole record is kept as text, so a refused drop that changed any member would be
    // noticed, not just one that moved the product.
    const std::string before = Record(GVar::KioskProductKey(1)).dump();

    struct Refusal {
        const char* name;
        std::string target;
    };
    // The shelf starts with two sale slots and four inventory slots, so the indexes 2 and 4 are
    // the first locked ones of their rows.
    const Refusal refusals[] = {
        {"locked sale slot", Slot("Sale", 2)},
        {"locked inventory slot", Slot("Inven", 4)},
        {"its own slot", Slot("Inven", 0)},
        {"an unopened gift", Slot("Inven", 2)},
    };
    for (const Refusal& r : refusals) {
        // All four rounds have to fit into the 5 s that the gift stays wrapped. Were it to open
        // earlier, the last case would no longer be a refusal and the record would differ from the
        // saved text.
        Drag(ProductPath(0), r.target);
        Step(0.3f);
        EXPECT_EQ(InvenProduct(0)["productId"], 41) << r.name;
        Vec2 at = Find(ProductPath(0))->WorldPosition(), slot = Find(Slot("Inven", 0))->WorldPosition();
        // Compares the product with its own slot after 0.3 s of sliding, to within half a layout
        // unit.
        EXPECT_NEAR(at.x, slot.x, 0.5f) << r.name;
        EXPECT_NEAR(at.y, slot.y, 0.5f) << r.name;
        EXPECT_EQ(Record(GVar::KioskProductKey(1)).dump(), before) << r.name;
    }
    Step(5.0f);
    EXPECT_TRUE(InvenProduct(2)["open"].get<bool>()) << "the gift opened by itself";
    EXPECT_TRUE(Entry(2)["bOpen"].get<bool>());

    // Moving to an empty slot, then swapping two different products.
    Drag(ProductPath(2), Slot("Inven", 3));
    EXPECT_TRUE(InvenProduct(2).is_null());
    // The gift type travels with the product: the bought gift keeps its 1 in the new slot, where a
    // quick product would have 3.
    EXPECT_EQ(Entry(3)["eGiftType"], 1);
    UserInfo::Instance()->ulGold(BigInt(100000));
    // Slots 0, 1 and 3 are taken, so the new product goes into the gap at slot 2, where the next
    // drag expects it.
    Tap(std::string(kShelf) + "Quick");
    Drag(ProductPath(1), Slot("Inven", 2));  // level 1 + level 1: a merge into level 2 in slot 2
    Step(0.5f);
    ClosePopups();
    ASSERT_EQ(InvenProduct(2)["productId"], 42);
    // Product 42 is dropped on product 41. Different products cannot merge, so they change places,
    // in the scene and in the record alike.
    Drag(ProductPath(2), Slot("Inven", 0));
    Step(0.3f);
    EXPECT_EQ(InvenProduct(0)["productId"], 42);
    EXPECT_EQ(InvenProduct(2)["productId"], 41);
    EXPECT_EQ(Entry(0)["nProductID"], 42);
    EXPECT_EQ(Entry(2)["nProductID"], 41);

    BigInt gold = Gold();
    Drag(ProductPath(0), std::string(kShelf) + "TrashCan");
    EXPECT_TRUE(InvenProduct(0).is_null());
    EXPECT_TRUE(Entry(0).is_null());
    EXPECT_EQ(Gold(), gold) << "the trash refunds nothing";
}

// Buys all seven upgrades once, in row order, and then checks the effect of each on the shelf, the
// recipe prices or the products, as well as the stored levels and values.
TEST_F(ShelvesSceneTest, EachKioskUpgradeTakesEffectAndIsStored) {
    OpenFirstKiosk();
    Tap(std::string(kShelf) + "Quick");
    // Puts a product on sale beforehand, so that the level bonus can be checked on the merchandise
    // as well as in the inventory.
    Drag(ProductPath(0), Slot("Sale", 0));
    // Each row's base price × the kiosk's level-1 sell price.
    BigInt prices[7], all;
    for (int k = 0; k < 7; ++k) all += prices[k] = GVar::Instance()->GetUpgradeData(k)->biBuyPrice * Row(1, 1).biSellPrice;
    // Twice the total keeps gold from deciding the result: each row stays affordable whatever was
    // bought before it.
    UserInfo::Instance()->ulGold(all * 2);
    Tap("Main/Canvas/MenuArea/Kiosk1/Tabs/Upgrade");
    for (int k = 0; k < 7; ++k) {
        Json row = Dump()["upgrades"][static_cast<std::size_t>(k)];
        // Rows below the list's window are reached by scrolling it, as a finger does.
        for (int tries = 0; tries < 4 && row["buyPath"].is_null(); ++tries) {
            DragBy("Main/Canvas/MenuArea/Kiosk1/Pages/PageUpgrade/Scroll/Viewport", 120);
            // The row has to be dumped again after the scroll, since the old copy would keep its
            // null buyPath for good.
            row = Dump()["upgrades"][static_cast<std::size_t>(k)];
        }
        ASSERT_TRUE(row["buyPath"].is_string()) << k;
        EXPECT_EQ(row["price"], Text(prices[k])) << k;
        BigInt gold = Gold();
        Tap(row["buyPath"].get<std::string>());
        EXPECT_EQ(Gold(), gold - prices[k]) << k;
    }
    // Four places plus the upgrade's one. The sale row grows the same way, from two to three.
    EXPECT_EQ(shelf()->nInvenMaxCnt, 5);
    EXPECT_EQ(shelf()->nSaleMaxCnt, 3);
    EXPECT_EQ(kiosk()->CPagePurchase->aCListItemProduct[0]->nDiscount, 2);
    EXPECT_EQ(shelf()->nDiscountTime, 3);
    EXPECT_EQ(shelf()->nSellingPriceRise, 5);
    EXPECT_EQ(shelf()->nLevel, 1);
    // Product 41 is level 1 by itself, and the upgrade's bonus of 1 is added to make 2. The
    // product id does not change.
    EXPECT_EQ(InvenProduct(0)["lv"], 2) << "the level bonus shows on the products";
    EXPECT_EQ(Dump()["sale"][0]["product"]["lv"], 2);
    EXPECT_EQ(shelf()->nFreeProductMaxCnt, 3);
    EXPECT_EQ(Dump()["inven"].size(), 5u);
    EXPECT_EQ(Dump()["sale"].size(), 3u);
    // The equality below holds only for small inflation, so the table value is checked first. If
    // the table changes, the test stops here with a clear cause.
    ASSERT_LT(GVar::Instance()->GetUpgradeData(2)->INFLATION, 2.0f);
    EXPECT_EQ(Dump()["upgrades"][2]["price"], Text(prices[2])) << "below an inflation of 2 the second purchase costs the same";
    Json rec = Record(GVar::KioskUpgradeKey(1));
    // Levels and values are kept side by side by row. The values match the members checked above,
    // such as 2 for the discount and 5 for the price rise. The odd spelling of the second key is
    // part of the stored format: renaming it would orphan existing records.
    EXPECT_EQ(rec, Json::parse(R"({"nUpgradeLv":[1,1,1,1,1,1,1],"nUpgraeValue":[1,1,2,3,5,1,1]})"));
    EXPECT_EQ(UserInfo::Instance()->GetStatistics(Statistics::Upgrade), BigInt(7));
}

// Proves that the coordinates in the dump are good enough to steer by: a drag that starts on a
// row's dumped centre and covers one row's height must move the list by exactly one row.
TEST_F(ShelvesSceneTest, AFingerAtARowsDumpedPlaceCarriesTheListRowByRowBothWays) {
    OpenFirstKiosk();
    for (const char* tab : {"Upgrade", "Purchase"}) {
        Tap(std::string("Main/Canvas/MenuArea/Kiosk1/Tabs/") + tab);
        Step(0.5f);
        const char* member = std::string(tab) == "Upgrade" ? "upgrades" : "recipes";
        // A row has a buyPath only while its button can be reached in the window. The indexes are
        // collected in rising order, so front and back are the rows at the two edges.
        auto shown = [&] {
            std::vector<int> in;
            const Json rows = Dump()[member];
            for (std::size_t i = 0; i < rows.size(); ++i)
                if (rows[i]["buyPath"].is_string()) in.push_back(static_cast<int>(i));
            return in;
        };
        const std::size_t count = Dump()[member].size();
        ASSERT_EQ(shown().front(), 0) << tab;
        // Down to the last row and back to the first: a drag of one row's pitch from the place the dump
        // gives the row at the edge, resting before the finger lifts, brings in exactly the next row.
        for (int way : {1, -1}) {
            for (std::size_t step = 0; step < count; ++step) {
                const std::vector<int> before = shown();
                // Stops as soon as the edge row is the last one going down, or row 0 going back.
                // The step limit alone would also end the loop, but then the check after it would
                // fail.
                if ((way > 0 ? before.back() : before.front()) == (way > 0 ? static_cast<int>(count) - 1 : 0)) break;
                const Json rows = Dump()[member];
                const Json& edge = rows[static_cast<std::size_t>(way > 0 ? before.back() : before.front())];
                ASSERT_TRUE(edge.contains("x") && edge.contains("y")) << tab;
                // The centres of the rows in sight lie a row apart, less where the window cuts one.
                float pitch = 0, above = 0;
                for (const Json& r : rows) {
                    if (!r.contains("y")) continue;
                    // Takes the largest gap between neighbouring centres. With centres at 900, 780
                    // and 680, the last row being cut by the window, the gaps are 120 and 100 and
                    // the pitch is 120. Zero in above stands for no row seen yet.
                    if (above != 0) pitch = std::max(pitch, above - r["y"].get<float>());
                    above = r["y"].get<float>();
                }
                ASSERT_GT(pitch, 50.0f) << tab << ": later rows lie lower";
                // Later rows have a smaller y, so an upward drag (positive) brings them in and a
                // downward one brings back the earlier rows.
                pitch *= static_cast<float>(way);
                const Vec2 p{edge["x"].get<float>(), edge["y"].get<float>()};
                Input& in = Engine::Get().input();
                in.InjectPointer(Input::Phase::Began, p);
                Frame();
                for (int i = 1; i <= 30; ++i) {
                    in.InjectPointer(Input::Phase::Moved, p + Vec2{0, pitch * static_cast<float>(i) / 30});
                    Frame();
                }
                Step(0.5f);  // the finger rests before it lifts: the list stays where it was left
                in.InjectPointer(Input::Phase::Ended, p + Vec2{0, pitch});
                Frame();
                Step(1.0f);
                const std::vector<int> after = shown();
                ASSERT_FALSE(after.empty()) << tab;
                // exactly the next row comes in (the other edge may stay where the list ends)
                if (way > 0)
                    EXPECT_EQ(after.back(), before.back() + 1) << tab << " after row " << before.back();
                else
                    EXPECT_EQ(after.front(), before.front() - 1) << tab << " before row " << before.front();
            }
            // Confirms that the loop ended because the edge was reached, not because it ran out of
            // steps.
            EXPECT_EQ(way > 0 ? shown().back() : shown().front(), way > 0 ? static_cast<int>(count) - 1 : 0) << tab;
        }
    }
}

// Compares the dumps from before and after a restart, with two products, one on sale, and one
// upgrade bought.
TEST_F(ShelvesSceneTest, ARestartBringsShelvesRecipesAndUpgradesBack) {
    OpenFirstKiosk();
    Tap(std::string(kShelf) + "Quick");
    Tap(std::string(kShelf) + "Quick");
    Drag(ProductPath(1), Slot("Sale", 1));
    UserInfo::Instance()->ulGold(GVar::Instance()->GetUpgradeData(0)->biBuyPrice * Row(1, 1).biSellPrice * 2);
    Tap("Main/Canvas/MenuArea/Kiosk1/Tabs/Upgrade");
    Tap(Dump()["upgrades"][0]["buyPath"].get<std::string>());
    Json before = Dump();
    store.EndFrame();

    Restart();
    // Taken before any frame runs, so the cooldown is still at its full length. Cooldowns are not
    // carried over.
    const Json fresh = Dump();
    EXPECT_NEAR(fresh["sale"][1]["product"]["cool"].get<double>(), Row(1, 1).COOL, 0.05) << "a reload starts a full cooldown";
    // Back on the kiosk's upgrade page, where the first run left it.
    Tap("Main/Canvas/Map/Arrows/Next");
    Step(1.0f);
    Tap("Main/Canvas/MenuArea/Kiosk1/Tabs/Upgrade");
    Json after = Dump();
    // Only members that must survive are compared. The sale row is left out, as its running
    // cooldown differs between the two dumps.
    for (const char* member : {"open", "baseLv", "quickSlotLv", "productOpenLv", "freeProducts", "upgrades"})
        EXPECT_EQ(after[member], before[member]) << member;
    // The fifth place comes from the upgrade bought before the restart, so it shows that the
    // upgrade is applied again and not merely listed.
    ASSERT_EQ(after["inven"].size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Json& a = after["inven"][i]["product"];
        const Json& b = before["inven"][i]["product"];
        EXPECT_EQ(a.is_null(), b.is_null()) << i;
        if (a.is_object()) {
            EXPECT_EQ(a["productId"], b["productId"]) << i;
            EXPECT_EQ(a["onSale"], b["onSale"]) << i;
        }
    }
    EXPECT_EQ(after["sale"][1]["product"]["productId"], 41);
    // Two quick purchases were made, so the third multiplier applies. It is computed again from
    // the stored one.
    EXPECT_EQ(after["recipes"][0]["price"], Text(RecipePrice(1, 1265)));
}

TEST_F(ShelvesSceneTest, DamagedShelfEntriesAreSkippedWithoutTouchingOtherRecords) {
    OpenFirstKiosk();
    Tap(std::string(kShelf) + "Quick");
    // Four entries with one sound: the second names an inventory slot that does not exist, the
    // third an unknown product, the fourth a sale slot that does not exist. The base level is
    // negative as well.
    store.SetString(GVar::KioskProductKey(1),
                    R"({"aCProduct":[{"bOpen":true,"eGiftType":3,"eStockType":1,"nSaleIdx":0,"nInvenIdx":0,"nProductID":41},)"
                    R"({"bOpen":true,"eGiftType":3,"eStockType":1,"nSaleIdx":0,"nInvenIdx":40,"nProductID":41},)"
                    R"({"bOpen":true,"eGiftType":3,"eStockType":1,"nSaleIdx":0,"nInvenIdx":1,"nProductID":999},)"
                    R"({"bOpen":true,"eGiftType":3,"eStockType":0,"nSaleIdx":9,"nInvenIdx":2,"nProductID":42}],)"
                    R"("nBaseLv":-3,"nQuickSlotLv":1,"nProductOpenLv":1,"nFreeProductCnt":0})");
    const std::string purchase = *store.GetString(GVar::KioskPurchaseKey(1));
    store.EndFrame();
    // Forgets earlier messages, so the final check counts only what the restart reports.
    logLines.clear();
    Restart();
    Json d = Dump();
    EXPECT_EQ(d["inven"][0]["product"]["productId"], 41);
    EXPECT_TRUE(d["inven"][1]["product"].is_null());
    // A wrong sale slot costs the product only its place on sale. The product itself stays in its
    // inventory slot, unlike the entries with a bad slot or id, which are dropped whole.
    EXPECT_EQ(d["inven"][2]["product"]["productId"], 42);
    EXPECT_FALSE(d["inven"][2]["product"]["onSale"].get<bool>());
    // The stored -3 is replaced by 1, the lowest level, and the rest of the record is still used.
    EXPECT_EQ(d["baseLv"], 1);
    EXPECT_EQ(*store.GetString(GVar::KioskPurchaseKey(1)), purchase);
    EXPECT_FALSE(logLines.empty());
}
