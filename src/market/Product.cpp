// A kiosk product: wrapped gifts and their opening wobble, drags, slides back and the merge animation.
#include "market/Product.h"

#include <charconv>
#include <string>

#include "game/GVar.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/BaseMenu.h"
#include "market/PageProduct.h"
#include "platform/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "presentation/FxManager.h"

namespace qv {

namespace {
// A product on sale stays in its slot as a faint mark of where it came from.
constexpr float kSaleAlpha = 0.25f;
constexpr float kUndoTime = 0.2f;
constexpr float kMoveTime = 0.15f;
constexpr float kWobbleStep = 0.05f;
constexpr float kPunchTime = 0.3f;

const std::string& GiftSprite(GiftType type) {
    // The function returns a reference, so the fallback for a type beyond the sprite list has to
    // be static to outlive the call.
    static const std::string none;
    auto i = static_cast<std::size_t>(type);
    const auto& gifts = GVar::Instance()->sprGift;
    return i < gifts.size() ? gifts[i] : none;
}
}  // namespace

Product* Product::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* p = n->AddComponent<Product>();
    p->rtfIcon = Bind<Node>(n, "Icon");
    p->imgIcon = Bind<Image>(n, "Icon");
    p->txtLv = Bind<Text>(n, "Lv");
    return p;
}

void Product::Create(PageProduct* page, const ProductData& data, GiftType giftType, std::int32_t nIdx, std::int32_t nLevel) {
    CPageProduct = page;
    CProductData = &data;
    eGiftType = giftType;
    nInvenIdx = nIdx;
    nSaleIdx = 0;
    SetStockType(StockType::Inven);
    SetLv(nLevel);
    // A Quick gift skips the wrapping: it starts open, with the product's own icon and its level
    // visible. Other types show the gift sprite and hide the level until ResultOpen.
    isOpen = giftType == GiftType::Quick;
    if (imgIcon) imgIcon->SetSprite(isOpen ? data.imgIcon : GiftSprite(giftType));
    ShowLevel(isOpen);
}

void Product::LoadData(PageProduct* page, const ProductData& data, std::int32_t _nSaleIdx, std::int32_t _nInvenIdx, bool bOpen,
                       StockType stockType, GiftType giftType) {
    CPageProduct = page;
    CProductData = &data;
    nSaleIdx = _nSaleIdx;
    nInvenIdx = _nInvenIdx;
    isOpen = bOpen;
    eGiftType = giftType;
    SetStockType(stockType);
    if (imgIcon) imgIcon->SetSprite(bOpen ? data.imgIcon : GiftSprite(giftType));
    SetLv(0);
    ShowLevel(bOpen);
}

// Copies the look only: row, icon, level text and whether that text is visible. The page, the open
// state and the stock type are not taken over from other.
void Product::Clone(const Product& other, Vec2 position) {
    CProductData = other.CProductData;
    if (imgIcon && other.imgIcon) imgIcon->SetSprite(other.imgIcon->spritePath());
    if (txtLv && other.txtLv) {
        txtLv->SetText(other.txtLv->text());
        txtLv->node()->SetActive(other.txtLv->node()->activeSelf());
    }
    node()->tag = "Untagged";
    node()->SetWorldPosition(position);
}

void Product::Init(BaseMenu* menu) {
    // An animation cut short can leave the node turned or shrunk. Both are put back, and bAni is
    // cleared because TouchDown refuses the product while it is set.
    if (bAni) {
        bAni = false;
        node()->localScale = {1, 1};
        node()->rotation = 0;
    }
    if (!isOpen && menu) menu->OpenScheduler(this, PageProduct::kAutoOpenTime);
}

void Product::SetLv(std::int32_t nLevel) {
    // The label shows the row's level plus the bonus: LV 3 with nLevel 2 reads "5". CProductData
    // must therefore be set before this is called.
    if (txtLv && CProductData) txtLv->SetText(std::to_string(CProductData->LV + nLevel));
}

