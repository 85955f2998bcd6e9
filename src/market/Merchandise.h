// The sale-slot face of a product on sale: its cooldown with the radial fill, and what a hero pays for it.
#pragma once
#include <cstdint>

#include "game/GameTypes.h"
#include "platform/BigInt.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;
class Product;
class Text;
class UserInfo;

class Merchandise : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Merchandise";

    Product* CProduct = nullptr;
    Node* rtfIcon = nullptr;      ///< "Icon"
    Image* imgIcon = nullptr;
    Text* txtLv = nullptr;        ///< "Lv"
    Image* imgCoolTime = nullptr; ///< "CoolTime": the radial fill
    bool bCoolTimeActive = false;
    float fMaxCoolTime = 0;
    float fNextMaxCoolTime = 0;
    float fCoolTime = 0;
    bool isTutoSale = false;

    /// Builds a merchandise from its template under `parent`, bound; null if the template is missing.
    static Merchandise* AttachTo(Node* parent);

    std::int32_t nIdx() const;
    /// Puts `product` on sale at `position`; a new merchandise always starts a full cooldown.
    void Create(Product* product, Vec2 position, std::int32_t nTime);
    /// The next cooldown: COOL less nTime percent, truncated in whole seconds.
    void SetRecharge(std::int32_t nTime);
    void InitCoolTime();
    void ProecssCoolTime(float dt);
    /// 0 while cooling down, else the product's sell price.
    BigInt GetCurrSellingPrice() const;
    BigInt GetSellingPrice(std::int32_t nSellingPriceRise) const;
    void SetLv();
    /// Pays the player and restarts the cooldown when ready; leaves `result` untouched otherwise.
    void Sell(UserInfo& user, std::int32_t nSellingPriceRise, ResultHeroLvUp& result);
    /// Back to the inventory: the product's stock type and its entry become Inven; this destroys itself.
    void Remove();
    bool ready() const;

    /// The next cooldown in seconds for a product cooldown and a cut in percent (whole-second truncation).
    static std::int32_t NextCoolTime(std::int32_t cool, std::int32_t nTime);
    /// Sell price raised by a percentage, truncated.
    static BigInt RaisedPrice(const BigInt& sellPrice, std::int32_t nSellingPriceRise);
};

}  // namespace qv
