// Every label of the street, the dungeon, the menus and the popups holds the longest value it can show, in
// English and Korean, measured with the game's fonts as the renderer lays them out: on one line where its
// rectangle has room for one line only, and never over another label. The screens go to $QV_LABEL_SHOTS
// (else a temporary folder) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/GVar.h"
#include "game/TableData.h"
#include "game/Title.h"
#include "heroes/DungeonMng.h"
#include "heroes/HeroFixture.h"
#include "heroes/ListItemDungeon.h"
#include "market/EffBuy.h"
#include "market/InfoCenter.h"
#include "market/KioskView.h"
#include "market/Kiosks.h"
#include "market/ListItemLvUpgrade.h"
#include "market/ListItemProduct.h"
#include "market/ListItemUpgrade.h"
#include "market/MapScroll.h"
#include "market/Merchandise.h"
#include "market/PageEntrance.h"
#include "market/PageProduct.h"
#include "market/PagePromotion.h"
#include "market/PagePurchase.h"
#include "market/PageReview.h"
#include "market/PageStatistics.h"
#include "market/PageStorageInfo.h"
#include "market/PageStorageYard.h"
#include "market/PageUpgrade.h"
#include "market/Product.h"
#include "market/QuickProduct.h"
#include "market/ReplyNode.h"
#include "market/StorageYardMng.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Text.h"
#include "popups/AlarmMessage.h"
#include "popups/EmployeeNode.h"
#include "popups/ListItemTrophy.h"
#include "popups/PopupCostume.h"
#include "popups/PopupEmployee.h"
#include "popups/ListItemAchievement.h"
#include "popups/PopupAchievement.h"
#include "popups/PopupLands.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupManager.h"
#include "popups/PopupMsgBox.h"
#include "popups/PopupNewProduct.h"
#include "popups/PopupOfflineEarn.h"
#include "popups/PopupTrophy.h"
#include "popups/Toast.h"
#include "presentation/NumberFormat.h"
#include "presentation/TextLocalization.h"
#include "platform/Clock.h"
#include "services/CloudSaveData.h"
#include "services/FirebaseManager.h"
#include "services/GameService.h"

namespace qv::test {
namespace {

/// Pixels per layout unit of a 450-wide phone window, the reference screen and a tablet matched by height.
constexpr float kScales[] = {0.625f, 1.0f, 1.6f};

/// The smallest share of its size a text may shrink to when it fits its label that way.
constexpr float kLegible = 0.75f;

std::filesystem::path ShotDir() {
    const char* env = std::getenv("QV_LABEL_SHOTS");
    std::filesystem::path dir = env && *env ? env : std::filesystem::temp_directory_path() / "qv_label_shots";
    std::filesystem::create_directories(dir);
    return dir;
}

struct Laid {
    TextLines lines;
    int px = 0;            ///< the size asked for
    int usedPx = 0;        ///< the size drawn, after a shrink to fit
    int outlinePx = 0;
    bool oneLine = false;  ///< the rectangle has room for a single line of the label's size
    bool ok = false;
};

/// `s` laid out in the label's rectangle as the renderer draws it at `unitPx` pixels per layout unit.
Laid LayOut(const Text& t, const std::string& s, float unitPx) {
    Laid l;
    Vec2 size = t.node()->size();
    int px = l.px = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * unitPx)));
    l.outlinePx = t.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(t.outlineWidth * unitPx))) : 0;
    int wrapPx = t.wrap ? std::max(0, static_cast<int>(std::floor(size.x * unitPx))) : 0;
    int used = px;
    TextLines nominal;
    if (!LayoutToFit(t.font, s, px, wrapPx, t.lineSpacing, false, 0, 0, nominal, used)) return l;
    l.ok = LayoutToFit(t.font, s, px, wrapPx, t.lineSpacing, t.bestFit, size.x * unitPx - 2.0f * static_cast<float>(l.outlinePx),
                       size.y * unitPx, l.lines, used);
    l.usedPx = used;
    // A label that shrinks its text to fit has room for the lines of the size it draws at.
    l.oneLine = size.y * unitPx < 2.0f * static_cast<float>((t.bestFit && l.ok ? l.lines : nominal).lineSkip);
    return l;
}

/// Why `s` does not fit the label, or "" when it does at every scale.
std::string Misfit(const Text& t, const std::string& s) {
    Vec2 size = t.node()->size();
    for (float scale : kScales) {
        Laid l = LayOut(t, s, scale);
        if (!l.ok) return "has no font";
        const std::string at = " at " + std::to_string(scale).substr(0, 5) + " px/unit";
        // A label may shrink its text to fit, but not below what a phone screen shows legibly.
        if (static_cast<float>(l.usedPx) < kLegible * static_cast<float>(l.px))
            return "shrinks to " + std::to_string(l.usedPx) + " px of " + std::to_string(l.px) + at;
        if (l.oneLine && l.lines.lines.size() > 1)
            return "takes " + std::to_string(l.lines.lines.size()) + " lines in a one-line label" + at;
        float w = static_cast<float>(l.lines.maxWidth + 2 * l.outlinePx);
        if (w > size.x * scale + 0.5f)
            return "is " + std::to_string(static_cast<int>(w)) + " px wide in " + std::to_string(static_cast<int>(size.x * scale)) + at;
        if (!l.oneLine && static_cast<float>(l.lines.height()) > size.y * scale + 0.5f)
            return "is " + std::to_string(l.lines.height()) + " px tall in " + std::to_string(static_cast<int>(size.y * scale)) + at;
    }
    return "";
}

