// The popup manager.
#include "popups/PopupManager.h"

#include <algorithm>
#include <string>

#include "game/GVar.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/ScrollView.h"
#include "presentation/LocalizedTemplate.h"
#include "popups/PopupAchievement.h"
#include "popups/PopupCloudSave.h"
#include "popups/PopupCostume.h"
#include "popups/PopupDailyReward.h"
#include "popups/PopupEmployee.h"
#include "popups/PopupFreeGift.h"
#include "popups/PopupLands.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupNewProduct.h"
#include "popups/PopupOfflineEarn.h"
#include "popups/PopupOption.h"
#include "popups/PopupReview.h"
#include "popups/PopupStore.h"
#include "popups/PopupTrophy.h"
#include "popups/Toast.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

// Null until Create runs, and null again once the manager it points to is destroyed.
PopupManager* PopupManager::Instance = nullptr;

// The name doubles as the last part of the template path: PopupStore is built from
// "Prefab/Popup/PopupStore". Renaming one means renaming the template with it.
std::string_view PopupTypeName(PopupType type) {
    switch (type) {
        case PopupType::PopupNewProduct: return "PopupNewProduct";
        case PopupType::PopupOfflineEarn: return "PopupOfflineEarn";
        case PopupType::PopupTrophy: return "PopupTrophy";
        case PopupType::PopupOption: return "PopupOption";
        case PopupType::PopupDailyReward: return "PopupDailyReward";
        case PopupType::PopupMsgBox: return "PopupMsgBox";
        case PopupType::PopupReview: return "PopupReview";
        case PopupType::PopupStore: return "PopupStore";
        case PopupType::PopupFreeGift: return "PopupFreeGift";
        case PopupType::PopupCloudSave: return "PopupCloudSave";
        case PopupType::PopupCostume: return "PopupCostume";
        case PopupType::PopupEmployee: return "PopupEmployee";
        case PopupType::PopupLands: return "PopupLands";
        case PopupType::PopupAchievement: return "PopupAchievement";
        case PopupType::PopupLeaderboard: return "PopupLeaderboard";
    }
    return "";
}

namespace {
/// The behaviour of a kind, put on the root of its freshly built template.
PopupBase* AttachPopup(PopupType type, Node* root) {
    // Has to cover the same kinds as PopupTypeName, since OpenPopup calls Create on the result
    // without a null check. A new kind needs a case in both switches.
    switch (type) {
        case PopupType::PopupNewProduct: return root->AddComponent<PopupNewProduct>();
        case PopupType::PopupOfflineEarn: return root->AddComponent<PopupOfflineEarn>();
        case PopupType::PopupTrophy: return root->AddComponent<PopupTrophy>();
        case PopupType::PopupOption: return root->AddComponent<PopupOption>();
        case PopupType::PopupDailyReward: return root->AddComponent<PopupDailyReward>();
        case PopupType::PopupMsgBox: return root->AddComponent<PopupMsgBox>();
        case PopupType::PopupReview: return root->AddComponent<PopupReview>();
        case PopupType::PopupStore: return root->AddComponent<PopupStore>();
        case PopupType::PopupFreeGift: return root->AddComponent<PopupFreeGift>();
        case PopupType::PopupCloudSave: return root->AddComponent<PopupCloudSave>();
        case PopupType::PopupCostume: return root->AddComponent<PopupCostume>();
        case PopupType::PopupEmployee: return root->AddComponent<PopupEmployee>();
        case PopupType::PopupLands: return root->AddComponent<PopupLands>();
        case PopupType::PopupAchievement: return root->AddComponent<PopupAchievement>();
        case PopupType::PopupLeaderboard: return root->AddComponent<PopupLeaderboard>();
    }
    return nullptr;
}
}  // namespace

// Only adds the component and notes its canvas; Create still has to be called before `Instance`
// and the toast exist.
PopupManager* PopupManager::AttachTo(Node* popupCanvas) {
    if (!popupCanvas) {
        Log::Error("popups: the scene has no popup canvas; no popup can open");
        return nullptr;
    }
    auto* mng = popupCanvas->AddComponent<PopupManager>();
    mng->tfCanvas = popupCanvas;
    return mng;
}

