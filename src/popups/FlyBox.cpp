// The flying gift box: its bobbing flight in fixed steps per frame, the tap that opens it, the gold box's trail.
#include "popups/FlyBox.h"

#include <cmath>

#include "game/GameTypes.h"
#include "game/UserInfo.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerHandler.h"
#include "platform/scene/Template.h"
#include "platform/tween/Tween.h"
#include "popups/FlyBoxStar.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/LocalizedTemplate.h"

namespace qv {

namespace {
// Start and resting height of a box; its flight bobs `radius` above and below.
constexpr Vec2 kStart{-100, -240};
// Steps per reference frame (1/60 s): the gold box is slower and easier to catch.
constexpr float kPhaseStep[2] = {0.02f, 0.01f};
// Indexed by the box type, like the sprite arrays. At 60 frames a second this makes 360 units a
// second for the normal box and 180 for the gold one.
constexpr float kMoveStep[2] = {6.0f, 3.0f};
}  // namespace

FlyBox* FlyBox::Spawn(Node* container, Vec2 v2End, PopupFreeGift::Type type) {
    Node* root = container ? InstantiateLocalized(kTemplate, container) : nullptr;
    if (!root) return nullptr;
    auto* box = root->AddComponent<FlyBox>();
    box->Create(v2End, type);
    return box;
}

// Binds the parts and resets the flight. Top, Bottom and Feed may each be missing from the
// template, and the later code checks for that.
void FlyBox::Create(Vec2 v2End, PopupFreeGift::Type _type) {
    Node* root = node();
    rtfMy = root;
    Node* top = root->Find("Top");
    Node* bottom = root->Find("Bottom");
    Node* feed = root->Find("Feed");
    imgBoxTop = top ? top->image() : nullptr;
    imgBoxBottom = bottom ? bottom->image() : nullptr;
    imgFeed = feed ? feed->image() : nullptr;
    aniBox = root->animator();
    // Reuses the template's pointer handler if it has one, so the box does not end up with two.
    auto* handler = root->pointerHandler() ? root->pointerHandler() : root->AddComponent<PointerHandler>();
    handler->onPointerDown = [this](const PointerEvent&) { OnPointerDown(); };

    isOpen = false;
    rtfMy->anchoredPosition = kStart;
    type = _type;
    const auto k = static_cast<std::size_t>(type);
    if (imgBoxTop) imgBoxTop->SetSprite(sprBoxTop[k]);
    if (imgBoxBottom) imgBoxBottom->SetSprite(sprBoxBottom[k]);
    const float screenW = root->parent() ? root->parent()->width() : 720.0f;
    // With v2End.x at 0 and a parent 720 wide, the box flies from -100 until it passes 720.
    endPos = v2End.x + screenW;
    if (feed) feed->SetActive(false);
    // Must follow the image lookups above, since it also sets the raycast flag on both box images.
    SetRaycast(true);
}

// Keeps the flag that OnPointerDown tests in step with the images that catch the pointer.
void FlyBox::SetRaycast(bool on) {
    graphicRaycaster = on;
    for (Image* img : {imgBoxTop, imgBoxBottom})
        if (img) img->raycastTarget = on;
}

// The first press decides the box's end: a gold box opens the popup and goes at once, while a
// normal one switches to its open state, which Update then times.
void FlyBox::OnPointerDown() {
    if (isOpen || !graphicRaycaster) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFXState::BoxOpen);
    SetRaycast(false);
    if (type == PopupFreeGift::Type::Gold) {
        if (PopupManager* popups = PopupManager::Instance) popups->OpenFreeGift();
        node()->Destroy();
        return;
    }
    isOpen = true;
    if (aniBox) {
        aniBox->SetTrigger("Open");
    } else if (imgBoxTop) {
        // Without an animation the lid flips off.
        DoAnchorPos(imgBoxTop->node(), imgBoxTop->node()->anchoredPosition + Vec2{30, 50}, 0.3f);
        DoRotate(imgBoxTop->node(), -40, 0.3f);
    }
    // From here on Update counts this up to kOpenTime.
    deltaTime = 0;
    // The upper end is exclusive, so this gives 0 to 3, one for each entry of sprFeed.
    const int index = Random::Range(0, 4);
    if (imgFeed) {
        imgFeed->SetSprite(sprFeed[static_cast<std::size_t>(index)]);
        imgFeed->node()->SetActive(true);
    }
    // The same index chose the picture, so the order of sprFeed has to match what NormalFreeGift
    // expects. The call is made at the press, not after the feed has risen.
    if (UserInfo* user = UserInfo::Instance()) user->NormalFreeGift(index);
}

// Has two modes: an open box stands still while its feed rises, a closed one flies on and, if
// gold, drops stars.
void FlyBox::Update(float dt) {
    if (isOpen) {
        deltaTime += dt;
        if (deltaTime > kOpenTime) {
            node()->Destroy();
            return;
        }
        // Computed from the elapsed time rather than added up, so it does not depend on the frame
        // rate: after 0.5 s the feed is at 40.
        if (imgFeed) imgFeed->node()->anchoredPosition = {0, deltaTime * kFeedRise};
        return;
    }
    const auto k = static_cast<std::size_t>(type);
    const float frames = ReferenceFrames(dt);
    angle = std::fmod(angle + kPhaseStep[k] * frames, 360.0f);
    // The height swings between -340 and -140. After 60 reference frames a normal box is at x =
    // -100 + 360 = 260 with angle 1.2, so y is about -240 + 93 = -147.
    const Vec2 pos{rtfMy->anchoredPosition.x + kMoveStep[k] * frames, std::sin(angle) * radius + kStart.y};
    rtfMy->anchoredPosition = pos;
    if (type == PopupFreeGift::Type::Gold) {
        starTime -= dt;
        if (starTime < 0) {
            // Set to the full gap, with no overshoot carried over, so a long frame yields one star
            // and not a burst.
            starTime = kStarGap;
            if (Node* star = Template::Instantiate(pfFlyBoxStar, node()->parent())) {
                // Behind the box in draw order.
                star->SetSiblingIndex(node()->siblingIndex());
                // The star shares the box's parent, so the box's position can be used for it
                // unchanged.
                star->AddComponent<FlyBoxStar>()->Create(pos);
            }
        }
    }
    // Tested after the trail step, as the last use of the node in this frame.
    if (pos.x > endPos) node()->Destroy();
}

void FlyBox::DescribeAll(Json& controls, const std::array<Node*, 2>& containers) {
    int n = 0;
    for (const Node* container : containers) {
        if (!container) continue;
        for (const auto& child : container->children()) {
            const FlyBox* box = child->GetComponent<FlyBox>();
            // A box still flying in from beyond the screen's edge cannot be tapped yet.
            Rect inSight;
            if (!box || box->isOpen || !ReachableRect(child.get(), inSight)) continue;
            // Counts only boxes that passed the test and runs on across both containers, so no two
            // share a name: the first is "flybox", the next "flybox#2".
            ++n;
            controls[n == 1 ? std::string("flybox") : "flybox#" + std::to_string(n)] = child->Path();
        }
    }
}

}  // namespace qv
