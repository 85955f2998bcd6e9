// The review request: asks the player to rate the game on its store page.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupReview : public PopupBase {
public:
    void Create(PopupManager* popupManager) override;
    /// Opens the game's store page, stops the question for good and closes.
    void ReviewOnClick();
    /// Stops the question for good and closes.
    void CancelOnClick();
};

}  // namespace qv
