// The offline earnings popup: what the market sold from the yard while the player was away, and the bonus.
#pragma once
#include <array>
#include <cstdint>

#include "platform/BigInt.h"
#include "popups/PopupBase.h"

namespace qv {

class Node;
class Text;
class UserInfo;

class PopupOfflineEarn : public PopupBase {
public:
    Text* txtInfo = nullptr;
    Text* txtPayment = nullptr;
    /// The two looks of the bonus button; the first is the one shown.
    std::array<Node*, 2> goADSBtn{};
    UserInfo* CUserInfo = nullptr;
    BigInt ulPayment;
    /// What the popup was opened with, kept for the dump.
    bool isSoldOut = false;
    std::int32_t nStorageCnt = 0;

    void Create(PopupManager* popupManager) override;
    /// The description (boxes used, and a line when the yard ran empty) and the amount.
    void SetSalePayment(bool _isSoldOut, std::int32_t _nStorageCnt, const BigInt& _ulPayment);
    /// The bonus button: closes, then the bonus pays the amount once more.
    void ADSOnClick();
    void CloseOnClick() override;
    /// Adds `payment` (decimal text), `boxes` and `soldOut` after the common members.
    void Describe(Json& popup) const override;

    /// The description for `nStorageCnt` boxes, with the empty-yard line when `isSoldOut`.
    static std::string InfoText(bool isSoldOut, std::int32_t nStorageCnt);
};

}  // namespace qv