void PopupManager::Create(GameMain* gameMain) {
    Instance = this;
    CMain = gameMain;
    CAdoMng = AudioManager::Instance();
    CStoragePopup.clear();
    // AttachTo has already set the canvas; a manager added some other way uses its own node.
    if (!tfCanvas) tfCanvas = node();
    // The toast is built once and kept off the stack, so it neither counts for ActiveSelf nor
    // takes the back key. If its template is missing, `CToast` stays null and OpenToast does
    // nothing.
    if (Node* toast = InstantiateLocalized(kToastTemplate, tfCanvas)) {
        CToast = toast->AddComponent<Toast>();
        CToast->Create();
    }
}

// Builds the template under the canvas, adds the behaviour, runs its Create and only then puts it
// on the stack. During Create, the new popup is therefore not yet counted by ActiveSelf. Filling
// in content is left to the caller, after this returns.
PopupBase* PopupManager::OpenPopup(PopupType type) {
    std::string path = std::string(kTemplatePrefix) + std::string(PopupTypeName(type));
    Node* root = tfCanvas ? InstantiateLocalized(path, tfCanvas) : nullptr;
    if (!root) {
        Log::Error("popups: cannot open " + path + ": no such template");
        return nullptr;
    }
    PopupBase* popup = AttachPopup(type, root);
    popup->Create(this);
    CStoragePopup.push_back(popup);
    return popup;
}

// The result says whether the stack was empty at the start, not whether a close succeeded: a popup
// that refuses also gives false. Update relies on this, so that a back press on such a popup does
// not open the options.
bool PopupManager::ClosePopup() {
    if (CStoragePopup.empty()) return true;
    PopupBase* top = CStoragePopup.back();
    // Taken off before its close runs, so code called from that close sees the stack without it. A
    // refusal puts it back on top.
    CStoragePopup.pop_back();
    if (!top->ClosePopup()) CStoragePopup.push_back(top);
    if (CStoragePopup.empty()) EnableMapScroll();
    return false;
}

bool PopupManager::ClosePopup(PopupBase* popup) {
    // A popup that is already closing has left the stack but may still exist; this stops a second
    // click from closing it twice.
    if (!popup || popup->isClose) return false;
    auto it = std::find(CStoragePopup.begin(), CStoragePopup.end(), popup);
    const bool onStack = it != CStoragePopup.end();
    // The position is kept as an index because erase invalidates the iterator. If B in A, B, C
    // refuses to close, it goes back at index 1 and the order is unchanged.
    const auto at = it - CStoragePopup.begin();
    if (onStack) CStoragePopup.erase(it);
    if (!popup->ClosePopup()) {
        if (onStack) CStoragePopup.insert(CStoragePopup.begin() + at, popup);
        return false;
    }
    // Popups still open underneath keep the map still; only the last one to go releases it.
    if (CStoragePopup.empty()) EnableMapScroll();
    return true;
}

void PopupManager::EnableMapScroll() {
    // The map stops swiping when a drag begins under a popup; it may swipe again now.
    Node* map = Engine::Get().scene().Find("Main/Canvas/Map");
    if (ScrollView* scroll = map ? map->scrollView() : nullptr) scroll->SetEnabled(true);
}

// Frees the popup's kind. Until this runs, the field stays set even though the popup has left the
// stack, so its opener does nothing while the close is still in progress. A kind with a field of
// its own needs a line here, or it could not be opened again after its first close.
void PopupManager::PopupDestroyed(PopupBase* popup) {
    // Usually removes nothing, as both ClosePopup calls took it off already; it matters for a
    // popup destroyed while still open.
    std::erase(CStoragePopup, popup);
    // The reference to a deduced pointer type lets one lambda reset fields of different popup
    // classes. Fields that are null or hold another popup are left alone.
    auto clear = [popup](auto*& ref) {
        if (static_cast<PopupBase*>(ref) == popup) ref = nullptr;
    };
    clear(popupOffline);
    clear(popupTrophy);
    clear(popupOption);
    clear(popupDailyReward);
    clear(popupStore);
    clear(popupFreeGift);
    clear(popupCostume);
    clear(popupEmployee);
    clear(popupLands);
    clear(popupReview);
    clear(popupAchievement);
    clear(popupLeaderboard);
    clear(popupCloudSave);
}

void PopupManager::HideAll() {
    // The stack alone would not be enough to find the popups, since a closing one has already left
    // it. The loop below goes through the canvas children instead and skips those without a popup
    // behaviour. The single-instance fields stay set until PopupDestroyed.
    ClearStack();
    if (!tfCanvas) return;
    for (const auto& child : tfCanvas->children())
        if (child->GetComponent<PopupBase>()) child->SetActive(false);
}