/// Width of `s` on one line at the reference scale, in layout units.
float WidthAt1(const Text& t, const std::string& s) {
    TextLines lines;
    int used = 0;
    if (!LayoutToFit(t.font, s, t.fontSize, 0, t.lineSpacing, false, 0, 0, lines, used)) return 0;
    return static_cast<float>(lines.maxWidth);
}

/// How hard `s` is to show: the more a label shrinks it, the harder; then the wider, the harder.
std::pair<int, float> Strain(const Text& t, const std::string& s) {
    return {-LayOut(t, s, 1.0f).usedPx, WidthAt1(t, s)};
}

/// The box the label's letters and outline take, in its layer's layout units.
Rect InkBox(const Text& t) {
    Laid l = LayOut(t, t.text(), 1.0f);
    Rect r = t.node()->WorldRect();
    float w = static_cast<float>(l.lines.maxWidth), h = static_cast<float>(l.lines.height());
    auto ai = static_cast<int>(t.align);
    int ah = ai % 3, av = ai / 3;
    float x = ah == 0 ? r.x : (ah == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w);
    float y = av == 0 ? r.y + r.h - h : (av == 1 ? r.y + (r.h - h) * 0.5f : r.y);
    float o = static_cast<float>(l.outlinePx);
    return {x - o, y, w + 2 * o, h};
}

void ShownTexts(Node* n, std::vector<Text*>& out, const Node* skip = nullptr) {
    if (!n || n == skip || !n->activeInHierarchy() || n->destroyed()) return;
    if (Text* t = n->text(); t && t->enabled() && !t->text().empty()) out.push_back(t);
    for (const auto& child : n->children()) ShownTexts(child.get(), out, skip);
}

/// Every big amount's longest form: three figures and two decimals before each unit letter (and the
/// four figures of 1000 before the first unit). Past the last unit the figure would grow, but no amount
/// of the game comes near 10^57: the last land's goal is 8 × 10^18.
std::vector<BigInt> LongestBigAmounts() {
    std::vector<BigInt> out{BigInt(1000)};
    for (unsigned k = 1; k < 20; ++k) out.push_back(BigInt(999994) * bigint::PowerOfTen(3 * k - 3));
    return out;
}

std::vector<std::string> BigForms() {
    std::vector<std::string> out;
    for (const BigInt& n : LongestBigAmounts()) out.push_back(NumberFormat::FormatBig(n));
    return out;
}

/// A run of `n` of the label's widest digit.
std::string Figures(const Text& t, int n) {
    char widest = '9';
    for (char d = '0'; d <= '9'; ++d)
        if (WidthAt1(t, std::string(1, d)) > WidthAt1(t, std::string(1, widest))) widest = d;
    return std::string(static_cast<std::size_t>(n), widest);
}

std::vector<std::string> Localized(const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(TextLocalization::GetLocalText(k));
    return out;
}

std::vector<std::string> KeysStartingWith(const std::string& prefix) {
    TextLocalization::ReLoadLanguageData();
    std::vector<std::string> out;
    for (auto it = TextLocalization::localizationTextJson.begin(); it != TextLocalization::localizationTextJson.end(); ++it)
        if (it.key().rfind(prefix, 0) == 0) out.push_back(it.key());
    return out;
}

std::vector<std::string> HeroNames() {
    TextLocalization::ReLoadLanguageData();
    std::vector<std::string> out;
    for (auto it = TextLocalization::localizationNameJson.begin(); it != TextLocalization::localizationNameJson.end(); ++it)
        out.push_back(TextLocalization::GetLocalName(it.key()));
    return out;
}

