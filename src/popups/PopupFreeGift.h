// The free gift popup, opened by tapping a flying gift box.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupFreeGift : public PopupBase {};

}  // namespace qv
