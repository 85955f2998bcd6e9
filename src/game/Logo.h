// The logo scene: the studio logo while the services start one per step and the tables load, then the title.
#pragma once
#include <string>

#include "platform/scene/Behaviour.h"

namespace qv {

class GVar;
class Image;

class Logo : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Scene/Logo";
    /// Seconds of the logo's fade in, and the wait before the first step.
    static constexpr float kFadeTime = 1.5f;
    /// Seconds between two start-up steps.
    static constexpr float kStepWait = 0.05f;

    GVar* gVar = nullptr;
    Image* imgLogo = nullptr;    ///< "Canvas/Logo"
    Image* imgLogoBG = nullptr;  ///< "Canvas/BG"

    /// Builds the logo scene's layer from its template and starts it; null if the template is missing.
    static Logo* CreateScene();
    /// The logo of the scene that is up, or null.
    static Logo* Current();

    /// Sets up the screen and starts the start-up sequence.
    void Start();
    /// Puts the title over the logo and has it load `strScene`.
    void ChangeScene(const std::string& strScene);
    void OnDestroy() override;

private:
    Routine StartUpRoutine();
};

}  // namespace qv
