// The bubble over an expedition's first hero that shows the feed the expedition asks for.
#pragma once
#include "heroes/FeedType.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Animator;

class Feeding : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Dungeon/Feeding";

    Animator* animator = nullptr;
    FeedType eFeedingType = FeedType::None;

    /// Builds a hidden bubble from its template under `parent`; null if the template is missing.
    static Feeding* AttachTo(Node* parent);

    /// Shows the bubble asking for `type` (state "Feed" + its number).
    void SetActive(FeedType type);
    void SetDisable();
    /// The bubble is up.
    bool shown() const;
};

}  // namespace qv
