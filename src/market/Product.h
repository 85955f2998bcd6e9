// One item of a kiosk's inventory: a wrapped gift or an open product that can be dragged, merged and put on sale.
#pragma once
#include <cstdint>
#include <functional>

#include "game/GameTypes.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class BaseMenu;
class Image;
class Node;
class PageProduct;
class Text;
struct ProductData;

class Product : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Product";
    using CBResultUndo = std::function<void()>;
    using CBResultUpgrade = std::function<void()>;

    PageProduct* CPageProduct = nullptr;
    const ProductData* CProductData = nullptr;
    Vec2 v3StartPos, v3CurrectPos, v3InputPos;
    Node* rtfIcon = nullptr;  ///< "Icon"
    Image* imgIcon = nullptr;
    Text* txtLv = nullptr;    ///< "Lv"
    Product* aniClone = nullptr;
    StockType m_StockType = StockType::Inven;
    GiftType eGiftType = GiftType::Paid;
    std::int32_t nInvenIdx = 0;
    std::int32_t nSaleIdx = 0;
    bool isOpen = false;
    bool bAni = false;
    bool bMove = false;

    /// Builds a product from its template under `parent`, bound; null if the template is missing.
    static Product* AttachTo(Node* parent);

    /// A new item in inventory slot `nIdx`; quick-slot products come open, every other kind wrapped.
    void Create(PageProduct* page, const ProductData& data, GiftType giftType, std::int32_t nIdx, std::int32_t nLevel);
    /// Restores an item from its shelf record entry.
    void LoadData(PageProduct* page, const ProductData& data, std::int32_t _nSaleIdx, std::int32_t _nInvenIdx, bool bOpen,
                  StockType stockType, GiftType giftType);
    /// Copies another product's icon and level at `position`, untagged so hit tests pass through it.
    void Clone(const Product& other, Vec2 position);
    /// The shelf page was shown: an interrupted animation is reset, a wrapped gift opens after 5 s.
    void Init(BaseMenu* menu);
    void SetLv(std::int32_t nLevel);
    /// The shown level (the kiosk's bonus included), read back from the level text.
    std::int32_t GetLv() const;
    StockType stockType() const { return m_StockType; }
    /// Sets the stock type and the matching opacity (0.25 on sale).
    void SetStockType(StockType type);
    /// Starts a drag; refused while animating or sliding, and a wrapped gift starts opening instead.
    bool TouchDown(Vec2 position);
    void TouchMove(Vec2 position);
    /// The wobble and shrink of a gift that opens.
    void OpenAnimaion();
    void ResultOpen();
    void SetTransparent(float alpha);
    void SetDirectUndo();
    void SetUndo(CBResultUndo cb);
    void SetMove(Vec2 position, CBResultUndo cb);
    /// The merge into the next level: a punch of the two halves, then the new product with a sparkle.
    void Upgrade(const ProductData& next, std::int32_t nLevel, CBResultUpgrade cb);
    void ResultUpgrade(const ProductData& next, std::int32_t nLevel, CBResultUpgrade cb);

private:
    void Drag(Vec2 worldPos);
    void ShowLevel(bool shown);
};

}  // namespace qv
