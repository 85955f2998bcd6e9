// The new-product announcement: a short show of the product and its opening reward; its close
// asks the manager for the next queued product.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/TableData.h"
#include "popups/PopupBase.h"

namespace qv {

class Image;
class Text;
class UserInfo;

class PopupNewProduct : public PopupBase {
public:
    /// Seconds of the show's steps.
    static constexpr float kTitleBlink = 1.0f;
    static constexpr int kTitleBlinks = 5;
    static constexpr float kIconPop = 0.5f;
    static constexpr float kNameTyping = 0.5f;
    static constexpr float kRewardTyping = 1.0f;
    static constexpr float kGoldDelay = 1.0f;
    static constexpr float kGemDelay = 1.5f;

    UserInfo* CUserInfo = nullptr;
    Image* imgProductIcon = nullptr;
    Text* txtProductName = nullptr;
    Text* txtTopic = nullptr;
    Node* ptcShining = nullptr;
    Text* txtGold = nullptr;
    Text* txtGem = nullptr;
    /// Hidden until the show ends: 0 the reward button, 1 the OK button (kept in the tutorial), 2 the close cross.
    std::vector<Node*> objButton;
    std::array<Node*, 2> goADSBtn{};
    ProductData pData;
    std::string strProductName, strGold, strGem;

    void Create(PopupManager* popupManager) override;
    void SetProduct(const ProductData& _pData);
    /// The icon has arrived: the name types itself, then the rewards roll in.
    void OnName();
    void OnButtonShow();
    /// Closes, then asks for the rewarded bonus: granted, the opening reward is paid once more.
    void ADSOnClick();
    void HandlerClose() override;

private:
    void SetSequence();
};

}  // namespace qv
