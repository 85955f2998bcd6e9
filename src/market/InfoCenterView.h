// The info center building: a kiosk building that also shows the player's trophies and the VAT figure.
#pragma once
#include <string>
#include <vector>

#include "market/KioskView.h"

namespace qv {

class Image;
class Text;
class UserInfo;
struct MyTrophy;

class InfoCenterView : public KioskView {
public:
    UserInfo* CUserInfo = nullptr;
    std::vector<MyTrophy>* myTrophies = nullptr;
    /// One image per trophy, the children of "Trophy" in order.
    std::vector<Image*> imgTrophies;
    /// Trophy step sprites: step n shows index n - 1.
    std::vector<std::string> sprTrophy{"Images/Trophy/trophy_step_1", "Images/Trophy/trophy_step_2",
                                       "Images/Trophy/trophy_step_3", "Images/Trophy/trophy_step_4",
                                       "Images/Trophy/trophy_step_5"};
    Text* txtVAT = nullptr;

    /// Takes the trophies, shows the tier, every trophy and the VAT figure.
    void Init(std::int32_t tier);
    /// Shows trophy `idx` at its step, or hides it before its first step.
    void UpdateTrophy(std::int32_t idx);
    void UpdateVAT();
    /// The info center's upgrade show, with the new tier a second later.
    void Upgrade(std::int32_t tier);
};

}  // namespace qv
