// The lands popup: which land is shown, the move and resign confirmations.
#include "popups/PopupLands.h"

#include "game/Economy.h"
#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "platform/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/PopupManager.h"
#include "presentation/NumberFormat.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Pages through the lands one at a time and starts a move to the next land or a resignation. What
// is shown follows from areaIdx, the land on view, set against the current land and the furthest
// one reached; the arrows change it and SetArea redraws the popup. Create binds the nodes before
// its first SetArea. Both confirmations end in ConfirmLandChange, which records the request and
// restarts.
std::string LandLayer(std::int32_t land, int layer) {
    return "Images/BG/" + std::to_string(land) + "_bg_layer_" + std::to_string(layer);
}
}  // namespace

std::string PopupLands::BonusText(std::uint64_t points) {
    // Worked out in single precision, as the bonus is applied, and written as every figure of the game
    // with at most two decimals: never in exponent form, however much fame is banked.
    const float percent = static_cast<float>(points) * profitRate;
    return NumberFormat::TwoDecimals(static_cast<double>(percent));
}

void PopupLands::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    CUserInfo = UserInfo::Instance();
    areaDatas = CUserInfo->aCAreaDatas;
    Node* root = node();
    txtAreaTitle = Bind<Text>(root, "Window/AreaTitle");
    txtAreaDes = Bind<Text>(root, "Window/AreaDes");
    txtRate = Bind<Text>(root, "Window/Rate");
    rtfRateIcon = Bind<Node>(root, "Window/Rate/Icon");
    txtPrice = Bind<Text>(root, "Window/Price");
    txtGrossProfit = Bind<Text>(root, "Window/GrossProfit");
    objAreaMask = {Bind<Node>(root, "Window/Picture/Ahead"), Bind<Node>(root, "Window/Picture/Locked")};
    txtStage = Bind<Text>(root, "Window/Picture/Locked/Stage");
    imgArea = Bind<Image>(root, "Window/Picture/Far");
    // The index is the land's number, and layer 2 is the far layer; SetPicture adds layers 1 and 0
    // in front of it.
    for (std::size_t i = 0; i < sprArea.size(); ++i) sprArea[i] = LandLayer(static_cast<std::int32_t>(i), 2);
    objAreaArrowBtn = {Bind<Node>(root, "Window/Prev"), Bind<Node>(root, "Window/Next")};
    // Index 0 is shown while the move cannot be afforded; only index 1 is given a click handler
    // here.
    objAreaMoveBtn = {Bind<Node>(root, "Window/MoveOff"), Bind<Node>(root, "Window/Move")};
    txtHonorPoint = Bind<Text>(root, "Window/Points/Honor/Value");
    txtFamePoint = Bind<Text>(root, "Window/Points/Fame/Value");
    txtProfitRate = Bind<Text>(root, "Window/Points/Bonus");
    auto onClick = [root](const char* path, std::function<void()> fn) {
        if (Node* n = root->Find(path); n && n->button()) n->button()->onClick = std::move(fn);
    };
    onClick("Window/Prev", [this] { PrevAreaOnClick(); });
    onClick("Window/Next", [this] { NextAreaOnClick(); });
    onClick("Window/Move", [this] { AreaMoveOnClick(); });
    onClick("Window/Resign", [this] { VoluntaryResignationOnClick(); });

    const std::int32_t cur = CUserInfo->nCurrAreaIdx();
    // Opens on the land after the current one and stops at maxAreaCnt, the highest index shown.
    // With maxAreaCnt at 6, land 2 opens on 3, while lands 5 and 6 both open on 6.
    areaIdx = cur >= GVar::maxAreaCnt - 1 ? GVar::maxAreaCnt : cur + 1;
    if (txtHonorPoint) txtHonorPoint->SetText(TextLocalization::GetCommaText(CUserInfo->ulHonorPoint()));
    if (txtFamePoint) txtFamePoint->SetText(TextLocalization::GetCommaText(CUserInfo->ulFamePoint()));
    if (txtProfitRate)
        txtProfitRate->SetText(TextLocalization::Format(TextLocalization::GetLocalText("Earning_Bonus"), {BonusText(CUserInfo->ulFamePoint())}));
    SetArea();
}

void PopupLands::SetPicture(std::int32_t land) {
    if (imgArea && land >= 0 && land < static_cast<std::int32_t>(sprArea.size())) imgArea->SetSprite(sprArea[static_cast<std::size_t>(land)]);
    // The picture is the land's street in small: its sky behind the far layer, the near layers before it.
    Node* picture = imgArea ? imgArea->node()->parent() : nullptr;
    // The other layers are found through the far layer's parent, so without the far image none of
    // them is set.
    if (!picture) return;
    if (Node* sky = picture->Find("Sky"); sky && sky->image()) sky->image()->SetSprite("Images/BG/sky_" + std::to_string(land));
    if (Node* mid = picture->Find("Mid"); mid && mid->image()) mid->image()->SetSprite(LandLayer(land, 1));
    if (Node* near = picture->Find("Near"); near && near->image()) near->image()->SetSprite(LandLayer(land, 0));
}

