// The lands popup: the seven lands with their goal and rate, honor and fame, moving on and resigning;
// its close runs the manager's stored close callback.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/TableData.h"
#include "popups/PopupBase.h"

namespace qv {

class Image;
class Text;
class UserInfo;

class PopupLands : public PopupBase {
public:
    /// Percent of earnings bonus per fame point.
    static constexpr float profitRate = 0.05f;
    /// Gap between the rate icon and the rate figure.
    static constexpr float kRateIconGap = 25.0f;

    UserInfo* CUserInfo = nullptr;
    Text* txtAreaTitle = nullptr;              ///< "Window/AreaTitle"
    Text* txtAreaDes = nullptr;                ///< "Window/AreaDes"
    Node* rtfRateIcon = nullptr;               ///< "Window/Rate/Icon"
    Text* txtRate = nullptr;                   ///< "Window/Rate"
    Text* txtPrice = nullptr;                  ///< "Window/Price": the goal of the land
    Text* txtGrossProfit = nullptr;            ///< "Window/GrossProfit"
    std::array<Node*, 2> objAreaMask{};        ///< "Window/Picture/Ahead", "Window/Picture/Locked"
    Text* txtStage = nullptr;                  ///< "Window/Picture/Locked/Stage"
    std::array<std::string, 7> sprArea;        ///< the far layer of each land's picture
    Image* imgArea = nullptr;                  ///< "Window/Picture/Far"
    std::array<Node*, 2> objAreaArrowBtn{};    ///< "Window/Prev", "Window/Next"
    std::array<Node*, 2> objAreaMoveBtn{};     ///< "Window/MoveOff" (not yet), "Window/Move" (ready)
    Text* txtHonorPoint = nullptr;             ///< "Window/Points/Honor/Value"
    Text* txtFamePoint = nullptr;              ///< "Window/Points/Fame/Value"
    Text* txtProfitRate = nullptr;             ///< "Window/Points/Bonus"
    std::int32_t areaIdx = 0;
    std::vector<AreaData> areaDatas;

    /// The bonus percentage `points` fame points give, as the popup writes it ("7.5" for 150).
    static std::string BonusText(std::uint64_t points);

    /// The common start, then the land ahead (the last land from land 5 on).
    void Create(PopupManager* popupManager) override;
    /// Shows land `areaIdx`: its overlay, details, arrows and move button.
    void SetArea();
    void PrevAreaOnClick();
    void NextAreaOnClick();
    /// Asks to move the market to the land ahead; Yes restarts the market there.
    void AreaMoveOnClick();
    /// Asks to resign; Yes banks honor as fame and restarts the market in the first land.
    void VoluntaryResignationOnClick();
    void HandlerClose() override;

    /// The confirmed change (`move`, else a resignation): the pending flag and its stored marker, the
    /// market reset, and the restart through the title. Nothing while a restart is already under way.
    static void ConfirmLandChange(bool move);

private:
    void SetPicture(std::int32_t land);
};

}  // namespace qv
