// The trophy popup.
#include "popups/PopupTrophy.h"

#include "popups/PopupManager.h"

namespace qv {

void PopupTrophy::HandlerClose() {
    if (CPopupMng) CPopupMng->RunHandlerClose();
}

}  // namespace qv
