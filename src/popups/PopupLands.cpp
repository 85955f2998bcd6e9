// The lands popup.
#include "popups/PopupLands.h"

#include "popups/PopupManager.h"

namespace qv {

void PopupLands::HandlerClose() {
    if (CPopupMng) CPopupMng->RunHandlerClose();
}

}  // namespace qv
