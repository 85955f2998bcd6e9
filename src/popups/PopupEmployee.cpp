// The employee list.
#include "popups/PopupEmployee.h"

namespace qv {

void PopupEmployee::SetEmployees(KioskView* _kioskView) { kioskView = _kioskView; }

}  // namespace qv
