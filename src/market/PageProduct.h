// A kiosk's shop floor: sale and inventory slots, the touch handling of drags and drops, free products,
// the quick slot, the base level with its unlock rewards, sales to heroes and the offline share.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class AudioManager;
class BaseMenu;
class Button;
class GVar;
class Image;
class ListItemProduct;
class Merchandise;
class Node;
class PopupManager;
class Product;
class QuickProduct;
class RecordFaults;
class SaveStore;
class Text;
class UserInfo;
struct ProductData;

class PageProduct : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Kiosk/PageProduct";
    static constexpr int kSaleSlots = 6;
    static constexpr int kInvenSlots = 15;
    /// Seconds before a wrapped gift opens by itself once the page is shown.
    static constexpr float kAutoOpenTime = 5.0f;
    /// Seconds before a free product opens after it is handed out.
    static constexpr float kFreeOpenTime = 0.3f;

    /// The shelf record of one kiosk.
    struct SaveData {
        /// One product of the kiosk; entries are found by their inventory slot.
        struct Product {
            bool bOpen = false;
            GiftType eGiftType = GiftType::Free;
            StockType eStockType = StockType::Inven;
            std::int32_t nSaleIdx = 0;
            std::int32_t nInvenIdx = 0;
            std::int32_t nProductID = 0;
            template <class V>
            void Reflect(V& v) {
                v("bOpen", bOpen);
                v("eGiftType", eGiftType);
                v("eStockType", eStockType);
                v("nSaleIdx", nSaleIdx);
                v("nInvenIdx", nInvenIdx);
                v("nProductID", nProductID);
            }
        };
        std::vector<Product> aCProduct;
        std::int32_t nBaseLv = 1;
        std::int32_t nQuickSlotLv = 1;
        std::int32_t nProductOpenLv = 1;
        std::int32_t nFreeProductCnt = 0;
        template <class V>
        void Reflect(V& v) {
            v("aCProduct", aCProduct);
            v("nBaseLv", nBaseLv);
            v("nQuickSlotLv", nQuickSlotLv);
            v("nProductOpenLv", nProductOpenLv);
            v("nFreeProductCnt", nFreeProductCnt);
        }
    };

    GVar* gVar = nullptr;
    UserInfo* CUserInfo = nullptr;
    BaseMenu* CBaseMenu = nullptr;
    SaveData CSaveData;
    AudioManager* CAdoMng = nullptr;
    PopupManager* CPopupMng = nullptr;

    Node* tfSale = nullptr;   ///< "Sale": the sale slot images, in index order
    std::array<Image*, kSaleSlots> aImgSaleSlot{};
    std::array<Merchandise*, kSaleSlots> aCSale{};
    std::int32_t nSaleMaxCnt = 2;
    Node* tfInven = nullptr;  ///< "Inven": the inventory slot images, in index order
    std::array<Image*, kInvenSlots> aImgInvenSlot{};
    std::array<Product*, kInvenSlots> aCInven{};
    std::int32_t nInvenMaxCnt = 4;
    Node* tfItems = nullptr;  ///< "Items": where products and merchandise are drawn, above the slots
    Node* tfTrash = nullptr;  ///< "TrashCan"
    Button* btnFreeProduct = nullptr;
    Image* imgFreeProduct = nullptr;
    Text* txtFreeProductCnt = nullptr;
    std::int32_t nFreeProductMaxCnt = 2;
    Product* CSelectedProduct = nullptr;
    std::deque<Product*> CReplacement;
    QuickProduct* CQuickProduct = nullptr;
    /// Unlocked sale slot, unlocked inventory slot.
    std::array<std::string, 2> sprSlotIcon{"Images/UI/panel_slot_sale", "Images/UI/panel_slot"};
    Color colorSlot{1, 1, 1, 1};
    std::int32_t nSellingPriceRise = 0;
    std::int32_t nDiscountTime = 0;
    std::int32_t nUpgradeTime = 0;
    std::int32_t nLevel = 0;
    float fBasedDist = 1;
    BigInt ulGold;
    bool isTouch = false;

    /// Builds the page from its template under `parent`; null if the template is missing (logged).
    static PageProduct* AttachTo(Node* parent);

    std::int32_t nQuickSlotLv() const { return CSaveData.nQuickSlotLv; }
    std::int32_t nBaseLv() const { return CSaveData.nBaseLv; }

    /// Binds the page, reads the shelf record and rebuilds the products of an open kiosk.
    void Create(BaseMenu* menu);
    void SetActive(bool bActive);
    void SetInven(std::int32_t n);
    void SetSale(std::int32_t n);
    void SetRecharge(std::int32_t n);
    void UpgradeNPCAbility();
    void SetSellingPriceRise(std::int32_t n);
    void SetLevelUp(std::int32_t n);
    void SetFreeProduct(std::int32_t n);
    /// Advances every sale slot's cooldown; called every frame whatever page is shown.
    void SaleCoolTime(float dt);
    /// One more free product, up to the cap.
    void FreeProduct();
    void FreeProductOnClick();
    void QuickSlotOnClick();
    /// Puts a bought product into the first empty inventory slot; false when the inventory is full.
    bool PurchaseProduct(const ProductData& data, bool bQuick);
    Product* MakeProduct(const ProductData& data, GiftType gift, std::int32_t nIdx);
    /// Base level, tier and the unlock rewards (each paid twice) for a product just made.
    void UpdateBaseLv(const ProductData& data);
    void SetQuickSlotData(ListItemProduct* row);
    bool IsMerchandise() const;
    /// A hero buys the dearest ready merchandise (ties keep the lower slot).
    void Sell(ResultHeroLvUp& result);
    /// The kiosk's offline earnings for `nStorageCnt` minutes; also hands out the free products of that time.
    BigInt CalculateStorage(std::int32_t nStorageCnt);
    SaveData::Product* GetSaveProductData(const Product* product);
    void SaveNewProductData(const Product* product);
    void DeleteSaveProductData(const Product* product);
    void OpenProduct(const Product* product);
    void RemoveMerchandise(Merchandise* m, bool isSave);
    bool SelectedProductToSale(Node* slot);
    bool SelectedProductToInven(Node* slot);
    void RemoveSelectedProductStock();
    Product* MakeReplacement(const Product* product, Vec2 position);
    bool CheckInvenFull() const;
    void VoluntaryResignation();
    Merchandise* GetTutoMerchandise() const;
    bool GetTutoSale() const;
    bool CheckTutoProects() const;
    std::string GetSaveFile() const;
    void Save();
    /// The shelf part of a kiosk in the automation dump.
    void Describe(Json& kiosk) const;

    /// Where inventory slot `i` puts its product (the page's item layer space).
    Vec2 InvenPosition(int i) const;
    Vec2 SalePosition(int i) const;
    /// The kiosk's product row with this id, or null.
    const ProductData* FindProduct(std::int32_t id) const;
    /// Puts stored values a kiosk selling `products` cannot use back to their defaults and skips
    /// entries it cannot place.
    static void CheckRecord(SaveData& r, RecordFaults& faults, const std::vector<const ProductData*>& products);
    /// The row of the next level for a merge, or null when the two do not merge.
    const ProductData* MergeResult(const ProductData& dragged, const ProductData& target) const;

    void Update(float dt) override;
    void OnDisable() override;

private:
    void Loading();
    void SetSaleSlot(int i, Merchandise* m);
    void SetInvenSlot(int i, Product* p);
    void RefreshFreeProduct();
    void TouchDown(Vec2 p);
    void TouchMove(Vec2 p);
    void TouchUp(Vec2 p);
    void PopReplacement();
    Vec2 ScreenToItems(Vec2 screen) const;
    SaveStore& store() const;
};

/// The free-product count after `minutes` away: one per whole hour, never beyond the cap.
std::int32_t FreeProductsAfter(std::int32_t count, std::int32_t minutes, std::int32_t cap);
/// The cooldown cut of a kiosk: the upgrade's percent plus the tier bonus (10 at tier 2, 25 at tier 3).
std::int32_t CoolTimeCut(std::int32_t upgradeCut, std::int32_t tier);

}  // namespace qv
