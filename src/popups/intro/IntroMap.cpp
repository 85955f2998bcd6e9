// The intro scenery's scrolls.
#include "popups/intro/IntroMap.h"

#include <cmath>
#include <utility>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"

namespace qv {

// Scrolls the scenery in two ways that share the three layers bound here. Moving arms a stepped
// scroll, which Update advances in v3PanelPos and Place copies to the layers at their fractions.
// Shift tweens the nodes directly by equal amounts, leaving v3PanelPos untouched.
void IntroMap::Create() {
    rtfMountine = node()->Find("Mountain");
    rtfForest = node()->Find("Forest");
    rtfPanel = node()->Find("Panel");
    if (!rtfMountine || !rtfForest || !rtfPanel)
        Log::Error("intro: the scenery lacks one of its layers Mountain, Forest, Panel; the missing ones stand still");
    if (rtfPanel) v3PanelPos = rtfPanel->anchoredPosition;
}

void IntroMap::AppearToMove() { Moving(kAppearDistance, kAppearSpeed); }

void IntroMap::DisappearToMove() { Moving(kDisappearDistance, kDisappearSpeed); }

void IntroMap::FrogAppear(HandlerEndTake handler) {
    if (handler) handlerEndTak = std::move(handler);
    Moving(kFrogDistance, kFrogSpeed);
}

void IntroMap::Moving(float fEndPosX, float fSpd) {
    // A growl shift moves the node without updating v3PanelPos, so the scroll starts from where
    // the layer really stands.
    if (rtfPanel) v3PanelPos = rtfPanel->anchoredPosition;
    remaining_ = fEndPosX;
    speed_ = fSpd;
    startFrame_ = Engine::Get().frameCount();
    steps_ = {};
    moving_ = true;
}

void IntroMap::Update(float dt) {
    if (!moving_ || startFrame_ == Engine::Get().frameCount()) return;
    // A zero speed would never use up the distance, so it ends at once and still runs the handler.
    bool done = speed_ == 0;
    for (int n = steps_.Take(dt); n > 0 && !done; --n) {
        v3PanelPos.x += speed_;
        // Whole steps may overshoot: 660 at -8 leaves 4 after 82 steps, so the 83rd ends the
        // scroll 664 units left.
        remaining_ -= std::fabs(speed_);
        done = remaining_ <= 0;
    }
    Place();
    if (!done) return;
    // Cleared before the handler runs, so a scroll the handler starts is not cancelled here.
    moving_ = false;
    // The handler plays the next row of the story: it runs once, or a later scroll would skip a row.
    if (HandlerEndTake handler = std::exchange(handlerEndTak, {})) handler();
}

void IntroMap::Place() {
    if (rtfPanel) rtfPanel->anchoredPosition = v3PanelPos;
    if (rtfForest) rtfForest->anchoredPosition = v3PanelPos * kForestFollow;
    if (rtfMountine) rtfMountine->anchoredPosition = v3PanelPos * kMountainFollow;
}

void IntroMap::GrowlEventToMove(float fTime, HandlerEndTake handler) { Shift(-kGrowlShift, fTime, std::move(handler)); }

void IntroMap::GrrReturnEventToMove(float fTime, HandlerEndTake handler) { Shift(kGrowlShift, fTime, std::move(handler)); }

void IntroMap::Shift(float dx, float fTime, HandlerEndTake handler) {
    if (rtfPanel) DoAnchorPosX(rtfPanel, rtfPanel->anchoredPosition.x + dx, fTime);
    if (rtfForest) DoAnchorPosX(rtfForest, rtfForest->anchoredPosition.x + dx, fTime);
    // The far layer's tween carries the handler; without that layer it runs at once, not after
    // fTime.
    if (!rtfMountine) {
        if (handler) handler();
        return;
    }
    auto far = DoAnchorPosX(rtfMountine, rtfMountine->anchoredPosition.x + dx, fTime);
    if (handler) far->OnComplete(std::move(handler));
}

}  // namespace qv
