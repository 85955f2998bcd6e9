// A gift box flying across the bottom of the market: a normal box drops one feed, the gold box opens the free gift popup.
#pragma once
#include <array>
#include <string>

#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"
#include "popups/PopupFreeGift.h"

namespace qv {

class Animator;
class Image;
class Node;

class FlyBox : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Flybox";
    static constexpr const char* kStarTemplate = "Prefab/FlyBoxStar";
    /// Seconds an opened normal box stays while its feed rises.
    static constexpr float kOpenTime = 1.0f;
    /// Layout units per second the feed rises out of an opened box.
    static constexpr float kFeedRise = 80.0f;
    /// Seconds between two stars of the gold box's trail.
    static constexpr float kStarGap = 0.05f;

    float angle = 0;
    static constexpr float radius = 100;
    Image* imgBoxTop = nullptr;
    Image* imgBoxBottom = nullptr;
    std::array<std::string, 2> sprBoxTop{"Images/FlyBox/flybox_top_normal", "Images/FlyBox/flybox_top_gold"};
    std::array<std::string, 2> sprBoxBottom{"Images/FlyBox/flybox_bottom_normal", "Images/FlyBox/flybox_bottom_gold"};
    std::array<std::string, 4> sprFeed{"Images/UI/icon_meat", "Images/UI/icon_coffee", "Images/UI/icon_conch",
                                       "Images/UI/icon_book"};
    Image* imgFeed = nullptr;
    Animator* aniBox = nullptr;
    std::string pfFlyBoxStar = kStarTemplate;
    PopupFreeGift::Type type = PopupFreeGift::Type::Normal;
    Node* rtfMy = nullptr;
    /// The box takes taps until the first one.
    bool graphicRaycaster = true;
    float endPos = 0;
    bool isOpen = false;
    float deltaTime = 0;
    float starTime = 0;

    /// A new box from the template inside `container`; null when the template is missing.
    static FlyBox* Spawn(Node* container, Vec2 v2End, PopupFreeGift::Type type);
    /// Places the box at its start and dresses it for its kind; it leaves past `v2End`.x plus a screen width.
    void Create(Vec2 v2End, PopupFreeGift::Type _type);
    /// The pointer pressed on the box.
    void OnPointerDown();
    void Update(float dt) override;

    /// Every box under `containers` that can still be tapped into `controls` as `flybox`, `flybox#2`, …
    static void DescribeAll(Json& controls, const std::array<Node*, 2>& containers);

private:
    void SetRaycast(bool on);
};

}  // namespace qv
