// One drifting cloud: parts shown by chance, a speed of its own, recycled past the left edge.
#include "popups/Cloud.h"

#include "platform/Random.h"
#include "platform/scene/Node.h"
#include "popups/CloudMng.h"

namespace qv {

void Cloud::Create(CloudMng* mng, Vec2 pos) {
    cloudMng = mng;
    myRtf = node();
    myRtf->anchoredPosition = pos;
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
        rtfCloud[static_cast<std::size_t>(i)] = node()->GetChild(i);
        bool on = Random::Range(0, 2) == 0;
        if (Node* part = rtfCloud[static_cast<std::size_t>(i)]) part->SetActive(on);
        shown += on ? 1 : 0;
    }
    if (shown == 0) {
        if (Node* part = rtfCloud[static_cast<std::size_t>(Random::Range(0, 3))]) part->SetActive(true);
        shown = 1;
    }
    // A lone part sits at the cloud's centre; two or three keep their places in the group.
    if (shown == 1)
        for (Node* part : rtfCloud)
            if (part && part->activeSelf()) part->anchoredPosition = {0, 0};
    spd = 0.2f * static_cast<float>(Random::Range(1, 5));
}

void Cloud::Update(float dt) {
    myRtf->anchoredPosition.x -= spd * dt * kUnitsPerSceneUnit;
    if (myRtf->anchoredPosition.x < kLeaveX) {
        if (cloudMng) cloudMng->NewCloud();
        node()->Destroy();
    }
}

}  // namespace qv
