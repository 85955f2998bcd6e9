// Helpers of the popup scenario tests: the manager of the running market scene and what is on screen.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/scene/Node.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "support/SceneFixture.h"

namespace qv::test {

/// Where the popup pictures go: $QV_POPUP_SHOTS, else a folder under the temporary directory.
inline std::filesystem::path ShotDir() {
    const char* env = std::getenv("QV_POPUP_SHOTS");
    std::filesystem::path dir = env && *env ? env : std::filesystem::temp_directory_path() / "qv_popup_shots";
    std::filesystem::create_directories(dir);
    return dir;
}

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