// The level is read back from the label, so it includes the bonus given to SetLv. Text that does
// not start with a number gives 0.
std::int32_t Product::GetLv() const {
    if (!txtLv) return 0;
    const std::string& s = txtLv->text();
    std::int32_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

void Product::SetStockType(StockType type) {
    m_StockType = type;
    SetTransparent(type == StockType::Sale ? kSaleAlpha : 1.0f);
}

void Product::SetTransparent(float alpha) {
    if (imgIcon) imgIcon->color = {1, 1, 1, alpha};
    if (txtLv) txtLv->color = {1, 1, 1, alpha};
}

// True means a drag has begun. A product that is animating or sliding ignores the touch, and a
// wrapped gift uses it up to start opening.
bool Product::TouchDown(Vec2 position) {
    if (bAni || bMove) return false;
    if (!isOpen) {
        OpenAnimaion();
        return false;
    }
    v3InputPos = position;
    node()->SetAsLastSibling();
    // v3StartPos stays at the place of the grab, where SetUndo and SetDirectUndo return the
    // product, while v3CurrectPos follows the drag.
    v3StartPos = v3CurrectPos = node()->WorldPosition();
    return true;
}

void Product::TouchMove(Vec2 position) {
    if (isOpen) Drag(position);
}

void Product::Drag(Vec2 worldPos) {
    // Moving by the difference keeps the product at the same offset from the finger. Grabbed at
    // (110, 55) while at (100, 50), a move to (130, 60) adds (20, 5) and puts it at (120, 55).
    v3CurrectPos = v3CurrectPos + (worldPos - v3InputPos);
    node()->SetWorldPosition(v3CurrectPos);
    v3InputPos = worldPos;
}

void Product::OpenAnimaion() {
    // Nothing starts while the page is hidden, so the gift stays wrapped and can be opened later.
    // The bAni test stops a second touch from starting another wobble.
    if (!CPageProduct || !CPageProduct->node()->activeInHierarchy() || bAni || isOpen) return;
    bAni = true;
    auto seq = Sequence::Create(node());
    // Four turns and the shrink run one after another at 0.05 s each, so ResultOpen comes about
    // 0.25 s after the touch.
    for (float deg : {10.0f, -8.0f, 6.0f, -4.0f}) seq->Append(DoRotate(node(), deg, kWobbleStep));
    seq->Append(DoScale(node(), 0.0f, kWobbleStep));
    seq->AppendCallback([this] { ResultOpen(); });
}

void Product::ResultOpen() {
    isOpen = true;
    bAni = false;
    // The sequence ended at scale 0, turned by -4 degrees; without this reset the opened product
    // would stay invisible.
    node()->localScale = {1, 1};
    node()->rotation = 0;
    if (imgIcon && CProductData) imgIcon->SetSprite(CProductData->imgIcon);
    if (CPageProduct) SetLv(CPageProduct->nLevel);
    ShowLevel(true);
    // The page is told last, when the open state, icon and level are already in place.
    if (CPageProduct) CPageProduct->OpenProduct(this);
}

void Product::SetDirectUndo() { node()->SetWorldPosition(v3StartPos); }

void Product::SetUndo(CBResultUndo cb) {
    // bMove makes TouchDown refuse the product until the slide ends, so it cannot be grabbed on
    // its way back.
    bMove = true;
    Vec2 to = v3StartPos;
    DoMove(node(), to, kUndoTime)->OnComplete([this, cb = std::move(cb)] {
        // Cleared before the callback, so a callback that starts another slide keeps the bMove
        // that slide sets. SetMove follows the same order.
        bMove = false;
        if (cb) cb();
    });
}

void Product::SetMove(Vec2 position, CBResultUndo cb) {
    bMove = true;
    DoMove(node(), position, kMoveTime)->OnComplete([this, cb = std::move(cb)] {
        bMove = false;
        if (cb) cb();
    });
}

void Product::Upgrade(const ProductData& next, std::int32_t nLevel, CBResultUpgrade cb) {
    bAni = true;
    // The old product splits off as a copy that flies apart from the new one.
    aniClone = AttachTo(node());
    if (aniClone) {
        aniClone->CPageProduct = CPageProduct;
        aniClone->CProductData = CProductData;
        aniClone->isOpen = true;
        // Marked as animating for its whole life, so TouchDown on the copy returns false.
        aniClone->bAni = true;
        aniClone->node()->tag = "Untagged";
        aniClone->node()->anchoredPosition = {};
        if (aniClone->imgIcon && imgIcon) aniClone->imgIcon->SetSprite(imgIcon->spritePath());
        aniClone->SetLv(nLevel);
        aniClone->SetStockType(StockType::Inven);
        // The copy is a child of this node and is carried along by the node's own punch of (-30,
        // 30) below. Its (60, -60) therefore comes out as (30, -30) from the slot, the mirror
        // image of the product's movement.
        DoPunchPosition(aniClone->node(), {60, -60}, kPunchTime, 1, 1);
    }
    ShowLevel(false);
    // Only the address is kept for the callback, so the row behind next must still exist when the
    // 0.3 s punch ends.
    const ProductData* nextRow = &next;
    DoPunchPosition(node(), {-30, 30}, kPunchTime, 1, 1)->OnComplete([this, nextRow, nLevel, cb = std::move(cb)] {
        ResultUpgrade(*nextRow, nLevel, cb);
    });
}

void Product::ResultUpgrade(const ProductData& next, std::int32_t nLevel, CBResultUpgrade cb) {
    ShowLevel(true);
    if (CPageProduct) {
        if (auto* entry = CPageProduct->GetSaveProductData(this)) entry->nProductID = next.ID;
    }
    // The new row has to be set before SetLv, which adds the bonus to the LV of CProductData.
    CProductData = &next;
    if (imgIcon) imgIcon->SetSprite(next.imgIcon);
    SetLv(nLevel);
    if (aniClone) {
        aniClone->node()->Destroy();
        aniClone = nullptr;
    }
    // bAni stays set through this second punch, so the product cannot be grabbed for about 0.6 s
    // from the start of the merge.
    DoPunchScale(node(), {0.5f, 0.5f}, kPunchTime)->OnComplete([this] {
        bAni = false;
        node()->localScale = {1, 1};
    });
    if (Node* parent = node()->parent()) {
        // The effect hangs under the parent, so the product's punch scale does not stretch it; it
        // is then moved to the product's position.
        if (Node* fx = FxManager::instance()->ShowFx(FxManager::FX::Fx_MergeProduct, parent))
            fx->SetWorldPosition(node()->WorldPosition());
    }
    UserInfo::Instance()->UpdateTrophy(TrophyType::Merge, BigInt(1));
    // This runs as the scale punch begins, so bAni is still true while the callback executes.
    if (cb) cb();
}

void Product::ShowLevel(bool shown) {
    if (txtLv) txtLv->node()->SetActive(shown);
}

}  // namespace qv
