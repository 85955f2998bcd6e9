// The quick-slot button: the mirrored recipe's icon, level and price, and its affordable look.
#include "market/QuickProduct.h"

#include "market/ListItemProduct.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"

namespace qv {

// Has to run before SetData and CheckPrice, since both skip a field that is still null and the
// button would just keep its template look.
void QuickProduct::Bind() {
    Node* n = node();
    imgIcon = qv::Bind<Image>(n, "Icon");
    txtLv = qv::Bind<Text>(n, "Lv");
    txtPrice = qv::Bind<Text>(n, "Price");
    btnBuy = qv::Bind<Button>(n, "");
    imgBtn = qv::Bind<Image>(n, "");
}

// Takes a snapshot of the row's sprite path and texts, so later changes of the row show only after
// SetLv or UpdatePrice. A null row detaches the button: the old icon and texts stay, but GetPrice
// falls to 0 and CheckPrice turns the button off.
void QuickProduct::SetData(ListItemProduct* row) {
    CData = row;
    if (!row) return;
    if (imgIcon && row->imgIcon) imgIcon->SetSprite(row->imgIcon->spritePath());
    SetLv();
    UIUpdatePrice();
}

BigInt QuickProduct::GetPrice() const { return CData ? CData->GetPrice(false) : BigInt(0); }

const ProductData* QuickProduct::GetData() const { return CData ? CData->GetData() : nullptr; }

void QuickProduct::UpdatePrice() {
    // The row goes first because UIUpdatePrice copies the row's text; the other way round the
    // button would show the previous price.
    if (CData) CData->UpdatePrice();
    UIUpdatePrice();
}

void QuickProduct::UIUpdatePrice() {
    if (txtPrice && CData && CData->txtPurchasePrice) txtPrice->SetText(CData->txtPurchasePrice->text());
}

void QuickProduct::SetLv() {
    if (txtLv && CData && CData->txtLV) txtLv->SetText(CData->txtLV->text());
}

void QuickProduct::CheckPrice(const BigInt& gold) {
    // The row is tested as well because the price without one is 0, which an empty purse would
    // cover. Gold equal to the price is enough.
    bool affordable = CData && gold >= GetPrice();
    if (btnBuy) btnBuy->interactable = affordable;
    if (imgBtn) imgBtn->SetSprite(sprBtn[affordable ? 0 : 1]);
}

}  // namespace qv
