// The popup manager: creates every popup from its template, keeps the stack of open popups, closes the
// front-most one, answers the back key, chains new-product announcements and owns the toast.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/TableData.h"
#include "platform/BigInt.h"
#include "platform/scene/Behaviour.h"
#include "popups/PopupMsgBox.h"
#include "popups/PopupTypes.h"

namespace qv {

class AudioManager;
class GameMain;
class KioskView;
class NPC;
class Node;
class PopupAchievement;
class PopupBase;
class PopupCloudSave;
class PopupCostume;
class PopupDailyReward;
class PopupEmployee;
class PopupFreeGift;
class PopupLands;
class PopupLeaderboard;
class PopupOfflineEarn;
class PopupOption;
class PopupReview;
class PopupStore;
class PopupTrophy;
class Toast;

class PopupManager : public Behaviour {
public:
    using HandlerClose = std::function<void()>;

    /// Template of each kind: this prefix + the kind's name.
    static constexpr const char* kTemplatePrefix = "Prefab/Popup/";
    static constexpr const char* kToastTemplate = "Prefab/Toast";
    /// Seconds a toast from OpenToast stays.
    static constexpr float kToastTime = 1.0f;

    static PopupManager* Instance;

    Node* tfCanvas = nullptr;
    GameMain* CMain = nullptr;
    Toast* CToast = nullptr;
    AudioManager* CAdoMng = nullptr;
    std::vector<PopupBase*> CStoragePopup;  ///< the stack; back() is the front-most popup
    std::deque<ProductData> CProductDatas;
    PopupOfflineEarn* popupOffline = nullptr;
    PopupTrophy* popupTrophy = nullptr;
    PopupOption* popupOption = nullptr;
    PopupDailyReward* popupDailyReward = nullptr;
    PopupStore* popupStore = nullptr;
    PopupFreeGift* popupFreeGift = nullptr;
    PopupCostume* popupCostume = nullptr;
    PopupEmployee* popupEmployee = nullptr;
    PopupLands* popupLands = nullptr;
    PopupReview* popupReview = nullptr;
    PopupCloudSave* popupCloudSave = nullptr;
    PopupAchievement* popupAchievement = nullptr;
    PopupLeaderboard* popupLeaderboard = nullptr;
    HandlerClose handlerClose;

    /// Puts the manager on the popup canvas of the scene (the parent of every popup); null if there is none.
    static PopupManager* AttachTo(Node* popupCanvas);

    void Create(GameMain* gameMain);
    /// True while at least one popup is on the stack: world input is ignored then.
    bool ActiveSelf() const { return !CStoragePopup.empty(); }
    /// Forgets the stack without closing anything.
    void ClearStack() { CStoragePopup.clear(); }
    /// Puts every popup out of sight at once, open or closing, without its close: the market
    /// under a loading title shows bare (the next scene discards them all).
    void HideAll();
    /// A new popup of that kind on top of the stack; null when its template is missing (logged).
    PopupBase* OpenPopup(PopupType type);
    /// Closes the front-most popup; true only when there was none.
    bool ClosePopup();
    /// Closes that popup wherever it is on the stack, or off it after ClearStack; false when it
    /// refused or was already closing. A popup's own buttons and a modal box's timer use this, so
    /// that they never close some other popup.
    bool ClosePopup(PopupBase* popup);

    void OpenMessageBox(const std::string& strMsg, MsgBoxType eMsgBoxType, PopupMsgBox::HandlerOk handlerOk = {});
    /// Tells the player what is lacking; for feed and costume tickets Yes opens the store page that sells it.
    void QuestionStore(StoreType eType, HandlerClose _handlerClose = {});
    void OpenStore(int nPageIdx, HandlerClose _handlerClose);
    void OpenStoreOnClick(int nPageIdx) { OpenStore(nPageIdx, {}); }
    /// Takes over the queue (replacing one still pending) and shows its first product.
    void OpenNewProduct(std::deque<ProductData> productDatas);
    void NextNewProduct();
    void OpenToast(const std::string& strMsg);

    // Single-instance openers: each does nothing while a popup of its kind still exists.
    void OpenOfflineEarn(bool isSoldOut, int nStorageCnt, const BigInt& ulPayment);
    void OpenTrophoy(HandlerClose _handlerClose = {});
    void OpenOption();
    void OpenDailyReward(bool isGetReward);
    void OpenCostume(KioskView* kioskView, int index, NPC* _npc);
    void OpenLands(HandlerClose _handlerClose = {});
    void OpenEmployee(KioskView* kioskView);
    void OpenFreeGift();
    void OpenReview();
    void OpenCloudSave();
    /// The games service's two screens; false when one is already up (or its template is missing).
    bool OpenAchievement();
    bool OpenLeaderboard();

    bool isTutoProductLvUp() const { return isTutoProductLvUp_; }
    void isTutoProductLvUp(bool value) { isTutoProductLvUp_ = value; }

    /// Runs the stored close callback once and empties the slot (the trophy, lands and store popups).
    void RunHandlerClose();
    /// A popup's close has ended: its kind is free again. Also called when a popup goes with its scene.
    void PopupDestroyed(PopupBase* popup);

    /// `popups` of the automation dump: the open popups, front-most last.
    void Describe(Json& out) const;

    void Update(float dt) override;
    ~PopupManager() override;

private:
    void PlayButton();
    /// Lets the map be swiped again once no popup is open.
    void EnableMapScroll();
    bool isTutoProductLvUp_ = false;
};

}  // namespace qv
