// The sky's clouds: fills the cloud layer at start and replaces every cloud that drifts off at the left.
#pragma once
#include "platform/scene/Behaviour.h"

namespace qv {

class Cloud;
class Node;

class CloudMng : public Behaviour {
public:
    static constexpr const char* pfCloud = "Prefab/Cloud";
    /// The fill stops before this x; new clouds come in at 100 × 72..75.
    static constexpr float kSkyEnd = 7200;

    /// Puts the manager on the cloud layer and fills the sky; null when there is no layer.
    static CloudMng* AttachTo(Node* layer);

    /// Fills the sky from a random start, a cloud every 800 to 1100 units, up to the end of the sky.
    void Fill();
    /// One cloud at x = `posX`, at one of four heights.
    Cloud* CreateCloud(float posX);
    /// One cloud at the right end of the sky.
    Cloud* NewCloud();
};

}  // namespace qv
