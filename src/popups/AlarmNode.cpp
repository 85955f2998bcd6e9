// One alarm on screen.
#include "popups/AlarmNode.h"

#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"

namespace qv {

// Drives one alarm through its life with x tweens only, which leaves y free for MovePosition to
// change at any moment. Create comes first, as it finds the parts that ShowMessage fills.
void AlarmNode::Create() {
    imgIcon = Bind<Image>(node(), "Icon");
    textMsg = Bind<Text>(node(), "Message");
}

void AlarmNode::ShowMessage(Sprite* icon, const std::string& msg, float posY) {
    // An icon whose art is missing shows nothing rather than a blank square.
    if (imgIcon) {
        imgIcon->node()->SetActive(icon != nullptr);
        if (icon) imgIcon->SetSprite(icon);
    }
    if (textMsg) textMsg->SetText(msg);
    node()->SetLocalPosition({kHiddenX, posY});
    DoLocalMoveX(node(), 0, kSlideTime);
}

void AlarmNode::RemoveMessage(HandlerRemoveMsg handler) {
    Node* n = node();
    // Stops a slide-in that is still running, which would otherwise pull x back towards 0.
    KillTweens(n);
    // The callback holds the node and the handler by value and not this component, so the handler
    // can still run after Destroy.
    DoLocalMoveX(n, kHiddenX, kSlideTime)->OnComplete([n, handler = std::move(handler)] {
        n->Destroy();
        if (handler) handler();
    });
}

void AlarmNode::MovePosition(float fMoveGap) {
    Vec2 p = node()->localPosition();
    node()->SetLocalPosition({p.x, p.y + fMoveGap});
}

}  // namespace qv
