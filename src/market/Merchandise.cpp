// A product on a sale slot: its cooldown and radial fill, the ready sparkle, its price and the sale to a hero.
#include "market/Merchandise.h"

#include <cmath>

#include "game/TableData.h"
#include "game/UserInfo.h"
#include "market/PageProduct.h"
#include "market/Product.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "presentation/LocalizedTemplate.h"
#include "platform/scene/Text.h"
#include "presentation/FxManager.h"

namespace qv {

namespace {
// Cooldowns count down in float seconds; a remainder this small is a finished cooldown.
constexpr float kCoolEpsilon = 1e-4f;
}

// Only binds the children: CProduct stays null and the cooldown stays 0, which ready() counts as
// finished, until Create runs.
Merchandise* Merchandise::AttachTo(Node* parent) {
    Node* n = InstantiateLocalized(kTemplate, parent);
    if (!n) return nullptr;
    auto* m = n->AddComponent<Merchandise>();
    m->rtfIcon = Bind<Node>(n, "Icon");
    m->imgIcon = Bind<Image>(n, "Icon");
    m->txtLv = Bind<Text>(n, "Lv");
    m->imgCoolTime = Bind<Image>(n, "CoolTime");
    return m;
}

std::int32_t Merchandise::nIdx() const { return CProduct ? CProduct->nSaleIdx : 0; }

void Merchandise::Create(Product* product, Vec2 position, std::int32_t nTime) {
    isTutoSale = false;
    CProduct = product;
    node()->SetWorldPosition(position);
    if (imgIcon && product->imgIcon) imgIcon->SetSprite(product->imgIcon->spritePath());
    SetLv();
    // Clearing the flag gets InitCoolTime past its guard. SetRecharge goes before it because
    // InitCoolTime copies fNextMaxCoolTime.
    bCoolTimeActive = false;
    SetRecharge(nTime);
    InitCoolTime();
}

// The cut is what gets truncated, not the result: a cooldown of 15 with 10 percent off loses 150 /
// 100 = 1 and becomes 14.
std::int32_t Merchandise::NextCoolTime(std::int32_t cool, std::int32_t nTime) { return cool - (cool * nTime) / 100; }

// The rise is truncated before it is added: 199 raised by 10 percent is 199 + 19 = 218.
BigInt Merchandise::RaisedPrice(const BigInt& sellPrice, std::int32_t nSellingPriceRise) {
    return sellPrice + (sellPrice * nSellingPriceRise) / 100;
}

// Sets only the length of the next cooldown; one already running keeps its own until InitCoolTime
// starts another.
void Merchandise::SetRecharge(std::int32_t nTime) {
    std::int32_t cool = CProduct && CProduct->CProductData ? CProduct->CProductData->COOL : 0;
    fNextMaxCoolTime = static_cast<float>(NextCoolTime(cool, nTime));
}

// Calls during a running cooldown are ignored, so they cannot refill it.
void Merchandise::InitCoolTime() {
    if (bCoolTimeActive) return;
    fMaxCoolTime = fCoolTime = fNextMaxCoolTime;
    if (imgCoolTime) {
        imgCoolTime->fillAmount = 1;
        imgCoolTime->node()->SetActive(true);
    }
    bCoolTimeActive = true;
}

void Merchandise::ProecssCoolTime(float dt) {
    if (!bCoolTimeActive) return;
    fCoolTime -= dt;
    // The fill drains from 1 to 0; the clamp covers the last frame, which may step below zero.
    if (imgCoolTime) imgCoolTime->fillAmount = fMaxCoolTime > 0 ? std::fmax(fCoolTime, 0.0f) / fMaxCoolTime : 0;
    if (fCoolTime > 0) return;
    // Pinned to exactly zero because ready() tests the absolute value: 0.01 left minus a 0.03
    // frame would be -0.02, outside the epsilon, and the product would never count as ready.
    fCoolTime = 0;
    if (imgCoolTime) imgCoolTime->node()->SetActive(false);
    bCoolTimeActive = false;
    // The effect hangs on the parent rather than on this node, so it is moved to this node's world
    // position.
    if (Node* parent = node()->parent()) {
        if (Node* fx = FxManager::instance()->ShowFx(FxManager::FX::Fx_Cool, parent)) fx->SetWorldPosition(node()->WorldPosition());
    }
}

bool Merchandise::ready() const { return std::fabs(fCoolTime) <= kCoolEpsilon; }

BigInt Merchandise::GetCurrSellingPrice() const {
    if (fCoolTime > 0 || !CProduct || !CProduct->CProductData) return BigInt(0);
    return CProduct->CProductData->biSellPrice;
}

BigInt Merchandise::GetSellingPrice(std::int32_t nSellingPriceRise) const {
    if (!CProduct || !CProduct->CProductData) return BigInt(0);
    return RaisedPrice(CProduct->CProductData->biSellPrice, nSellingPriceRise);
}

void Merchandise::SetLv() {
    if (txtLv && CProduct && CProduct->txtLv) txtLv->SetText(CProduct->txtLv->text());
}

void Merchandise::Sell(UserInfo& user, std::int32_t nSellingPriceRise, ResultHeroLvUp& result) {
    if (!ready()) return;
    isTutoSale = true;
    BigInt price = GetSellingPrice(nSellingPriceRise);
    // The fame bonus is computed from the already raised price, so the two increases compound.
    BigInt paid = price + user.GetProfitRateDueToFamePoint(price);
    user.Earn(IncomeSource::Sales, paid);
    // The finished cooldown cleared bCoolTimeActive, so this starts the next one at the length
    // SetRecharge last stored.
    InitCoolTime();
    result.nLvUp = CProduct->GetLv();
    result.ulSellingPrice = paid;
    result.CProductData = CProduct->CProductData;
}

// The stock type is held both on the product and in the page's saved entry, and both must change
// together. Destroying the node comes last, as the steps before it still read CProduct.
void Merchandise::Remove() {
    if (CProduct) {
        CProduct->SetStockType(StockType::Inven);
        if (CProduct->CPageProduct) {
            if (auto* entry = CProduct->CPageProduct->GetSaveProductData(CProduct)) entry->eStockType = StockType::Inven;
        }
    }
    node()->Destroy();
}

}  // namespace qv
