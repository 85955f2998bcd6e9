// Renders the message box (OK and Yes/No), three stacked alarms and the toast in English and Korean,
// and checks the pictures: the window is drawn and the dim darkens the market around it.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "popups/AlarmMessage.h"
#include "popups/PopupTestSupport.h"
#include "presentation/TextLocalization.h"

using namespace qv;

namespace {

using test::ShotDir;

// Holds one sampled colour with channels from 0 to 255. Sum runs from 0 for black to 765 for white
// and serves as the brightness in the checks below.
struct Pixel {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};

/// The colour at layout point (x, y), y up, of a 720 × 1280 picture.
Pixel At(const std::filesystem::path& png, int x, int y) {
    // Starts black, so a picture that can't be loaded or converted reads as Sum 0.
    Pixel p;
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return p;
    // RGBA32 fixes the byte order as R, G, B, A on any platform, which the row[px * 4 + n] reads
    // below rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return p;
    // Scales layout units to the real picture size and flips y, since surface rows run downwards.
    // At 720 × 1280, (100, 640) becomes column 100, row 639. x must stay below 720 and y below
    // 1280, or the read leaves the surface.
    int px = x * s->w / 720, py = s->h - 1 - y * s->h / 1280;
    const auto* row = static_cast<const Uint8*>(s->pixels) + py * s->pitch;
    p = {row[px * 4], row[px * 4 + 1], row[px * 4 + 2]};
    SDL_FreeSurface(s);
    return p;
}

class PopupRenderTest : public test::PopupScene, public ::testing::WithParamInterface<const char*> {
protected:
    RenderBackend Backend() const override { return RenderBackend::Offscreen; }
    void SetUp() override {
        PopupScene::SetUp();
        // Take puts lang into each file name, so the two language runs don't overwrite each
        // other's pictures.
        lang = GetParam();
        TextLocalization::SetCurLanguage(lang == "ko" ? 1 : 0);
        Step(10.5f);  // the welcome alarm of the start leaves
    }
    std::filesystem::path Take(const std::string& what) {
        std::filesystem::path png = ShotDir() / (what + "_" + lang + ".png");
        EXPECT_TRUE(Shot(png.string())) << png;
        return png;
    }
    std::string lang;
};

TEST_P(PopupRenderTest, MessageBoxInOkAndYesNoMode) {
    // Taken before any box opens, as the reference for the dim check.
    std::filesystem::path bare = Take("market");
    mng()->OpenMessageBox(TextLocalization::GetLocalText("Not_Enough_Gem"), MsgBoxType::OK);
    Step(0.5f);
    std::filesystem::path ok = Take("msgbox_ok");
    Pixel window = At(ok, 360 - 260, 640);
    EXPECT_GT(window.Sum(), 600) << "the cream window panel";
    EXPECT_LT(At(ok, 20, 200).Sum(), At(bare, 20, 200).Sum()) << "the dim darkens the market";
    // The first box gets time to leave before the next opens; otherwise both could appear in the
    // Yes/No picture.
    mng()->ClosePopup();
    Step(0.5f);
    mng()->OpenMessageBox(TextLocalization::GetLocalText("Not_Enough_Feed"), MsgBoxType::YesNo);
    Step(0.5f);
    std::filesystem::path yesNo = Take("msgbox_yesno");
    // Samples at (175, 510) and (545, 510), mirrored about the centre line x = 360.
    Pixel yes = At(yesNo, 360 - 115 - 70, 640 - 130), no = At(yesNo, 360 + 115 + 70, 640 - 130);
    EXPECT_GT(yes.g, yes.r) << "the green Yes button";
    EXPECT_GT(no.r, no.g) << "the red No button";
}

TEST_P(PopupRenderTest, ThreeStackedAlarms) {
    AlarmMessage* alarms = game->alarmMessage;
    alarms->ShowMessage(AlarmMessage::IconType::Heart, TextLocalization::GetLocalText("Alarm_Welcome"));
    alarms->ShowMessage(AlarmMessage::IconType::Box, TextLocalization::GetLocalText("Alarm_YardFull"));
    alarms->ShowMessage(AlarmMessage::IconType::GiftSpecial, TextLocalization::GetLocalText("Alarm_Fly_Box"));
    // All three alarms are requested with no frame in between, so this one step shows them
    // together.
    Step(0.3f);
    Take("alarms");
}

TEST_P(PopupRenderTest, Toast) {
    mng()->OpenToast(TextLocalization::GetLocalText("Buy_Succ"));
    Frame();
    std::filesystem::path png = Take("toast");
    EXPECT_LT(At(png, 360 - 220, 320).Sum(), 300) << "the dark toast line";
}

// Runs each TEST_P once per language and uses the language itself as the test name's suffix.
INSTANTIATE_TEST_SUITE_P(PopupLanguages, PopupRenderTest, ::testing::Values("en", "ko"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
