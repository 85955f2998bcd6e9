// The floating amount over a hero or a treasure when money changes hands: a coin, gem or honor icon
// with a number that rises and fades; showing a gold amount credits the gold trophy.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/BigInt.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;
class Text;
struct Sprite;

class EffBuy : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/EffBuy";
    /// How far the amount rises, over one second.
    static constexpr float kRise = 45;

    Vec2 v3BasePos;
    Node* tfMy = nullptr;     ///< "My": the part that rises
    Node* tfIcon = nullptr;   ///< "My/Icon"
    Text* txtValue = nullptr; ///< "My/Value"
    Image* imgIcon = nullptr;
    Text* outline = nullptr;  ///< the value's outline (drawn by the value's text)
    std::array<Sprite*, 3> sprSPU{};  ///< gold, gem, honor: the images under "Icons"
    float fTime = 0;

    /// Builds the effect from its template under `parent`, bound and hidden; null if the template is missing.
    static EffBuy* AttachTo(Node* parent);

    /// Binds the fields and hides the effect.
    void Create();
    /// Shows the amount of gold and credits it to the Gold trophy (with the sales and the gross profit).
    void SetActiveGold(const BigInt& price);
    void SetActiveGem(std::int32_t nGem);
    void SetActiveHonor(std::uint64_t ulHonor);
    void SetDisable();
    /// Places the icon left of the number and starts the rise.
    void Init();
    void Update(float dt) override;

private:
    void Show(int sprite, const std::string& text);
    void SetAlpha(float a);
};

}  // namespace qv