class LongestLabelsTest : public HeroFixture, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void BeforeStartUp() override { TextLocalization::SetDeviceLanguageOverride(Korean() ? 1 : 0); }
    void SetUp() override {
        HeroFixture::SetUp();
        ASSERT_EQ(TextLocalization::GetCurLanguage(), Korean() ? TextLocalization::LANGUAGE_CODE::KR : TextLocalization::LANGUAGE_CODE::EN);
        Step(10.5f);  // the welcome alarm leaves
    }
    bool Korean() const { return std::string(GetParam()) == "ko"; }

    /// Every candidate must fit the label. Returns the hardest to show (the most shrunk, else the widest at
    /// the reference scale) and leaves the label as it was, for the game to fill it the way it does.
    std::string Longest(Text* t, const std::vector<std::string>& candidates) {
        if (!t || candidates.empty()) {
            ADD_FAILURE() << (t ? t->node()->Path() : "a label") << " has nothing to show";
            return "";
        }
        std::string hardest = candidates.front();
        int misfits = 0;
        for (const auto& s : candidates) {
            std::string why = Misfit(*t, s);
            if (!why.empty() && ++misfits <= 3) ADD_FAILURE() << t->node()->Path() << ": \"" << s << "\" " << why;
            if (Strain(*t, s) > Strain(*t, hardest)) hardest = s;
        }
        return hardest;
    }
    /// The same, leaving the hardest candidate in the label.
    void Fill(Text* t, const std::vector<std::string>& candidates) {
        std::string hardest = Longest(t, candidates);
        if (t) t->SetText(hardest);
    }
    /// Every shown label under `root` (but `skip`) fits with what it shows now, and no two of them overlap.
    void Fits(Node* root, const Node* skip = nullptr) {
        ASSERT_NE(root, nullptr);
        std::vector<Text*> texts;
        ShownTexts(root, texts, skip);
        for (Text* t : texts) {
            std::string why = Misfit(*t, t->text());
            EXPECT_EQ(why, "") << t->node()->Path() << ": \"" << t->text() << "\"";
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Rect a = InkBox(*texts[i]);
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                Rect b = InkBox(*texts[j]);
                float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
                float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                EXPECT_FALSE(w > 1 && h > 1) << texts[i]->node()->Path() << " \"" << texts[i]->text() << "\" overlaps "
                                             << texts[j]->node()->Path() << " \"" << texts[j]->text() << "\"";
            }
        }
    }
    void Fits(const std::string& path) { Fits(Find(path)); }
    /// The front-most popup of that template name, after its opening animation.
    Node* Popup(const std::string& name) {
        Step(0.8f);
        Node* n = Find("Popup/Canvas/" + name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    void CloseAll() {
        for (int i = 0; i < 8 && game->CPopupMng->ActiveSelf(); ++i) {
            Back();
            Step(0.6f);
        }
    }
    /// The map on page `page` (0 the info center, then the kiosks, the storage yard and the dungeon).
    void ShowPage(std::int32_t page) {
        game->CMapScroll->MovedKiosk(page);
        Step(1.0f);
    }
    std::vector<std::string> Keys(const std::string& prefix, int from, int to, const std::string& suffix = "") {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i) out.push_back(TextLocalization::GetLocalText(prefix + std::to_string(i) + suffix));
        return out;
    }
    std::vector<std::string> ProductNames() {
        std::vector<std::string> out;
        for (const ProductData& row : GVar::Instance()->productDatas) out.push_back(TextLocalization::GetLocalText(row.NAME_TAG));
        return out;
    }
    void Take(const std::string& what) {
        std::filesystem::path png = ShotDir() / (what + "_" + GetParam() + ".png");
        EXPECT_TRUE(Shot(png.string())) << png;
    }
};

TEST_P(LongestLabelsTest, TheStreetWithTheLongestNamesLevelsAndGold) {
    OpenAllKiosksWithGoods();
    Step(10.5f);  // the kiosks' alarms leave
    std::vector<std::string> names = HeroNames();
    ASSERT_GE(names.size(), 120u);
    // A new hero starts at level 21 at most, a party member adds 10, it buys at most level 35 at each of
    // the six kiosks, and every feed doubles it: four figures.
    std::vector<Hero*> heroes;
    for (int i = 0; i < 3; ++i) {
        Hero* h = Spawn();
        h->v3AnchoredPos({140.0f + 190.0f * static_cast<float>(i), -20.0f});
        h->SetOrder(mng->GetOrder(h->WorldPos()));
        heroes.push_back(h);
    }
    std::vector<std::string> levels;
    for (int n = 1; n <= 4; ++n) levels.push_back(Figures(*heroes[0]->txtLv, n));
    // Each hero shows the widest name and level; the second comes home carrying the widest amount.
    for (Hero* h : heroes) {
        h->textName->SetText(Longest(h->textName, names));
        h->nLv = std::stoi(Longest(h->txtLv, levels));
        h->SetUILvText();
    }
    Hero* rich = heroes[1];
    const std::vector<BigInt> amounts = LongestBigAmounts();
    const std::vector<std::string> forms = BigForms();
    std::string widest = Longest(rich->txtGoldValue, forms);
    BigInt gold = amounts[static_cast<std::size_t>(std::find(forms.begin(), forms.end(), widest) - forms.begin())];
    ComeHome(rich, gold);
    rich->v3AnchoredPos({360, -20});
    rich->SetDirection(true);
    ASSERT_EQ(rich->txtGoldValue->text(), widest);
    // The third shows the floating gain of a sale.
    if (heroes[2]->CEffBuy) heroes[2]->CEffBuy->SetActiveGold(gold);
    Step(0.3f);
    // The gain floats up over the hero and fades: it may pass over the hero's own labels.
    ASSERT_NE(heroes[2]->CEffBuy, nullptr);
    Fits(heroes[2]->CEffBuy->node());
    Longest(heroes[2]->CEffBuy->txtValue, forms);
    for (Hero* h : heroes) Fits(h->node(), h->CEffBuy ? h->CEffBuy->node() : nullptr);

    // The top bar with the widest gold and seven figures of gems (a gold box every three minutes of
    // play for twenty years), then with the most gems there can be: added to, they stop at 2^64 - 1.
    UserInfo* user = UserInfo::Instance();
    user->ulGold(gold);
    user->ulGem(9999999);
    Fits("UI/Canvas/Panel/TopUI");
    Fits("Main/Canvas/Map/Content/Entrance/InfoCenter");
    Take("street");
    user->ulGem(std::numeric_limits<std::uint64_t>::max());
    ASSERT_EQ(game->txtGem->text(), "18446744073709551615");
    Fits("UI/Canvas/Panel/TopUI");
    Take("top_bar_most_gems");
}