void PopupManager::RunHandlerClose() {
    // The callback is moved out and the slot emptied before the call, so a callback that opens
    // another popup can store a new one without it being wiped afterwards. The explicit reset is
    // needed because a moved-from std::function is not guaranteed to be empty.
    HandlerClose fn = std::move(handlerClose);
    handlerClose = {};
    if (fn) fn();
}

// The order of the conditions matters: ClosePopup acts as well as answers, so it must come after
// the key test. One press thus either deals with the front popup or opens the options, not both.
void PopupManager::Update(float) {
    // The back key closes the front-most popup, or opens the options when none is open. While the
    // tutorial runs, the options (hidden with the top bar) stay shut: a popup over the tutorial's
    // masks would stop its steps, and the options could restart the market under it.
    if (Engine::Get().input().backPressed() && ClosePopup() && !GVar::Instance()->isTuto) OpenOption();
}

void PopupManager::Describe(Json& out) const {
    Json popups = Json::array();
    // Goes from the bottom of the stack up. Popups that are closing are already off it and do not
    // appear.
    for (const PopupBase* popup : CStoragePopup) {
        Json entry = Json::object();
        popup->Describe(entry);
        popups.push_back(std::move(entry));
    }
    out["popups"] = std::move(popups);
}

void PopupManager::PlayButton() {
    // Without an audio manager the click is simply silent.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::Button);
}

// ---- message boxes and the store question ---------------------------------------------------------

void PopupManager::OpenMessageBox(const std::string& strMsg, MsgBoxType eMsgBoxType, PopupMsgBox::HandlerOk handlerOk) {
    // Message boxes have no field that limits them to one, so several can be stacked. When the box
    // cannot be opened, the message and its handler are dropped.
    if (auto* box = static_cast<PopupMsgBox*>(OpenPopup(PopupType::PopupMsgBox)))
        box->SetMsg(strMsg, eMsgBoxType, std::move(handlerOk));
}

// Opens only a message box at first; the store follows from its Yes handler. For gems the close
// callback is not used, as no store opens.
void PopupManager::QuestionStore(StoreType eType, HandlerClose _handlerClose) {
    if (eType == StoreType::Gem) {
        // Gems are earned in play only: there is nothing to offer.
        OpenMessageBox(TextLocalization::GetLocalText("Not_Enough_Gem"), MsgBoxType::OK);
        return;
    }
    const char* key = eType == StoreType::Feed ? "Not_Enough_Feed" : "Not_Enough_C_Ticket";
    // The numeric value of StoreType serves as the store's page index, so the enum's order and the
    // store's menu have to agree.
    int page = static_cast<int>(eType);
    OpenMessageBox(TextLocalization::GetLocalText(key), MsgBoxType::YesNo,
                   [this, page, cb = std::move(_handlerClose)] { OpenStore(page, cb); });
}

// The click sounds even when the store is already up; in that case neither the page nor the stored
// callback changes.
void PopupManager::OpenStore(int nPageIdx, HandlerClose _handlerClose) {
    PlayButton();
    if (popupStore) return;
    popupStore = static_cast<PopupStore*>(OpenPopup(PopupType::PopupStore));
    if (!popupStore) return;
    popupStore->MenuOnClick(nPageIdx);
    // Stored only once the store is open, and only if one was given, so an empty argument does not
    // clear a callback already in the slot. The store, trophy and lands popups share this one
    // slot.
    if (_handlerClose) handlerClose = std::move(_handlerClose);
}

// ---- new products and the toast --------------------------------------------------------------------

void PopupManager::OpenNewProduct(std::deque<ProductData> productDatas) {
    // Assignment discards whatever was still queued rather than adding to it.
    CProductDatas = std::move(productDatas);
    NextNewProduct();
}

// Shows one product per call, and an empty queue ends the chain. With three products,
// OpenNewProduct shows the first and leaves two, so two more calls are needed to show the rest.
void PopupManager::NextNewProduct() {
    if (CProductDatas.empty()) return;
    // Set only when there is a product to announce; nothing here resets it, that is left to the
    // setter.
    isTutoProductLvUp_ = true;
    auto* popup = static_cast<PopupNewProduct*>(OpenPopup(PopupType::PopupNewProduct));
    // The product leaves the queue whether or not its popup could be opened, so a missing template
    // cannot hold up the ones behind it.
    ProductData next = std::move(CProductDatas.front());
    CProductDatas.pop_front();
    if (popup) popup->SetProduct(next);
}

void PopupManager::OpenToast(const std::string& strMsg) {
    // The toast is a single shared object, so each message goes to the same one.
    if (CToast) CToast->SetMessage(strMsg, kToastTime);
}

