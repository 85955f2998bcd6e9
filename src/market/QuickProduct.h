// The quick-slot button: mirrors the cheapest good recipe so that it can be bought with one tap.
#pragma once
#include <array>

#include "platform/BigInt.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Button;
class Image;
class ListItemProduct;
class Node;
class Text;
struct ProductData;

class QuickProduct : public Behaviour {
public:
    ListItemProduct* CData = nullptr;
    Image* imgIcon = nullptr;   ///< "Icon"
    Text* txtLv = nullptr;      ///< "Lv"
    Text* txtPrice = nullptr;   ///< "Price"
    Button* btnBuy = nullptr;   ///< the node itself
    Image* imgBtn = nullptr;
    /// Affordable, not affordable.
    std::array<std::string, 2> sprBtn{"Images/UI/btn_buy", "Images/UI/btn_buy_off"};

    /// Binds the fields of the button node this behaviour sits on.
    void Bind();
    void SetData(ListItemProduct* row);
    BigInt GetPrice() const;
    const ProductData* GetData() const;
    void UpdatePrice();
    void UIUpdatePrice();
    void SetLv();
    void CheckPrice(const BigInt& gold);
};

}  // namespace qv
