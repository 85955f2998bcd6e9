// The controller of the market scene: start-up order, the per-frame timers, page changes and focus.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "game/GameTypes.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class AlarmMessage;
class CloudMng;
class CloudSaveData;
class DungeonMng;
class EventMng;
class Hero;
class HeroMng;
class InfoCenter;
class InfoCenterView;
class KioskView;
class Kiosks;
class MapScroll;
class Node;
class PopupManager;
class SaveStore;
class StorageYardMng;
class Text;
class UserInfo;

class GameMain : public Behaviour {
public:
    /// The kiosks of the market, ids 1 to 6 (`KiosksType`), at index id - 1 of `aCKiosks`.
    static constexpr std::int32_t kKioskCount = static_cast<std::int32_t>(KiosksType::IceCream);
    /// The scene roots and their templates, in draw order.
    static constexpr const char* kCanvasPaths[3] = {"Main/Canvas", "UI/Canvas", "Popup/Canvas"};
    /// The options button of the top bar.
    static constexpr const char* kOptionButton = "UI/Canvas/Panel/TopUI/Option";

    MapScroll* CMapScroll = nullptr;
    HeroMng* CHeroMng = nullptr;
    DungeonMng* CDungeonMng = nullptr;
    PopupManager* CPopupMng = nullptr;
    EventMng* CEventMng = nullptr;
    UserInfo* CUserInfo = nullptr;
    Text* txtGold = nullptr;
    Text* txtGem = nullptr;
    Node* tfHonor = nullptr;
    float fEmptyLotGap = 0;
    Node* objKioskMenuBlock = nullptr;
    Node* rtfEntrance = nullptr;
    Node* rtfETC = nullptr;
    Node* rtfDungeon = nullptr;
    Node* rtfWall = nullptr;
    std::array<Node*, 6> CKioskView{};
    /// The buildings' views, same order as CKioskView.
    std::array<KioskView*, 6> kioskViews{};
    std::array<Kiosks*, 6> aCKiosks{};
    InfoCenter* CInfoCenter = nullptr;
    InfoCenterView* CInfoCenterView = nullptr;
    StorageYardMng* CStorageYardMng = nullptr;
    CloudMng* cloudMng = nullptr;
    Node* objEmptyLot = nullptr;
    Node* btnAchievement = nullptr;   ///< "UI/Canvas/Panel/TopUI/Achievements"
    Node* btnLeaderboard = nullptr;   ///< "UI/Canvas/Panel/TopUI/Leaderboards"
    std::array<Node*, 2> tfFreeGift{};
    AlarmMessage* alarmMessage = nullptr;
    std::int32_t nKioskCnt = 0;
    bool isOnResumeCalculate = false;
    std::int32_t nPreKioskIdx = 0;
    /// Seconds between two launches of each kind of gift box.
    static constexpr float kFreeGiftGap = 180;
    /// A launch of normal boxes sends 1 to this many, this many seconds apart.
    static constexpr int kMaxNormalBoxes = 5;
    static constexpr float kNormalBoxGap = 0.5f;
    std::array<float, 2> freeGiftTime{60, 120};
    std::array<float, 2> freeProductTime{0, 180};
    float playTime = 0;
    std::int32_t saveTime = 0;

    /// Builds the market scene's layers from their templates and attaches the controller.
    static GameMain* CreateScene();
    /// The controller of the loaded market scene, or null.
    static GameMain* Current();

    /// Runs the start-up order of the market scene.
    void Start();
    void Update(float dt) override;
    /// Focus lost: the yard's time away starts, the trophies are saved, the store is flushed. Focus
    /// regained: the time away is settled once per stay and the player is welcomed back. Neither
    /// settles nor welcomes while a restart is under way.
    void OnFocus(bool focused);
    /// The title has come up to restart the market: the controller's timers stop and from now on
    /// nothing is settled (a welcome, an offline payment) into a market that is about to be replaced.
    void StopForRestart();
    /// Saves the records the market saves on a timer (the trophies, the storage yard), before the scene
    /// stops and the next start reads them back. Writes nothing while the records are being replaced
    /// from outside, nor the yard of a market that has been reset for a land change.
    void SaveTimedRecords();
    /// Settles the earnings of the time away, once per stay in the foreground.
    void OnResumeCalculate();
    /// What the player is shown for the kiosks' offline shares `total`: doubled, then the vending
    /// machine's share and the fame bonus on top.
    static BigInt OfflinePayment(const UserInfo& user, const BigInt& total);
    void OnDestroy() override;

    /// Shows the next building with a bounce and re-lays the street.
    void OpenKiosk();
    /// The games service's screens, from the two buttons under the top bar.
    void ShowAchievement();
    void ShowLeaderboard();
    /// Shows the menu of map page `nCurrIdx` and hides every other.
    void ChangeKiosksMenu(std::int32_t nCurrIdx);
    /// A bargain sale started or ended: every kiosk shows its prices again.
    void SetBargainSale();
    /// A hero's purchase at the kiosk at index `nIdx`.
    void HeroBuyProduct(std::int32_t nIdx, ResultHeroLvUp& _resultLvUp);
    /// A hero walked into the dungeon.
    void HeroDungeonAdmission(Hero* hero);
    /// Deletes the market's stored records before a land move or a resignation.
    void VoluntaryResignation();
    /// The kiosk part of the cloud bundle: for each kiosk in `aCKiosks` order (ids 1 to 6), the stored
    /// text of its menu, shelves, recipe, upgrade and building keys, empty where a key is absent. The
    /// kiosks are always those six, so no loaded scene is needed (an export from the command line).
    static void GetKioskSaveData(CloudSaveData& cloudSaveData, SaveStore& store);
    /// Writes entry i of each of the bundle's five lists back to the keys of kiosk i + 1; an empty
    /// text deletes its key, and a kiosk the lists do not reach has its keys deleted: after it the
    /// store holds the bundle's market and nothing of the one before. Not committed here.
    static void SetKioskSaveData(const CloudSaveData& cloudSaveData, SaveStore& store);
    /// x of every map page, in page order, for pages `pageGap` apart.
    std::vector<float> GetComponentPostion(float pageGap) const;
    /// Places the group of buildings that follows the kiosks after the last open one.
    void SetEtcPosition();
    Vec2 GetDungeonEnterance() const;
    std::vector<Vec2> GetKioskPos() const;
    /// The restart result of the last Init: a reload, land move or resignation.
    bool restarted() const { return restart_; }
    /// The automation dump of the market scene: every subsystem in a fixed order.
    void Describe(Json& out) const;

private:
    void BindScene();
    void DescribeKiosks(Json& out) const;
    void DescribeEmployees(Json& out) const;
    void CreateHeroes();
    Routine RefreshKioskPos();
    /// Normal gift boxes, one after the other.
    Routine LaunchNormalBoxes(int count);
    bool restart_ = false;
    bool canFlyBoxes_ = false;
    bool restarting_ = false;
    // The market's records have been deleted for a land move or a resignation: the yard and the
    // reviews of this market are not written again.
    bool marketReset_ = false;
};

}  // namespace qv
