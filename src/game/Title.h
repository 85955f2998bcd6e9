// The title: a loading screen over the current scene that fades to black, shows the loading bar while
// the next scene is read, and switches to it. Every restart of the market goes through it.
#pragma once
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;
class Text;

class Title : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Title";
    /// Least seconds the title stays up once the load has started: at launch, and for a restart.
    static constexpr float kLaunchTime = 3.0f;
    static constexpr float kRestartTime = 1.5f;
    /// Seconds of each fade of the black mask.
    static constexpr float kMaskTime = 0.5f;
    /// A load reports 0.9 once it is done and only waits to be switched in.
    static constexpr float kLoadDone = 0.9f;

    Text* txtVer = nullptr;       ///< "Ver"
    Node* goTitle = nullptr;      ///< "Title": the artwork
    Image* imgLoading = nullptr;  ///< "Content/Bar/Fill"
    Text* txtLoading = nullptr;   ///< "Content/Percent"
    Node* objContent = nullptr;   ///< "Content": the loading panel
    Image* imgMask = nullptr;     ///< "Mask": full-screen black
    Node* titleKor = nullptr;     ///< "Title/Kor": shown only in Korean
    float sceneTime = kRestartTime;

    /// Builds the title from its template as the last child of `parent` and starts loading
    /// `strNextScene`; null if the template is missing (logged) or a title is already up.
    static Title* Open(Node* parent, const std::string& strNextScene);
    /// Restarts the market through a title over its popup canvas (land move, resignation, reloads).
    static Title* RestartMain();
    /// The title that is up, or null.
    static Title* Current();

    void Create(const std::string& strNextScene);
    /// Fills the bar to `loading` (0 to 1) and shows the figure as a whole percentage.
    void DrawLoading(float loading);
    /// `title` of the automation dump: `next`, `progress` (the bar, 0 to 1) and `percent` (its label).
    void Describe(Json& out) const;
    void OnDestroy() override;

private:
    Routine LoadingRoutine();
    Routine FadeOut();
    /// Reads the next scene's next resource; the load's progress, kLoadDone once all are read.
    float LoadStep();

    std::string nextScene_;
    std::vector<std::string> preloads_;
    std::size_t loaded_ = 0;
    float loadingTime_ = 0;
    float maskTime_ = kMaskTime;
};

}  // namespace qv
