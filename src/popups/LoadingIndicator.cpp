// The progress indicator.
#include "popups/LoadingIndicator.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "presentation/LocalizedTemplate.h"

namespace qv {

// Opens and closes the ring shown over the popups during a request; the caller keeps the returned
// node and hands it back to Close.
Node* LoadingIndicator::Open(const std::string& templatePath) {
    Node* parent = Engine::Get().scene().Find(kParent);
    Node* indicator = parent ? InstantiateLocalized(templatePath, parent) : nullptr;
    if (!indicator) {
        Log::Once("no-loading-indicator", "popups: no progress indicator " + templatePath + " under " + kParent);
        return nullptr;
    }
    // Each endless loop adds another -360 degrees at an even speed, so the ring turns on without a
    // jump.
    if (Node* ring = indicator->Find("Panel/Spinner"))
        DoRotate(ring, -360, kSpinTime)->SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental).SetUpdate(true);
    return indicator;
}

void LoadingIndicator::Close(Node*& indicator) {
    // A node already destroyed elsewhere is not destroyed twice.
    if (indicator && !indicator->destroyed()) indicator->Destroy();
    indicator = nullptr;
}

}  // namespace qv