TEST_P(LongestLabelsTest, AlarmsAndToastsShowTheirLongestTexts) {
    AlarmMessage* alarms = AlarmMessage::Instance;
    ASSERT_NE(alarms, nullptr);
    std::vector<std::string> texts = Localized(KeysStartingWith("Alarm_"));
    ASSERT_GE(texts.size(), 10u);
    alarms->ShowMessage(AlarmMessage::IconType::Notice, texts.front());
    Step(0.5f);
    std::vector<Text*> shown;
    ShownTexts(Find("UI/Canvas"), shown);
    Text* message = nullptr;
    for (Text* t : shown)
        if (t->text() == texts.front()) message = t;
    ASSERT_NE(message, nullptr);
    Fill(message, texts);
    Fits(message->node()->parent());
    Take("alarm");
}

TEST_P(LongestLabelsTest, TheDungeonWithItsLongestLevelsAndFeedCounts) {
    mng->fSpawnTime = 1e9f;
    game->CMapScroll->MoveDungeon();
    Step(1.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i) {
            Hero* h = Spawn();
            h->nLv = 200 + i;
            h->DungeonAdmission();
        }
    Step(0.5f);
    ASSERT_GE(game->CDungeonMng->aListItemDungeons.size(), 2u);
    // Four heroes of at most 241 levels each before a feed, doubled by every feed: four figures.
    for (ListItemDungeon* card : game->CDungeonMng->aListItemDungeons) {
        std::vector<std::string> levels;
        for (int n = 1; n <= 4; ++n) levels.push_back(Figures(*card->txtLv, n));
        card->SetUILvText(std::stoi(Longest(card->txtLv, levels)));
        Fits(card->node());
    }
    for (Text* count : game->CDungeonMng->txtFeedCnt) Fill(count, {"999", "999+"});
    Fits(game->CDungeonMng->node());
    Take("dungeon");
}

TEST_P(LongestLabelsTest, KioskMenusWithTheirLongestNamesLevelsAndPrices) {
    // A closed kiosk's open price.
    ShowPage(1);
    Kiosks* closed = game->aCKiosks[0];
    ASSERT_FALSE(closed->bOpen());
    Fill(closed->txtOpenCost, BigForms());
    Fits(closed->node());
    Take("kiosk_closed");

    OpenAllKiosksWithGoods();
    Step(10.5f);  // the kiosks' alarms leave
    ShowPage(1);
    Kiosks* kiosk = game->aCKiosks[0];
    PageProduct* shelf = kiosk->CPageProduct;
    // Shown levels go up to the last product level and the level upgrade on top: two figures.
    const int topLevel = static_cast<int>(kiosk->aCProductData.size()) + 5;
    ASSERT_LT(topLevel, 100);
    std::vector<std::string> levels;
    for (int lv = 1; lv <= topLevel; lv += 9) levels.push_back(std::to_string(lv));
    levels.push_back(std::to_string(topLevel));
    levels.push_back(Figures(*shelf->CQuickProduct->txtLv, 2));
    Fill(shelf->CQuickProduct->txtLv, levels);
    Fill(shelf->CQuickProduct->txtPrice, BigForms());
    // Free products: at most the cap of two and the upgrade's four.
    Fill(shelf->txtFreeProductCnt, {"0/2", "6/6"});
    ASSERT_NE(shelf->aCInven[0], nullptr);
    Fill(shelf->aCInven[0]->txtLv, levels);
    ASSERT_NE(shelf->aCSale[0], nullptr);
    Fill(shelf->aCSale[0]->txtLv, levels);
    Fits(kiosk->node());
    Take("kiosk_workshop");

    kiosk->SetPage(1);
    Step(0.3f);
    std::vector<std::string> titles = ProductNames();
    titles.push_back("??????");
    std::vector<std::string> prices = BigForms();
    for (int gems : {2, 60}) prices.push_back(std::to_string(gems));  // premium rows cost 2 gems a level
    prices.push_back("??");
    // The rows are copies of one template: the first is measured, every row shows the widest.
    const auto& recipes = kiosk->CPagePurchase->aCListItemProduct;
    ASSERT_FALSE(recipes.empty());
    const std::string title = Longest(recipes[0]->txtTitle, titles), lv = Longest(recipes[0]->txtLV, levels),
                      selling = Longest(recipes[0]->txtSellingPrice, BigForms()), price = Longest(recipes[0]->txtPurchasePrice, prices);
    for (ListItemProduct* row : recipes) {
        row->txtTitle->SetText(title);
        row->txtLV->SetText(lv);
        row->txtSellingPrice->SetText(selling);
        row->txtPurchasePrice->SetText(price);
    }
    Fits(kiosk->node());
    Take("kiosk_recipes");

    kiosk->SetPage(2);
    Step(0.3f);
    std::vector<std::string> upgradeLevels;
    for (int lv = 1; lv <= 21; ++lv) upgradeLevels.push_back("LV " + std::to_string(lv));
    for (ListItemUpgrade* row : kiosk->CPageUpgrade->aCListItem) {
        ASSERT_NE(row, nullptr);
        Fill(row->txtLv, upgradeLevels);
        Fill(row->txtTitle, Keys("Upgrade_", 0, 6));
        Fill(row->txtContent, Keys("Upgrade_", 0, 6, "_Des"));
        Fill(row->txtCost, BigForms());
    }
    Fits(kiosk->node());
    Take("kiosk_upgrades");
}