// ---- single-instance openers -----------------------------------------------------------------------

void PopupManager::OpenOfflineEarn(bool isSoldOut, int nStorageCnt, const BigInt& ulPayment) {
    // The field, not the stack, decides whether one exists: it stays set from opening until
    // PopupDestroyed. A failed open leaves it null, so a later call can try again. The other
    // single-instance openers work the same way.
    if (popupOffline) return;
    popupOffline = static_cast<PopupOfflineEarn*>(OpenPopup(PopupType::PopupOfflineEarn));
    if (popupOffline) popupOffline->SetSalePayment(isSoldOut, nStorageCnt, ulPayment);
}

void PopupManager::OpenTrophoy(HandlerClose _handlerClose) {
    PlayButton();
    if (popupTrophy) return;
    popupTrophy = static_cast<PopupTrophy*>(OpenPopup(PopupType::PopupTrophy));
    // The callback is kept only if the popup opened; otherwise no trophy popup would be there to
    // run it.
    if (popupTrophy && _handlerClose) handlerClose = std::move(_handlerClose);
}

void PopupManager::OpenOption() {
    PlayButton();
    if (popupOption) return;
    popupOption = static_cast<PopupOption*>(OpenPopup(PopupType::PopupOption));
}

void PopupManager::OpenDailyReward(bool isGetReward) {
    PlayButton();
    if (popupDailyReward) return;
    popupDailyReward = static_cast<PopupDailyReward*>(OpenPopup(PopupType::PopupDailyReward));
    // With `isGetReward` false, the popup stays as its Create left it.
    if (popupDailyReward && isGetReward) popupDailyReward->OpenGetReward();
}

void PopupManager::OpenCostume(KioskView* kioskView, int index, NPC* _npc) {
    PlayButton();
    if (popupCostume) return;
    popupCostume = static_cast<PopupCostume*>(OpenPopup(PopupType::PopupCostume));
    // The popup is created before it knows its subject, so the kiosk, index and NPC are passed in
    // a second step.
    if (popupCostume) popupCostume->SetNpc(kioskView, index, _npc);
}

void PopupManager::OpenLands(HandlerClose _handlerClose) {
    PlayButton();
    // A repeated click while the popup exists leaves the callback in the slot untouched.
    if (popupLands) return;
    popupLands = static_cast<PopupLands*>(OpenPopup(PopupType::PopupLands));
    if (popupLands && _handlerClose) handlerClose = std::move(_handlerClose);
}

void PopupManager::OpenEmployee(KioskView* kioskView) {
    PlayButton();
    if (popupEmployee) return;
    popupEmployee = static_cast<PopupEmployee*>(OpenPopup(PopupType::PopupEmployee));
    // As with the costume popup, its content depends on the kiosk and can only be filled after
    // Create.
    if (popupEmployee) popupEmployee->SetEmployees(kioskView);
}

void PopupManager::OpenFreeGift() {
    PlayButton();
    if (popupFreeGift) return;
    popupFreeGift = static_cast<PopupFreeGift*>(OpenPopup(PopupType::PopupFreeGift));
}

void PopupManager::OpenReview() {
    // No click sound here, unlike the openers above that call PlayButton.
    if (popupReview) return;
    popupReview = static_cast<PopupReview*>(OpenPopup(PopupType::PopupReview));
}

void PopupManager::OpenCloudSave() {
    if (popupCloudSave) return;
    popupCloudSave = static_cast<PopupCloudSave*>(OpenPopup(PopupType::PopupCloudSave));
}

bool PopupManager::OpenAchievement() {
    // False here also covers a popup that is still closing, because the field is cleared only at
    // the end of its close.
    if (popupAchievement) return false;
    popupAchievement = static_cast<PopupAchievement*>(OpenPopup(PopupType::PopupAchievement));
    return popupAchievement != nullptr;
}

bool PopupManager::OpenLeaderboard() {
    if (popupLeaderboard) return false;
    popupLeaderboard = static_cast<PopupLeaderboard*>(OpenPopup(PopupType::PopupLeaderboard));
    // Reports whether the screen really opened, so a caller can tell success from a missing
    // template.
    return popupLeaderboard != nullptr;
}

PopupManager::~PopupManager() {
    // A newer manager may have taken over `Instance` in its Create before this one is destroyed;
    // the check keeps that newer pointer intact.
    if (Instance == this) Instance = nullptr;
}

}  // namespace qv
