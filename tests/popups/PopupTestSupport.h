// Helpers of the popup scenario tests: the manager of the running market scene and what is on screen.
#pragma once
#include <string>

#include "platform/scene/Node.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "support/SceneFixture.h"

namespace qv::test {

class PopupScene : public SceneFixture {
protected:
    PopupManager* mng() const { return game->CPopupMng; }
    /// Popups of that template name still under the popup canvas (closing ones included).
    int OnScreen(const std::string& name) {
        int n = 0;
        if (Node* canvas = Find("Popup/Canvas"))
            for (const auto& child : canvas->children())
                if (child->name == name && !child->destroyed()) ++n;
        return n;
    }
    int Clicks() const { return AudioManager::Instance()->sfxPlayCount(SFXState::Button); }
    size_t Stack() const { return mng()->CStoragePopup.size(); }
};

}  // namespace qv::test