TEST_P(LongestLabelsTest, TheInfoCenterWithItsLongestPricesTimesAndUpgrades) {
    ShowPage(0);
    InfoCenter* center = game->CInfoCenter;
    PageEntrance* entrance = center->CPageEntrance;
    Fill(entrance->txtTicketPrice, BigForms());
    Fill(entrance->txtFreePass, {"0 / 5", "5 / 5"});
    Fill(entrance->txtLastTime, {FreePassTimeText(1), FreePassTimeText(3599LL * Clock::kTicksPerSecond - 1)});
    Fits(center->node());
    Take("info_entrance");

    center->SetPage(1);
    Step(0.3f);
    std::vector<std::string> times;
    for (std::int64_t s : {1LL, 599LL, 1799LL, 3599LL})
        times.push_back(TextLocalization::GetLocalText("Remaining_Time") + "\n" + PromotionTimeText(s * Clock::kTicksPerSecond));
    for (int i = 0; i < PagePromotion::kRows; ++i) {
        center->CPagePromotion->SetPromotionActive(i, true);
        Fill(center->CPagePromotion->txtTime[static_cast<std::size_t>(i)], times);
    }
    Fits(center->node());
    Take("info_promotion");

    center->SetPage(2);
    Step(0.3f);
    // The gem upgrades at every level they can reach, with the table's own prices.
    const auto& rows = GVar::Instance()->upgradeDatas;
    for (ListItemLvUpgrade* row : center->CPageStorageInfo->aCListItem) {
        ASSERT_NE(row, nullptr);
        std::vector<std::string> lvs, values, costs;
        for (std::size_t r = 8; r < rows.size(); ++r) {
            const UpgradeData& u = rows[r];
            for (std::int32_t lv = 0; lv * u.VALUE_FOR_GRADE <= u.MAX_VALUE && u.VALUE_FOR_GRADE > 0; ++lv) {
                lvs.push_back("LV " + std::to_string(lv + 1));
                values.push_back(ListItemLvUpgrade::ValueText(u.UNIT, u.VALUE_FOR_GRADE, lv));
                costs.push_back(std::to_string(ListItemLvUpgrade::Cost(static_cast<std::uint64_t>(u.biBuyPrice), u.INFLATION, lv)));
            }
        }
        Fill(row->txtLv, lvs);
        Fill(row->txtValue, values);
        Fill(row->txtCost, costs);
        Fill(row->txtTitle, Keys("Upgrade_", 8, 13));
        Fill(row->txtContent, Keys("Upgrade_", 8, 13, "_Des"));
    }
    Fits(center->node());
    Take("info_facilities");

    // Every upgrade complete, each row as the page shows it: the top level and value, the check mark.
    for (ListItemLvUpgrade* row : center->CPageStorageInfo->aCListItem) {
        const UpgradeData& u = *row->CUpgradeData;
        row->CMyUpgrade->nLv = u.VALUE_FOR_GRADE > 0 ? u.MAX_VALUE / u.VALUE_FOR_GRADE : 0;
        row->Create(center->CPageStorageInfo, u, *row->CMyUpgrade);
        ASSERT_TRUE(row->objCost[1]->activeSelf()) << u.NAME_TAG << " is complete";
    }
    Step(0.3f);
    const auto& complete = center->CPageStorageInfo->aCListItem;
    ASSERT_EQ(complete[0]->txtValue->text(), "+100%");
    ASSERT_EQ(complete[0]->txtLv->text(), "LV 11");
    Fits(center->node());
    Take("info_facilities_complete");
}

TEST_P(LongestLabelsTest, TheStorageYardWithItsLongestCountsStatisticsAndReviews) {
    StorageYardMng* yard = game->CStorageYardMng;
    ShowPage(game->CMapScroll->nMaxPage - 2);
    yard->nStorageLv(PageStorageYard::kLevels);
    yard->nStorageCnt(PageStorageYard::kLevels * PageStorageYard::kBoxesPerImage);
    yard->CPageStorage->SetActive(true);
    Fill(yard->CPageStorage->txtUpgradeCost, BigForms());
    Node* buy = yard->CPageStorage->node()->Find("BtnUpgrade");
    ASSERT_NE(buy, nullptr);
    yard->CPageStorage->goMax->SetActive(false);
    buy->SetActive(true);
    Fits(yard->node());
    Take("yard");
    yard->CPageStorage->goMax->SetActive(true);
    buy->SetActive(false);
    Fits(yard->node());

    yard->SetPage(1);
    Step(0.3f);
    // Gold statistics of a market that has been through every land many times: 24 figures.
    // The gold statistics (revenue, gold shaken out, gold spent) of a market that has been through every
    // land many times: 24 figures; the counts of heroes, landings, upgrades, monsters, levels and merges
    // stay far below 15 figures.
    for (int i = 0; i < PageStatistics::kStatistics; ++i)
        Fill(yard->CPageStatistics->txtStatistics[static_cast<std::size_t>(i)],
             {PageStatistics::Line(i, NumberFormat::Comma(bigint::PowerOfTen(i <= 2 ? 24 : 15) - 1))});
    Fits(yard->node());
    Take("yard_statistics");

    yard->SetPage(2);
    Step(0.3f);
    PageReview* reviews = yard->CPageReview;
    std::vector<std::string> counts, points{"5", "4.99", "0.01"};
    // Reviews of one day: a hero a second all day long is 86,400.
    for (const std::string& n : {std::string("1"), std::string("999,999")})
        counts.push_back(TextLocalization::Format(TextLocalization::GetLocalText("Today_Dungeon"), {n}));
    std::vector<std::string> yesterday;
    for (const std::string& n : {std::string("1"), std::string("999,999")})
        yesterday.push_back(TextLocalization::Format(TextLocalization::GetLocalText("Yesterday_Dungeon"), {n}));
    std::vector<std::string> comments = Localized(KeysStartingWith("Hero_Review_"));
    ASSERT_EQ(comments.size(), 36u);
    for (int i = 0; i < 3; ++i) {
        Hero* h = Spawn();
        reviews->AddReview(h);
    }
    Step(0.5f);
    for (Text* t : {reviews->txtPoint, reviews->txtPrePoint, reviews->txtReviewCnt, reviews->TxtPreReviewCnt}) t->node()->SetActive(true);
    if (Node* stars = reviews->node()->Find("Content/Yesterday/Stars")) stars->SetActive(true);
    Fill(reviews->txtReviewCnt, counts);
    Fill(reviews->TxtPreReviewCnt, yesterday);
    Fill(reviews->txtPoint, points);
    Fill(reviews->txtPrePoint, points);
    for (ReplyNode* card : reviews->aListItem) {
        Fill(card->txtName, HeroNames());
        Fill(card->content, comments);
    }
    Fits(yard->node());
    Take("yard_reviews");
}

