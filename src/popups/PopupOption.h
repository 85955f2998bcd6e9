// The options popup: sound, music, language and the account.
#pragma once
#include "popups/PopupBase.h"

namespace qv {

class PopupOption : public PopupBase {};

}  // namespace qv
