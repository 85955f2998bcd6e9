// The dungeon page: cards placed two to a row, gathering heroes four at a time, the feed stock and the
// feed drag from its buttons onto the cards.
#include "heroes/DungeonMng.h"

#include <algorithm>
#include <string>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/UserInfo.h"
#include "heroes/Hero.h"
#include "heroes/ListItemDungeon.h"
#include "heroes/UIIconFeed.h"
#include "market/EffHonor.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "popups/PopupManager.h"
#include "presentation/FxManager.h"
#include "presentation/LocalizedTemplate.h"

namespace qv {

namespace {
// A position k here is also the index into the player's nFeedCnt and into btnFeed and txtFeedCnt,
// so changing the order would show and test the wrong stock for a button.
constexpr FeedType kFeeds[4] = {FeedType::Meat, FeedType::Coffee, FeedType::Conch, FeedType::Book};
}

// Only instantiates the template and adds the component. Create must run before the page is used,
// since it sets rtfMy and binds the other nodes. A null menuArea ends in the same error and null
// result as a missing template.
DungeonMng* DungeonMng::AttachTo(Node* menuArea) {
    Node* root = menuArea ? InstantiateLocalized(kTemplate, menuArea) : nullptr;
    if (!root) {
        Log::Error(std::string("dungeon: template ") + kTemplate + " is missing");
        return nullptr;
    }
    return root->AddComponent<DungeonMng>();
}

// The bindings come first because the calls at the end use them: UpdateFeedCnt fills the labels,
// SetListSize resizes the list, and SetActive moves rtfMy and puts the feed icon away. The page
// therefore starts hidden, with no cards.
bool DungeonMng::Create(GameMain* gameMain) {
    CMain = gameMain;
    CUserInfo = UserInfo::Instance();
    // Registers the page with the player record, which holds a plain pointer; OnDestroy takes it
    // back.
    if (CUserInfo) CUserInfo->CDungeonMng = this;
    rtfMy = node();
    rtfMy->SetActive(true);
    rtfList = Bind<Node>(rtfMy, "List/Viewport/Content");
    pfListItemDungeon = ListItemDungeon::kTemplate;
    for (int k = 0; k < 4; ++k) {
        std::string name = FeedName(kFeeds[k]);
        btnFeed[static_cast<std::size_t>(k)] = Bind<Node>(rtfMy, "Feeds/" + name);
        txtFeedCnt[static_cast<std::size_t>(k)] = Bind<Text>(rtfMy, "Feeds/" + name + "/Badge/Count");
    }
    if ((btnStore = Bind<Node>(rtfMy, "Store")))
        if (Button* b = btnStore->button()) b->onClick = [this] { StoreOnClick(); };
    if (Node* icon = Bind<Node>(rtfMy, "IconFeed")) (CUIIconFeed = icon->AddComponent<UIIconFeed>())->Init();
    // Centre of the left column, half a slot left of the list's centre: -170, which puts the right
    // column at +170.
    v3StartPos = {-kSlotW / 2, 0};
    listItemDungeon = nullptr;
    aListItemDungeons.clear();
    UpdateFeedCnt();
    SetListSize();
    SetActive(false);
    return true;
}

// Hiding moves the panel aside to kHiddenX and leaves its node active, so isActive, not the node's
// state, tells Update and Describe whether the page is shown.
void DungeonMng::SetActive(bool active) {
    isActive = active;
    rtfMy->anchoredPosition = {active ? 0.0f : kHiddenX, 0.0f};
    // A drag in progress ends with the page.
    if (!active && CUIIconFeed) CUIIconFeed->SetDisable();
}

// ---- cards ----------------------------------------------------------------------------------------

Vec2 DungeonMng::GetDungeonPos(int nIdx) const {
    // Slots fill left to right, then down, with y negative below the top. Slot 3 is column 1, row
    // 1: x = -170 + 340 = 170, y = -(85 + 160) = -245.
    return {v3StartPos.x + kSlotW * static_cast<float>(nIdx % 2), -(kFirstRowY + kSlotH * static_cast<float>(nIdx / 2))};
}

void DungeonMng::SetListSize() {
    if (!rtfList) return;
    // Adding one before halving rounds up, so an odd last card gets its own row: 3 cards give 2
    // rows, 320 high and raised to 450, while 5 cards give 3 rows, 480 high.
    auto rows = static_cast<float>((aListItemDungeons.size() + 1) / 2);
    rtfList->SetSize({rtfList->size().x, std::max(kMinListH, kSlotH * rows)});
}

void DungeonMng::Admission(Hero* hero) {
    if (!hero) return;
    // listItemDungeon is the card still gathering heroes. Once full it stays in the list, and the
    // next hero replaces the pointer with a new card.
    if (!listItemDungeon || listItemDungeon->CheckFullMember()) {
        Node* root = rtfList ? Template::Instantiate(pfListItemDungeon, rtfList) : nullptr;
        if (!root) {
            // Without a card the hero cannot explore: it comes straight back out with nothing.
            Log::Once("dungeon-card", "dungeon: card template " + pfListItemDungeon + " is missing");
            hero->DungeonExit(BigInt(0));
            return;
        }
        auto* card = root->AddComponent<ListItemDungeon>();
        card->Create(this);
        // The size is read before the push, so it is the new card's own slot index.
        card->SetPosition(GetDungeonPos(static_cast<int>(aListItemDungeons.size())));
        aListItemDungeons.push_back(card);
        listItemDungeon = card;
        SetListSize();
    }
    listItemDungeon->Add(hero);
}

// A card that is no longer in the list is ignored, so a repeated call does nothing.
void DungeonMng::DestroyDungeon(ListItemDungeon* card) {
    auto it = std::find(aListItemDungeons.begin(), aListItemDungeons.end(), card);
    if (it == aListItemDungeons.end()) return;
    auto idx = it - aListItemDungeons.begin();
    aListItemDungeons.erase(it);
    // Without this the next Admission would use a destroyed card.
    if (listItemDungeon == card) listItemDungeon = nullptr;
    card->node()->Destroy();
    // After the erase, idx is the first card that moved up. Removing slot 1 of four sends the
    // cards from slots 2 and 3 to slots 1 and 2.
    for (auto i = static_cast<std::size_t>(idx); i < aListItemDungeons.size(); ++i) {
        Node* n = aListItemDungeons[i]->node();
        // A slide still running from an earlier removal would pull the card towards its old slot.
        KillTweens(n);
        DoAnchorPos(n, GetDungeonPos(static_cast<int>(i)), kSlideTime);
    }
    SetListSize();
}

// ---- the feed stock -------------------------------------------------------------------------------

std::string DungeonMng::FeedCountText(int count) { return count > kMaxShownFeed ? "999+" : std::to_string(count); }

void DungeonMng::UpdateFeedCnt() {
    if (!CUserInfo) return;
    const auto& counts = CUserInfo->nFeedCnt();
    for (std::size_t k = 0; k < txtFeedCnt.size(); ++k)
        if (txtFeedCnt[k]) txtFeedCnt[k]->SetText(FeedCountText(counts[k]));
}

void DungeonMng::StoreOnClick() {
    if (CMain && CMain->CPopupMng) CMain->CPopupMng->OpenStore(static_cast<int>(StoreType::Feed), {});
}

// ---- touches --------------------------------------------------------------------------------------

void DungeonMng::Update(float) {
    if (!isActive) return;
    if (CMain && CMain->CPopupMng && CMain->CPopupMng->ActiveSelf()) return;
    Input& input = Engine::Get().input();
    // The feed buttons are part of the user interface: with its events off they take no touches.
    if (!input.uiEnabled()) {
        // The release may go unseen while events are off, so the drag is dropped here without
        // feeding a card.
        if (CUIIconFeed && CUIIconFeed->shown()) CUIIconFeed->SetDisable();
        return;
    }
    if (input.pointerDown()) TouchDown(input.position());
    else if (input.pointerHeld()) TouchMove(input.position());
    else if (input.pointerUp()) TouchUp(input.position());
}

// Starts a drag only; no stock is taken here. The first hit tagged with a feed name decides the
// press, and later hits are not looked at.
void DungeonMng::TouchDown(Vec2 screenPos) {
    if (!CUIIconFeed || !CUserInfo) return;
    CUIIconFeed->SetDisable();
    for (const Input::Hit& hit : Engine::Get().input().RaycastUI(screenPos)) {
        for (int k = 0; k < 4; ++k) {
            if (hit.tag != FeedName(kFeeds[k])) continue;
            if (CUserInfo->nFeedCnt()[static_cast<std::size_t>(k)] > 0) {
                // The page lies on the canvas: its layer space is the screen's layout space.
                CUIIconFeed->SetActive(kFeeds[k], screenPos);
            } else if (!GVar::Instance()->isTuto && CMain && CMain->CPopupMng) {
                // An empty stock offers the store instead of a drag, except in the tutorial, where
                // the press does nothing.
                CMain->CPopupMng->QuestionStore(StoreType::Feed);
            }
            return;
        }
    }
}

void DungeonMng::TouchMove(Vec2 screenPos) {
    if (CUIIconFeed && CUIIconFeed->shown()) CUIIconFeed->OnTouchMove(screenPos);
}

void DungeonMng::TouchUp(Vec2 screenPos) {
    if (!CUIIconFeed || !CUIIconFeed->shown()) return;
    // Read before SetDisable ends the drag below.
    FeedType type = CUIIconFeed->eType;
    for (const Input::Hit& hit : Engine::Get().input().RaycastUI(screenPos)) {
        if (hit.tag != "Dungeon") continue;
        auto* card = hit.node->GetComponent<ListItemDungeon>();
        // A card that refuses the feed is passed over, without effects, and the search goes on to
        // the next hit.
        if (!card || !card->Feed(type)) continue;
        FxManager::instance()->ShowFx(FxManager::FX::Fx_Dungeon_Feeding, card->node());
        if (EffHonor* eff = EffHonor::AttachTo(rtfMy->parent())) {
            Vec2 to = CMain && CMain->tfHonor ? CMain->tfHonor->WorldPosition() : Vec2{};
            eff->SetHonorActive(card->node()->WorldPosition(), to);
        }
    }
    // The icon goes away whether or not a card took the feed.
    CUIIconFeed->SetDisable();
}

// ---- tutorial -------------------------------------------------------------------------------------

bool DungeonMng::IsTutorialCheckFull() const { return listItemDungeon && listItemDungeon->CheckFullMember(); }

// None also stands for there being no current card.
FeedType DungeonMng::IsTutorialFeeding() { return listItemDungeon ? listItemDungeon->IsTutorialFeeding() : FeedType::None; }

bool DungeonMng::IsTutorialFeedState() { return listItemDungeon && listItemDungeon->IsTutorialFeedState(); }

void DungeonMng::TutorialDungeonStart() {
    if (listItemDungeon) listItemDungeon->TutorialDungeonStart();
}

// Also true before the first hero has been admitted, so it means an exit only after an admission.
bool DungeonMng::IsTutorialDungeonExit() const { return aListItemDungeons.empty(); }

void DungeonMng::WaitForTutorial(bool wait) {
    if (listItemDungeon) listItemDungeon->WaitForTutorial(wait);
}

// ---- automation -----------------------------------------------------------------------------------

void DungeonMng::DescribeCards(Json& out) const {
    Json cards = Json::array();
    for (std::size_t i = 0; i < aListItemDungeons.size(); ++i) {
        Json card = {{"index", static_cast<int>(i)}};
        aListItemDungeons[i]->Describe(card);
        cards.push_back(std::move(card));
    }
    out["cards"] = std::move(cards);
}

void DungeonMng::Describe(Json& out, Json& controls) const {
    if (!isActive) return;
    Json feeds = Json::array();
    for (int k = 0; k < 4; ++k) {
        int count = CUserInfo ? CUserInfo->nFeedCnt()[static_cast<std::size_t>(k)] : 0;
        feeds.push_back({{"type", FeedName(kFeeds[k])}, {"count", count}, {"path", ShownPathOrNull(btnFeed[static_cast<std::size_t>(k)])}});
    }
    out["feeds"] = std::move(feeds);
    AddControl(controls, "store", btnStore);
}

void DungeonMng::OnDestroy() {
    // Clears the pointer only while it still names this page, so a newer page that has registered
    // itself is kept.
    if (CUserInfo && CUserInfo->CDungeonMng == this) CUserInfo->CDungeonMng = nullptr;
}

}  // namespace qv