TEST_P(LongestLabelsTest, MessagesToastsAndTheOfflineEarningsPopup) {
    PopupManager* popups = game->CPopupMng;
    CloseAll();
    // Every text a message box shows, the resignation's with the largest bonus of twelve figures of points.
    std::vector<std::string> messages = Localized({"Not_Enough_Gem", "Not_Enough_Feed", "Not_Enough_C_Ticket", "Buy_Succ",
                                                   "Dungeon_Change", "Warning_Save_Upload", "Warning_Save_Download",
                                                   "Succ_Save_Upload", "Succ_Save_Download", "Restart_App", "No_Server_Data",
                                                   "Firebase_Error"});
    for (std::uint64_t points : {7ULL, 999999999999ULL})
        messages.push_back(TextLocalization::Format(TextLocalization::GetLocalText("Honor_Reset_Popup"), {PopupLands::BonusText(points)}));
    popups->OpenMessageBox(messages.front(), MsgBoxType::YesNo);
    Node* box = Popup("PopupMsgBox");
    ASSERT_NE(box, nullptr);
    Fill(box->GetComponent<PopupMsgBox>()->txtMsg, messages);
    Fits(box);
    Take("popup_message");
    CloseAll();

    popups->OpenToast(TextLocalization::GetLocalText("Craft_Slot_Full"));
    Step(0.2f);
    Fill(popups->CToast->txtMsg, Localized({"Craft_Slot_Full"}));
    Fits(popups->CToast->node());
    Take("toast");
    Step(1.5f);

    // The longest absence the largest yard holds, with the empty-yard line, and the widest payment.
    const std::vector<BigInt> amounts = LongestBigAmounts();
    popups->OpenOfflineEarn(true, PageStorageYard::kLevels * PageStorageYard::kBoxesPerImage, amounts.back());
    Node* offline = Popup("PopupOfflineEarn");
    ASSERT_NE(offline, nullptr);
    auto* earn = offline->GetComponent<PopupOfflineEarn>();
    std::vector<std::string> infos;
    for (int boxes : {1, 480}) {
        for (bool soldOut : {false, true}) {
            earn->SetSalePayment(soldOut, boxes, amounts.back());
            infos.push_back(earn->txtInfo->text());
        }
    }
    Fill(earn->txtInfo, infos);
    Fill(earn->txtPayment, BigForms());
    Fits(offline);
    Take("popup_offline");
}