void PopupLands::SetArea() {
    if (!CUserInfo) return;
    const std::int32_t c = CUserInfo->nCurrAreaIdx();
    const std::int32_t r = CUserInfo->nReachAreaIdx();
    const AreaData* land = areaIdx >= 0 && areaIdx < static_cast<std::int32_t>(areaDatas.size())
                               ? &areaDatas[static_cast<std::size_t>(areaIdx)]
                               : nullptr;
    if (!land) Log::Once("lands-row-" + std::to_string(areaIdx), "lands: no table row for land " + std::to_string(areaIdx));
    auto show = [](Node* n, bool on) {
        if (n) n->SetActive(on);
    };
    show(objAreaMask[0], false);
    show(objAreaMask[1], false);
    auto details = [&] {
        if (txtAreaTitle) txtAreaTitle->SetText(land ? TextLocalization::GetLocalText(land->NAME_TAG) : "");
        if (txtPrice)
            txtPrice->SetText(TextLocalization::Format("{0}\n{1}", {TextLocalization::GetLocalText("Next_Dungeon_Value"),
                                                                    land ? TextLocalization::GetFormatText(land->biNeedGold, 2) : ""}));
    };
    // The next land is tested first, because it shows its name and price even when it was never
    // reached. With c = 2 and r = 2, land 3 shows details while land 4 shows question marks and
    // (5/7). With c = 0 and r = 4, land 3 shows details under the first mask, as a land reached
    // before.
    if (areaIdx == c + 1) {
        show(objAreaMask[0], true);
        details();
    } else if (r < areaIdx) {
        show(objAreaMask[1], true);
        if (txtAreaTitle) txtAreaTitle->SetText("???????????");
        if (txtPrice) txtPrice->SetText(TextLocalization::Format("{0}\n{1}", {TextLocalization::GetLocalText("Next_Dungeon_Value"), "?????"}));
        if (txtStage) txtStage->SetText(TextLocalization::Format("({0}/{1})", {std::to_string(areaIdx + 1), "7"}));
    } else {
        if (c < areaIdx) show(objAreaMask[0], true);
        details();
    }

    if (land) {
        if (txtAreaDes) txtAreaDes->SetText(TextLocalization::GetLocalText(TextLocalization::Format("{0}_Des", {land->NAME_TAG})));
        if (txtRate) txtRate->SetText(TextLocalization::Format("x{0}", {std::to_string(land->GOLD_RATE)}));
    }
    SetPicture(areaIdx);
    if (txtGrossProfit)
        txtGrossProfit->SetText(TextLocalization::Format("{0}     {1}", {TextLocalization::GetLocalText("Current_Dungeon_Value"),
                                                                         TextLocalization::GetFormatText(CUserInfo->ulGrossProfit(), 2)}));
    // Placed after the rate text is set, because the offset depends on its width: for a width of
    // 60 the icon lies at -(60 + kRateIconGap).
    if (rtfRateIcon && txtRate) rtfRateIcon->anchoredPosition = {-(txtRate->PreferredWidth() + kRateIconGap), 1};

    show(objAreaArrowBtn[0], true);
    show(objAreaArrowBtn[1], true);
    if (areaIdx == GVar::maxAreaCnt) show(objAreaArrowBtn[1], false);
    else if (areaIdx == 0) show(objAreaArrowBtn[0], false);

    // Shown again here because the branch below may have hidden it for the land viewed before.
    if (txtPrice) txtPrice->node()->SetActive(true);
    show(objAreaMoveBtn[0], false);
    show(objAreaMoveBtn[1], false);
    if (areaIdx == c + 1) {
        // A gross profit equal to the price is enough. A land without a table row counts as not
        // affordable, so Move does not appear for it.
        if (!land || CUserInfo->ulGrossProfit() < land->biNeedGold) {
            show(objAreaMoveBtn[0], true);
        } else {
            show(objAreaMoveBtn[1], true);
            if (txtPrice) txtPrice->node()->SetActive(false);
        }
    }
}

void PopupLands::PrevAreaOnClick() {
    PlayButton();
    // SetArea already hides this arrow at land 0; the check keeps the index from going below zero
    // all the same.
    if (areaIdx == 0) return;
    --areaIdx;
    SetArea();
}

void PopupLands::NextAreaOnClick() {
    PlayButton();
    if (areaIdx == GVar::maxAreaCnt) return;
    ++areaIdx;
    SetArea();
}

void PopupLands::AreaMoveOnClick() {
    PlayButton();
    if (!CPopupMng) return;
    CPopupMng->OpenMessageBox(TextLocalization::GetLocalText("Dungeon_Change"), MsgBoxType::YesNo, [] { ConfirmLandChange(true); });
}

void PopupLands::VoluntaryResignationOnClick() {
    PlayButton();
    if (!CPopupMng || !CUserInfo) return;
    // Previews the bonus once honor is added to fame: 100 fame and 50 honor show the bonus for
    // 150. Nothing changes until the answer is yes.
    const std::uint64_t after = economy::AddCapped(CUserInfo->ulFamePoint(), CUserInfo->ulHonorPoint());
    CPopupMng->OpenMessageBox(TextLocalization::Format(TextLocalization::GetLocalText("Honor_Reset_Popup"), {BonusText(after)}),
                              MsgBoxType::YesNo, [] { ConfirmLandChange(false); });
}

// Called from message box callbacks that hold no popup pointer, so it looks up its objects afresh.
// They are checked before anything is requested, so a missing one leaves no change half made.
void PopupLands::ConfirmLandChange(bool move) {
    if (Title::Current()) return;
    UserInfo* user = UserInfo::Instance();
    GameMain* game = GameMain::Current();
    if (!user || !game) return;
    // The marker and the deletions are written in this frame and reach the disk in one commit.
    user->RequestLandChange(move);
    // Runs for a move as well as for a resignation; here the two differ only in the flag given to
    // RequestLandChange. The restart comes last, after both calls are done.
    game->VoluntaryResignation();
    Title::RestartMain();
}

void PopupLands::HandlerClose() {
    if (CPopupMng) CPopupMng->RunHandlerClose();
}

}  // namespace qv
