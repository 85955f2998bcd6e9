// The sky's clouds: the first fill and the replacements.
#include "popups/CloudMng.h"

#include "platform/Random.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "popups/Cloud.h"

namespace qv {

namespace {
// "From a to b" in the cloud rules counts both ends.
int Between(int a, int b) { return Random::Range(a, b + 1); }
}  // namespace

CloudMng* CloudMng::AttachTo(Node* layer) {
    if (!layer) return nullptr;
    auto* mng = layer->AddComponent<CloudMng>();
    mng->Fill();
    return mng;
}

void CloudMng::Fill() {
    float x = 100.0f * static_cast<float>(Between(2, 6));
    while (x < kSkyEnd) {
        CreateCloud(x);
        x += 100.0f * static_cast<float>(Between(8, 11));
    }
}

Cloud* CloudMng::CreateCloud(float posX) {
    float y = 1150.0f + 50.0f * static_cast<float>(Between(0, 3));
    Node* n = Template::Instantiate(pfCloud, node());
    if (!n) return nullptr;
    auto* cloud = n->AddComponent<Cloud>();
    cloud->Create(this, {posX, y});
    return cloud;
}

Cloud* CloudMng::NewCloud() { return CreateCloud(100.0f * static_cast<float>(Between(72, 75))); }

}  // namespace qv