TEST_P(LongestLabelsTest, TrophiesLandsAndNewProductsWithTheirLongestTexts) {
    PopupManager* popups = game->CPopupMng;
    CloseAll();
    UserInfo* user = UserInfo::Instance();
    popups->OpenTrophoy();
    Node* trophies = Popup("PopupTrophy");
    ASSERT_NE(trophies, nullptr);
    auto* list = trophies->GetComponent<PopupTrophy>();
    ASSERT_FALSE(list->aCListItem.empty());
    // Each trophy one short of each of its goals: its description and its progress figures.
    std::vector<std::string> progress;
    std::vector<std::string> titles = Keys("Trophy_", 1, 14);
    for (ListItemTrophy* row : list->aCListItem) {
        MyTrophy& mine = *row->CMyTrophy;
        const MyTrophy kept = mine;
        for (std::int32_t step = 0; step < 5; ++step) {
            mine.nStep = step;
            mine.ulValue = BigInt(row->CTrophyData->Goal(step)) - 1;
            row->UpdateList();
            progress.push_back(row->txtAchieve->text());
        }
        mine = kept;
        row->UpdateList();
    }
    const std::string widestProgress = Longest(list->aCListItem[0]->txtAchieve, progress);
    const std::string widestTitle = Longest(list->aCListItem[0]->txtTitle, titles);
    for (ListItemTrophy* row : list->aCListItem) {
        row->txtAchieve->SetText(widestProgress);
        row->txtTitle->SetText(widestTitle);
    }
    Fits(trophies);
    Take("popup_trophy");
    CloseAll();

    // The last land ahead, with the widest goal, profit, points and bonus. A leaving hero brings at most
    // a tenth of its level in honor, times the land: twelve figures are decades of heroes.
    user->CSaveData.nCurrAreaIdx = GVar::maxAreaCnt - 1;
    user->CSaveData.nReachAreaIdx = GVar::maxAreaCnt;
    user->CSaveData.ulHonorPoint = 999999999999ULL;
    user->CSaveData.ulFamePoint = 999999999999ULL;
    popups->OpenLands();
    Node* landsNode = Popup("PopupLands");
    ASSERT_NE(landsNode, nullptr);
    auto* lands = landsNode->GetComponent<PopupLands>();
    std::vector<std::string> landNames = Keys("Land_", 0, GVar::maxAreaCnt);
    landNames.push_back("???????????");
    Fill(lands->txtAreaTitle, landNames);
    Fill(lands->txtAreaDes, Keys("Land_", 0, GVar::maxAreaCnt, "_Des"));
    std::vector<std::string> goals{TextLocalization::Format("{0}\n{1}", {TextLocalization::GetLocalText("Next_Dungeon_Value"), "?????"})};
    std::vector<std::string> profits;
    for (const std::string& form : BigForms()) {
        goals.push_back(TextLocalization::Format("{0}\n{1}", {TextLocalization::GetLocalText("Next_Dungeon_Value"), form}));
        profits.push_back(TextLocalization::Format("{0}     {1}", {TextLocalization::GetLocalText("Current_Dungeon_Value"), form}));
    }
    Fill(lands->txtPrice, goals);
    Fill(lands->txtGrossProfit, profits);
    Fill(lands->txtStage, {"(7/7)"});
    Fits(landsNode);
    Take("popup_lands");
    CloseAll();

    // A new product: the widest name and the widest rewards of the table.
    const auto& products = GVar::Instance()->productDatas;
    popups->OpenNewProduct({products.back()});
    Node* fresh = Popup("PopupNewProduct");
    ASSERT_NE(fresh, nullptr);
    Step(3.0f);  // the name and the rewards roll in
    auto* newProduct = fresh->GetComponent<PopupNewProduct>();
    std::vector<std::string> rewardsGold, rewardsGem;
    for (const ProductData& row : products) {
        rewardsGold.push_back(TextLocalization::GetFormatText(row.OPEN_REWARD_GOLD, 2));
        rewardsGem.push_back(TextLocalization::GetFormatText(row.OPEN_REWARD_GEM, 2));
    }
    Fill(newProduct->txtProductName, ProductNames());
    Fill(newProduct->txtGold, rewardsGold);
    Fill(newProduct->txtGem, rewardsGem);
    Fits(fresh);
    Take("popup_new_product");
}

TEST_P(LongestLabelsTest, TheOtherPopupsShowTheirTextsWithinTheirLabels) {
    PopupManager* popups = game->CPopupMng;
    CloseAll();
    OpenAllKiosksWithGoods();
    Step(10.5f);
    CloseAll();
    const auto tabs = {0, 1, 2};
    for (int tab : tabs) {
        popups->OpenStore(tab, {});
        Fits(Popup("PopupStore"));
        Take("popup_store_" + std::to_string(tab));
        CloseAll();
    }
    // The reward panel is drawn over the calendar: each is read on its own.
    popups->OpenDailyReward(true);
    Node* daily = Popup("PopupDailyReward");
    ASSERT_NE(daily, nullptr);
    Fits(daily->Find("GetReward"));
    Take("popup_daily_reward");
    Back();
    Step(0.3f);
    Fits(daily, daily->Find("GetReward"));
    Take("popup_daily_calendar");
    CloseAll();
    popups->OpenFreeGift();
    Fits(Popup("PopupFreeGift"));
    Take("popup_free_gift");
    CloseAll();
    popups->OpenReview();
    Fits(Popup("PopupReview"));
    Take("popup_review");
    CloseAll();
    popups->OpenOption();
    Fits(Popup("PopupOption"));
    CloseAll();
    popups->OpenCloudSave();
    Fits(Popup("PopupCloudSave"));
    CloseAll();

    KioskView* view = game->kioskViews[0];
    ASSERT_NE(view, nullptr);
    popups->OpenEmployee(view);
    Node* staff = Popup("PopupEmployee");
    ASSERT_NE(staff, nullptr);
    std::vector<std::string> names = Localized({"Owner"});
    for (int i = 1; i <= 3; ++i) names.push_back(TextLocalization::GetLocalText("Employee") + std::to_string(i));
    for (EmployeeNode* row : popups->popupEmployee->nodes) {
        ASSERT_NE(row, nullptr);
        Fill(row->textName, names);
        Fill(row->textDes, Keys("Employee_Skill_", 0, 2));
    }
    Fits(staff);
    Take("popup_employee");
    CloseAll();

    popups->OpenCostume(view, 0, view->NPCs[0]);
    Node* costume = Popup("PopupCostume");
    ASSERT_NE(costume, nullptr);
    // Tickets come a few at a time from daily rewards and the store: five figures.
    Fill(costume->GetComponent<PopupCostume>()->txtTicket, {"x0", "x99999"});
    Fits(costume);
    Take("popup_costume");
}

