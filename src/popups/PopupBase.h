// The base of every popup: the scale-in on open, the scale-out and destroy on close, the close button.
#pragma once
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class AudioManager;
class Node;
class PopupManager;

/// A popup is created only by PopupManager, which calls Create right after instantiating its
/// template; it lives until its close animation has ended.
class PopupBase : public Behaviour {
public:
    /// Seconds of the open and the close animation of the window.
    static constexpr float kAnimTime = 0.4f;

    Node* window = nullptr;  ///< "Window": the panel that scales in and out (a popup may have none)
    PopupManager* CPopupMng = nullptr;
    bool isClose = false;
    AudioManager* CAdoMng = nullptr;

    /// Stores the manager, binds the window and the close button, starts the open animation.
    virtual void Create(PopupManager* popupManager);
    /// Starts closing; false when the popup refuses to close now.
    virtual bool ClosePopup();
    /// Runs once when the close animation has ended, just before the popup is destroyed.
    virtual void HandlerClose() {}

    /// The close button ("Window/Close"): the button sound, then the manager closes this popup.
    virtual void CloseOnClick();
    /// The popup's entry in the automation dump: `name`, `path`, `texts` (its visible labels in
    /// tree order), `buttons` (node name → path) and `buttonTexts` (node name → the texts on the button). A
    /// popup with more to show adds members after these.
    virtual void Describe(Json& popup) const;

    ~PopupBase() override;

protected:
    /// The button sound through the audio manager (nothing once the game is quitting).
    void PlayButton();

private:
    Routine CloseRoutine();
    bool finished_ = false;
};

}  // namespace qv
