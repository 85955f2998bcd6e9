// The info center's menu: three pages behind three tabs, and the employees' costume button.
#include "market/InfoCenter.h"

#include "market/InfoCenterView.h"
#include "market/MenuTabs.h"
#include "market/PageEntrance.h"
#include "market/PagePromotion.h"
#include "market/PageStorageInfo.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"
#include "services/AdsManager.h"

namespace qv {

namespace {
// Builds a tabbed menu from a template and shows one page at a time. AttachTo only makes the
// object; Create has to follow, finds tabs and pages, wires the clicks and leaves the menu hidden
// until SetActive. Opening the menu and tapping a tab both go through SetPage, which hides all
// pages before it shows one. The three tables here share the page index, so a page must hold the
// same position in each.
constexpr const char* kTabs[InfoCenter::kPages] = {"Tabs/Entrance", "Tabs/Promotion", "Tabs/StorageInfo"};
constexpr const char* kPageNodes[InfoCenter::kPages] = {"Pages/PageEntrance", "Pages/PagePromotion", "Pages/PageInfo"};
constexpr const char* kTabControls[InfoCenter::kPages] = {"entranceTab", "promotionTab", "storageInfoTab"};
}  // namespace

InfoCenter* InfoCenter::AttachTo(Node* parent) {
    Node* root = InstantiateLocalized(kTemplate, parent);
    if (!root) return nullptr;
    root->name = "InfoCenter";
    return root->AddComponent<InfoCenter>();
}

void InfoCenter::Create(GameMain* main, InfoCenterView* view, std::int32_t tier) {
    CGameMain = main;
    CInfoCenterView = view;
    Node* root = node();
    for (int i = 0; i < kPages; ++i) {
        Node* tab = root->Find(kTabs[i]);
        tabs_[static_cast<std::size_t>(i)] = tab;
        Node* anim = tab ? tab->Find("Anim") : nullptr;
        aniTabBtn[static_cast<std::size_t>(i)] = anim ? anim->animator() : nullptr;
        // The index is captured by value, so each tab keeps its own page number after the loop has
        // moved on.
        if (tab && tab->button()) tab->button()->onClick = [this, i] { TapOnClick(i); };
        pages_[static_cast<std::size_t>(i)] = root->Find(kPageNodes[i]);
    }
    CPagePromotion = PagePromotion::AttachTo(pages_[1]);
    CPageInfo = pages_[2];
    if (Node* costume = root->Find("BtnCostume"); costume && costume->button())
        costume->button()->onClick = [this] { OnButtonCustume(); };
    root->SetActive(false);
    // The entrance page's free-pass hero comes with the hero manager.
    if (pages_[0]) {
        CPageEntrance = pages_[0]->AddComponent<PageEntrance>();
        CPageEntrance->Create(nullptr);
    }
    if (CPageInfo && (CPageStorageInfo = PageStorageInfo::AttachTo(CPageInfo))) CPageStorageInfo->Create(view);
    if (view) view->Init(tier);
}

void InfoCenter::SetActive(bool bActive) {
    node()->SetActive(bActive);
    // Hiding leaves the page state as it is, because the next opening resets it to the entrance
    // page anyway.
    if (bActive) SetPage(0);
}

void InfoCenter::SetPage(std::int32_t nIdx) {
    // The entrance page is switched through its component's own SetActive both here and below,
    // while the other two are switched through their nodes.
    if (CPageEntrance) CPageEntrance->SetActive(false);
    for (Node* p : pages_)
        if (p) p->SetActive(false);
    menutabs::Select(aniTabBtn, nIdx);
    if (nIdx == 0 && CPageEntrance) CPageEntrance->SetActive(true);
    else if (nIdx > 0 && nIdx < kPages && pages_[static_cast<std::size_t>(nIdx)])
        pages_[static_cast<std::size_t>(nIdx)]->SetActive(true);
    // The storage page takes two steps: its container was activated above, and the list inside it
    // is switched on through its component.
    if (nIdx == 2 && CPageStorageInfo) CPageStorageInfo->SetActive(true);
}

// Tapping the tab that is already open runs all of this again, including the sound and the ad
// call. Both managers must exist by the time a tab can be tapped.
void InfoCenter::TapOnClick(std::int32_t nIdx) {
    SetPage(nIdx);
    AudioManager::Instance()->PlaySFX(SFXState::Button);
    AdsManager::Instance()->ShowInterstitialAD();
}

void InfoCenter::OnButtonCustume() {
    AudioManager::Instance()->PlaySFX(SFXState::Button);
    if (PopupManager* popups = PopupManager::Instance) popups->OpenEmployee(CInfoCenterView);
}

// A hidden menu adds nothing to the dump. While it is shown, all three pages are asked, whichever
// of them is in front.
void InfoCenter::Describe(Json& controls) const {
    if (!node()->activeInHierarchy()) return;
    for (int i = 0; i < kPages; ++i) AddControl(controls, kTabControls[i], tabs_[static_cast<std::size_t>(i)]);
    AddControl(controls, "employees", node()->Find("BtnCostume"));
    if (CPageEntrance) CPageEntrance->Describe(controls);
    if (CPageStorageInfo) CPageStorageInfo->Describe(controls);
    if (CPagePromotion) CPagePromotion->Describe(controls);
}

}  // namespace qv
