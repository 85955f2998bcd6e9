// The dragged feed icon: shown at the touch, moved by the touch's movement, hidden on release.
#include "heroes/UIIconFeed.h"

#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"

namespace qv {

void UIIconFeed::Init() {
    Node* root = node();
    imgFeed = root->image();
    if (Node* looks = Bind<Node>(root, "Looks")) {
        for (int i = 0; i < looks->childCount() && i < static_cast<int>(asprFeeding.size()); ++i)
            if (Image* img = looks->GetChild(i)->image()) asprFeeding[static_cast<std::size_t>(i)] = img->spritePath();
        looks->SetActive(false);
    }
    // The icon follows the finger; it must never catch the drop itself.
    if (imgFeed) imgFeed->raycastTarget = false;
    SetDisable();
}

void UIIconFeed::SetActive(FeedType type, Vec2 point) {
    int k = static_cast<int>(type) - 1;
    if (k < 0 || k >= static_cast<int>(asprFeeding.size())) return;
    eType = type;
    if (imgFeed) imgFeed->SetSprite(asprFeeding[static_cast<std::size_t>(k)]);
    node()->SetActive(true);
    node()->SetAsLastSibling();
    node()->SetWorldPosition(point);
    v2PreTouchPos = point;
}

void UIIconFeed::OnTouchMove(Vec2 point) {
    node()->SetWorldPosition(node()->WorldPosition() + (point - v2PreTouchPos));
    v2PreTouchPos = point;
}

void UIIconFeed::SetDisable() {
    eType = FeedType::None;
    node()->SetActive(false);
}

bool UIIconFeed::shown() const { return node()->activeSelf(); }

}  // namespace qv
