// One recipe row of a kiosk's purchase list: its state by base level, its gold or gem price and the buy button.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/BigInt.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class BaseMenu;
class Button;
class Image;
class Node;
class PopupManager;
class Text;
class UserInfo;
struct ProductData;

class ListItemProduct : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/ListItemProduct";
    /// Each gold purchase makes the recipe this much dearer.
    static constexpr float kPriceRise = 1.125f;
    /// The highest price multiplier: a recipe bought 234 times stays at it. Prices count its
    /// thousandths in 64 bits, which this leaves far from full.
    static constexpr float kMaxScalePrice = 1e12f;

    enum class State : std::int32_t { Open = 0, Premium, Mockup, Close };

    BaseMenu* CBaseMenu = nullptr;
    const ProductData* data = nullptr;
    UserInfo* CUserInfo = nullptr;
    PopupManager* CPopupMng = nullptr;
    std::int32_t nIdx = 0;
    Text* txtTitle = nullptr;
    Text* txtPurchasePrice = nullptr;
    Text* txtSellingPrice = nullptr;
    Text* txtLV = nullptr;
    Image* imgIcon = nullptr;
    Button* btnBuy = nullptr;
    Image* imgBtn = nullptr;
    Image* imgCurrency = nullptr;
    /// Gold, gem, locked.
    std::array<std::string, 3> sprCurrency{"Images/UI/icon_gold", "Images/UI/icon_gem", "Images/UI/lock"};
    State eState = State::Open;
    float fScalePrice = 1;
    std::int32_t nRise = 0;
    std::int32_t nDiscount = 0;
    std::string sprBtnEnable = "Images/UI/btn_buy";
    std::string sprBtnDisable = "Images/UI/btn_buy_off";

    /// Builds a row from its template under `parent`, bound; null if the template is missing.
    static ListItemProduct* AttachTo(Node* parent);

    void Create(BaseMenu* menu, std::int32_t _nIdx, const ProductData& _data, float _fScalePrice);
    /// Gold price (multiplier, discount, bargain sale) or the gem price of a premium row.
    BigInt GetPrice(bool bPremium) const;
    BigInt GetSellingPrice() const;
    void SetSellingPriceRise(std::int32_t n);
    void SetLevelUp(std::int32_t n);
    void SetDiscount(std::int32_t n);
    void SetBargainSale();
    void SetOpen(bool bPremium);
    void SetClose(bool bClose, std::int32_t nLv);
    void CheckPrice();
    void PurchaseOnClick();
    void UpdatePrice();
    bool GetQuickSlotPrice(const ListItemProduct& current) const;
    const ProductData* GetData() const { return data; }
    /// "open", "premium", "mockup" or "close" (the automation dump).
    const char* StateName() const;

    /// Whether a bargain sale halves the gold prices now (set by the promotions when one starts or ends).
    static bool BargainSaleActive() { return bargainSale_; }
    static void SetBargainSaleActive(bool active) { bargainSale_ = active; }

    /// The gold price rule: the multiplier truncated to thousandths, the discount, then halved by a bargain sale.
    static BigInt GoldPrice(const BigInt& buyPrice, float fScalePrice, std::int32_t nDiscount, bool bargainSale);

private:
    void ShowPrice();
    static inline bool bargainSale_ = false;
};

}  // namespace qv