TEST_P(LongestLabelsTest, TheCloudSaveShowsTheFurthestMarketInBothColumns) {
    // The furthest a save shows: the land with the longest name, here and as the furthest reached, the widest gold,
    // the most gems there can be and twenty years of play; the same copy in the cloud.
    UserInfo* user = UserInfo::Instance();
    std::int32_t land = 0;
    for (std::size_t i = 0; i < user->aCAreaDatas.size(); ++i)
        if (WidthAt1(*game->txtGem, TextLocalization::GetLocalText(user->aCAreaDatas[i].NAME_TAG)) >
            WidthAt1(*game->txtGem, TextLocalization::GetLocalText(user->aCAreaDatas[static_cast<std::size_t>(land)].NAME_TAG)))
            land = static_cast<std::int32_t>(i);
    CloseAll();
    user->CSaveData.nCurrAreaIdx = land;
    user->CSaveData.nReachAreaIdx = land;
    BigInt widest = LongestBigAmounts().front();
    for (const BigInt& amount : LongestBigAmounts())
        if (WidthAt1(*game->txtGem, NumberFormat::FormatBig(amount)) > WidthAt1(*game->txtGem, NumberFormat::FormatBig(widest)))
            widest = amount;
    user->ulGold(widest);
    user->ulGem(std::numeric_limits<std::uint64_t>::max());
    user->CMyTrophy()[static_cast<std::size_t>(TrophyType::Market)].ulValue = BigInt(20) * 365 * 24 * 3600 + 59 * 60;
    user->Save();
    user->TrophyDataSave();
    user->store().Flush();
    std::string error;
    auto copy = CloudSaveData::FromStore(user->store(), Clock::Get().NowTicks()).ToText(error);
    ASSERT_TRUE(copy) << error;
    FirebaseManager::Instance()->firebaseJson = *copy;
    game->CPopupMng->OpenCloudSave();
    Node* cloud = Popup("PopupCloudSave");
    ASSERT_NE(cloud, nullptr);
    Fits(cloud->Find("Window/Local"));
    Fits(cloud->Find("Window/Server"));
    Take("popup_cloud_save_furthest");
    FirebaseManager::Instance()->firebaseJson.clear();
}

TEST_P(LongestLabelsTest, TheAchievementsShowEveryTrophysTitleAndEveryStepUnlocked) {
    CloseAll();
    ASSERT_TRUE(game->CPopupMng->OpenAchievement());
    PopupAchievement* screen = game->CPopupMng->popupAchievement;
    ASSERT_NE(screen, nullptr);
    std::vector<AchievementUnlock> all;
    for (const ListItemAchievement* row : screen->aCListItem)
        for (const std::string& id : row->ids) all.push_back({id, "2026-12-31T23:59:59Z"});
    screen->SetUnlocked(all);
    Node* popup = Popup("PopupAchievement");
    ASSERT_NE(popup, nullptr);
    Fits(popup->Find("Window/Summary"));
    for (const ListItemAchievement* row : screen->aCListItem) Fits(row->node());
    Take("popup_achievements");
}

TEST_P(LongestLabelsTest, TheLeaderboardShowsLongNamesAndTheWidestScoresWithinTheirColumns) {
    // Names are the players' first names at the login provider, any length; a score is any signed 64-bit
    // number another client may have posted.
    const std::vector<std::string> names = {"Maximiliana-Josephine Wolkenstein-Trauttmansdorff",
                                            "\uAE40\uC218\uD55C\uBB34\uAC70\uBD81\uC774\uC640\uB450\uB8E8\uBBF8"
                                            "\uC0BC\uCC9C\uAC11\uC790\uB3D9\uBC29\uC0AD\uCE58\uCE58\uCE74\uD3EC",
                                            std::string(64, 'W'), "Ada", ""};
    const std::vector<std::int64_t> scores = {std::numeric_limits<std::int64_t>::max(),
                                              std::numeric_limits<std::int64_t>::min(), 9'999'999, 10'000'000, 0};
    BoardPage page{GameService::Instance()->visitorsBoard};
    for (std::size_t i = 0; i < names.size(); ++i)
        page.top.push_back({static_cast<std::int64_t>(i) + 999'998, names[i], scores[i], i == 3});
    page.around = page.top;
    page.me = page.top[3];
    CloseAll();
    ASSERT_TRUE(game->CPopupMng->OpenLeaderboard());
    game->CPopupMng->popupLeaderboard->SetBoard(page.board, page);
    Node* board = Popup("PopupLeaderboard");
    ASSERT_NE(board, nullptr);
    Fits(board->Find("Window/List"));
    Fits(board->Find("Window/Mine"));
    Take("popup_leaderboard");
}

TEST_P(LongestLabelsTest, TheLoadingTitleShowsItsVersionAndAFullPercentage) {
    Title* title = Title::RestartMain();
    ASSERT_NE(title, nullptr);
    Step(1.0f);
    Fill(title->txtLoading, {"0%", "100%"});
    Fits(title->node());
    Take("title");
}

INSTANTIATE_TEST_SUITE_P(Languages, LongestLabelsTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace qv::test
