// Renders the options popup (logged out and in), the progress indicator, the cloud-save popup with both copies and
// every message box of the account and the cloud save, in English and Korean, for a person to look at
// ($QV_POPUP_SHOTS); checks that each window is drawn where it belongs.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "popups/AccountTestSupport.h"
#include "popups/PopupCloudSave.h"
#include "popups/PopupOption.h"
#include "presentation/TextLocalization.h"
#include "services/CloudSaveData.h"

using namespace qv;

namespace {

/// The colour at layout point (x, y), y up, of a 720 × 1280 picture.
SDL_Color At(const std::filesystem::path& png, int x, int y) {
    SDL_Color c{0, 0, 0, 0};
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return c;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return c;
    int px = x * s->w / 720, py = s->h - 1 - y * s->h / 1280;
    const auto* row = static_cast<const Uint8*>(s->pixels) + py * s->pitch;
    c = {row[px * 4], row[px * 4 + 1], row[px * 4 + 2], 255};
    SDL_FreeSurface(s);
    return c;
}

int Sum(SDL_Color c) { return c.r + c.g + c.b; }

class AccountRenderTest : public test::AccountScene, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    /// A service that never answers: the indicator stays up until the request's timeout.
    Json Cloud() const override {
        Json c = AccountScene::Cloud();
        c["serviceUrl"] = "https://127.0.0.1:" + std::to_string(silent.port());
        return c;
    }
    void BeforeStartUp() override {
        AccountScene::BeforeStartUp();
        lang = GetParam();
        TextLocalization::SetCurLanguage(lang == "ko" ? 1 : 0);
    }
    void SetUp() override {
        AccountScene::SetUp();
        Step(10.5f);  // the welcome alarm of the start leaves
    }
    std::filesystem::path Take(const std::string& what) {
        std::filesystem::path png = test::ShotDir() / ("account_" + what + "_" + lang + ".png");
        EXPECT_TRUE(Shot(png.string())) << png;
        return png;
    }
    /// The cream window panel is drawn at the left of the window's middle.
    void ExpectWindow(const std::filesystem::path& png, int x = 90, int y = 640) {
        EXPECT_GT(Sum(At(png, x, y)), 600) << png;
    }
    void OpenOptions() {
        Back();
        Step(PopupBase::kAnimTime + 0.1f);
    }
    void CloseFront() {
        Back();
        Step(PopupBase::kAnimTime + 0.1f);
    }
    std::string lang;
    test::SilentPort silent;
};

TEST_P(AccountRenderTest, OptionsLoggedOutLoggedInAndWithTheProgressIndicator) {
    OpenOptions();
    ExpectWindow(Take("options_logged_out"));
    CloseFront();
    LoggedIn("1001");
    OpenOptions();
    const auto in = Take("options_logged_in");
    ExpectWindow(in);
    // The cloud-save button in violet where the login's blue was.
    SDL_Color button = At(in, 360 - 130, 640 - 178);
    EXPECT_GT(button.r, button.g) << "the violet cloud-save button";
    // The progress indicator while a request is under way (to a service that does not answer).
    Tap("Popup/Canvas/PopupOption/Window/CloudSave");
    Step(0.05f);
    const auto busy = Take("options_progress");
    EXPECT_LT(Sum(At(busy, 90, 640)), Sum(At(in, 90, 640))) << "the indicator's dim darkens the popup";
    SettleNetwork();
}

TEST_P(AccountRenderTest, TheCloudSavePopupWithBothCopies) {
    LoggedIn();
    CloudSaveData copy = CloudSaveData::FromStore(store, Clock::TicksFromDate({2026, 12, 20, 18, 30, 0}));
    UserInfo::SaveData user;
    user.isTuto = false;
    user.saveGold = "123456789012";
    user.saveGrossProfit = "0";
    user.ulGem = 240;
    user.nCurrAreaIdx = 2;
    user.nReachAreaIdx = 3;
    copy.strUserInfo = ToJsonText(user, true);
    std::string error;
    FirebaseManager::Instance()->firebaseJson = copy.ToText(error).value_or("");
    mng()->OpenCloudSave();
    Step(PopupBase::kAnimTime + 0.1f);
    const auto png = Take("cloud_save_both");
    ExpectWindow(png);
    ExpectWindow(png, 630, 640);
    FirebaseManager::Instance()->firebaseJson.clear();
    CloseFront();
    mng()->OpenCloudSave();
    Step(PopupBase::kAnimTime + 0.1f);
    ExpectWindow(Take("cloud_save_no_data"));
}

TEST_P(AccountRenderTest, EveryMessageBoxOfTheAccountAndTheCloudSave) {
    const auto T = [](const char* key) { return TextLocalization::GetLocalText(key); };
    const std::vector<std::pair<std::string, std::pair<std::string, MsgBoxType>>> boxes = {
        {"check_network", {PopupOption::kNoNetwork, MsgBoxType::OK}},
        {"login_fail", {PopupOption::kLoginFailed, MsgBoxType::OK}},
        {"cloud_error", {PopupOption::kCloudFailed, MsgBoxType::OK}},
        {"upload_question", {T("Warning_Save_Upload"), MsgBoxType::YesNo}},
        {"upload_done", {T("Succ_Save_Upload"), MsgBoxType::OK}},
        {"upload_failed", {T("Firebase_Error"), MsgBoxType::OK}},
        {"newer_elsewhere", {T("Cloud_Newer_Elsewhere"), MsgBoxType::YesNo}},
        {"no_server_data", {T("No_Server_Data"), MsgBoxType::OK}},
        {"download_question", {T("Warning_Save_Download"), MsgBoxType::YesNo}},
        {"restore_behind", {T("Cloud_Restore_Behind"), MsgBoxType::YesNo}},
        {"restored", {T("Succ_Save_Download") + "\n" + T("Restart_App"), MsgBoxType::OK}},
    };
    for (const auto& [name, box] : boxes) {
        SCOPED_TRACE(name);
        mng()->OpenMessageBox(box.first, box.second);
        Step(PopupBase::kAnimTime + 0.1f);
        ExpectWindow(Take("msg_" + name), 360 - 260, 640);
        CloseFront();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AccountRenderTest, ::testing::Values("en", "ko"));

}  // namespace
