// The offline earnings popup.
#include "popups/PopupOfflineEarn.h"

namespace qv {

void PopupOfflineEarn::SetSalePayment(bool _isSoldOut, std::int32_t _nStorageCnt, const BigInt& _ulPayment) {
    isSoldOut = _isSoldOut;
    nStorageCnt = _nStorageCnt;
    ulPayment = _ulPayment;
}

}  // namespace qv
