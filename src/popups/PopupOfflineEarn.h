// The offline earnings popup: what the market sold while the player was away.
#pragma once
#include <cstdint>

#include "platform/BigInt.h"
#include "popups/PopupBase.h"

namespace qv {

class PopupOfflineEarn : public PopupBase {
public:
    bool isSoldOut = false;
    std::int32_t nStorageCnt = 0;
    BigInt ulPayment;

    void SetSalePayment(bool _isSoldOut, std::int32_t _nStorageCnt, const BigInt& _ulPayment);
};

}  // namespace qv
