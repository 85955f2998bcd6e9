// A kiosk's recipe list: the rows by level, their price multipliers record, the quick-slot choice and free products.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/BigInt.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class BaseMenu;
class ListItemProduct;
class Node;
class RecordFaults;
class SaveStore;
class UserInfo;
struct ProductData;

class PagePurchase : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Kiosk/PagePurchase";

    /// The recipe record of one kiosk: one price multiplier per row.
    struct SaveData {
        std::vector<float> fScalePrice;
        template <class V>
        void Reflect(V& v) {
            v("fScalePrice", fScalePrice);
        }
    };

    BaseMenu* CBaseMenu = nullptr;
    Node* rtfContent = nullptr;  ///< "Scroll/Viewport/Content"
    std::vector<ListItemProduct*> aCListItemProduct;
    SaveData CSaveData;
    UserInfo* CUserInfo = nullptr;
    BigInt ulGold;
    std::uint64_t ulGem = 0;

    /// Builds the page from its template under `parent`; null if the template is missing (logged).
    static PagePurchase* AttachTo(Node* parent);

    void Create(BaseMenu* menu);
    void SetList(std::int32_t nBaseLevel);
    void UpdatePrice(std::int32_t nIdx, float fScalePrice);
    void SetDiscount(std::int32_t n);
    void SetSellingPriceRise(std::int32_t n);
    void SetLevelUp(std::int32_t n);
    void SetBargainSale();
    const ProductData* GetFreeProduct(std::int32_t nIdx) const;
    ListItemProduct* GetQuickSlotData(std::int32_t nIdx) const;
    void UpdateQuickSlotData(std::int32_t saveLv, std::int32_t baseLv);
    std::string GetSaveFile() const;
    void Save();
    /// The recipe rows of a kiosk in the automation dump.
    void Describe(Json& kiosk) const;
    void Update(float dt) override;

    /// The recipe record's limits beyond its members' own: price multipliers only ever grow from 1.
    static void CheckRecord(SaveData& r, RecordFaults& faults);
    /// Row state for row `k` at base level `nBaseLevel`: 0 gold, 1 gems, 2 preview, 3 hidden.
    static std::int32_t RowState(std::int32_t k, std::int32_t nBaseLevel);

private:
    SaveStore& store() const;
};

}  // namespace qv
