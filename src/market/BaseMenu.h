// The menu panel of a selling kiosk: its record (open, tier), its three pages and tabs, the tier rule.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Animator;
class AudioManager;
class Button;
class GameMain;
class Image;
class KioskView;
class Node;
class PageProduct;
class PagePurchase;
class PageUpgrade;
class Product;
class RecordFaults;
class SaveStore;
class Text;
class UserInfo;
struct ProductData;

class BaseMenu : public Behaviour {
public:
    static constexpr int kPages = 3;
    /// The names of the pages in tab order, as the dump and the tab buttons ("Tabs/<name>") know them.
    static constexpr const char* kPageNames[kPages] = {"product", "purchase", "upgrade"};

    /// The kiosk record.
    struct SaveData {
        bool bOpen = false;
        std::int32_t nCurrTier = 0;
        template <class V>
        void Reflect(V& v) {
            v("bOpen", bOpen);
            v("nCurrTier", nCurrTier);
        }
    };

    GameMain* CMain = nullptr;
    SaveData CSaveData;
    UserInfo* CUserInfo = nullptr;
    AudioManager* CAdoMng = nullptr;
    PageProduct* CPageProduct = nullptr;
    PagePurchase* CPagePurchase = nullptr;
    PageUpgrade* CPageUpgrade = nullptr;
    KioskView* CKioskView = nullptr;
    /// The tab buttons' animators in page order (products, purchase, upgrade).
    std::array<Animator*, kPages> aniTabBtn{};
    std::vector<const ProductData*> aCProductData;
    Button* btnOpenKiosk = nullptr;
    Text* txtOpenCost = nullptr;
    /// The open button's look: affordable, not affordable.
    std::array<std::string, 2> sprBtn{"Images/UI/btn_buy", "Images/UI/btn_buy_off"};
    std::array<Node*, 2> goSideBG{};
    std::int32_t nKioskID = 0;
    BigInt ulGold;
    BigInt ulOpenCost;
    std::int32_t nProductMaxLv = 0;
    bool IsKioskUpgrade = false;

    bool bOpen() const { return CSaveData.bOpen; }
    void bOpen(bool value);
    std::int32_t nCurrTier() const { return CSaveData.nCurrTier; }
    void nCurrTier(std::int32_t value);

    /// Sets the menu up for kiosk `nKioskID` with its building; true when the kiosk is open.
    virtual bool Create(GameMain* main, std::int32_t nKioskID, KioskView* view) = 0;
    /// Shows or hides the panel; a shown open kiosk starts on its products, with its shop sound if asked.
    virtual void SetActive(bool bActive, bool isSound);
    /// Shows the panel of an open or a closed kiosk; true when open.
    virtual bool CheckedOpen() { return false; }
    /// Applies the upgrade values of the kiosk, index by index.
    virtual void Upgrade(const std::vector<std::int32_t>& nUpgradeValue) { (void)nUpgradeValue; }

    /// Every product row of the kiosk, in table order; false (logged) when the kiosk has none.
    bool SetProductData(std::int32_t nKioskID);
    /// The product rows of kiosk `nKioskID` in table order.
    static std::vector<const ProductData*> ProductRows(std::int32_t nKioskID);
    /// "Quorvandell_Kiosk_<id>".
    std::string GetSaveFile() const;
    void Save();
    /// Shows page `nIdx` (0 products, 1 purchase, 2 upgrade) and selects its tab; other values hide all.
    void SetPage(std::int32_t nIdx);
    /// The shown page, or -1.
    std::int32_t CurrentPage() const;
    /// Tab button handler.
    void TapOnClick(std::int32_t nIdx);
    /// Open, with merchandise ready on a sale slot: heroes only visit such kiosks.
    bool OpenKiosks() const;
    /// The kiosk's share of offline earnings for `nStorageCnt` minutes.
    BigInt CalculateStorage(std::int32_t nStorageCnt);
    /// Opens the product's gift after `fTime` seconds.
    void OpenScheduler(Product* product, float fTime);
    /// The tier rule for base level `nLv`; true when the tier rose.
    bool SetBaseLevel(std::int32_t nLv);
    void InitQuickSlotData(std::int32_t nLv);
    /// Shows the tier rise on the building.
    void KioskViewUpgrade();
    /// The open button's look and state for the gold last seen.
    void SetOpenKioskBtn();
    /// The panel node (the menu's own node).
    Node* panel() const { return node(); }

    /// The kiosk's entry in the automation dump, with its pages' parts.
    void Describe(Json& kiosk) const;

protected:
    /// Binds the panel's tabs, the open button, its price and the side backgrounds.
    void BindPanel();
    SaveStore& store() const;
    std::array<Node*, kPages> pageNodes() const;
    std::array<Node*, kPages> tabButtons_{};
    Node* objTabs_ = nullptr;

private:
    Routine OpenAfter(Product* product, float fTime);
};

/// The tier a base level raises a kiosk at `tier` to: one step at levels 5, 10 and 15, never from 20 on.
std::int32_t TierForBaseLevel(std::int32_t nLv, std::int32_t tier);

}  // namespace qv
