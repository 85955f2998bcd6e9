// The review request: asks the player to rate the game in the app store.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupReview : public PopupBase {};

}  // namespace qv
