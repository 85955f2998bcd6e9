// The feed request bubble: one animator state per feed, hidden while nothing is asked.
#include "heroes/Feeding.h"

#include <string>

#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"

namespace qv {

// A null parent takes the same path as a missing template: the message goes to the log and null
// comes back, so callers have to check the result.
Feeding* Feeding::AttachTo(Node* parent) {
    Node* root = parent ? Template::Instantiate(kTemplate, parent) : nullptr;
    if (!root) {
        Log::Once("feeding-template", std::string("dungeon: template ") + kTemplate + " is missing");
        return nullptr;
    }
    auto* bubble = root->AddComponent<Feeding>();
    bubble->animator = root->animator();
    root->SetActive(false);
    return bubble;
}

// The enum's number is part of the state name: Coffee is 2 and plays "Feed2", so reordering
// FeedType changes which picture is shown.
void Feeding::SetActive(FeedType type) {
    eFeedingType = type;
    node()->SetActive(true);
    if (animator) animator->Play("Feed" + std::to_string(static_cast<int>(type)));
}

void Feeding::SetDisable() {
    eFeedingType = FeedType::None;
    node()->SetActive(false);
}

bool Feeding::shown() const { return node()->activeSelf(); }

}  // namespace qv
