// The automation host opens a popup with the back key and closes it by tapping its button's node path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Json.h"

namespace {

nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream f(p);
    return nlohmann::json::parse(f, nullptr, false);
}

TEST(PopupScriptTest, BackKeyOpensOptionsAndATapOnItsCloseButtonClosesThem) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_popup_script_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::path script = dir / "popups.txt";
    {
        std::ofstream s(script);
        // A new save starts with the tutorial, over which the back key opens nothing: skip it as a
        // player does, and take the daily reward its end brings.
        s << "wait 0.1\n"
          << "tap UI/Canvas/Panel/Tutorial/Skip\n"
          << "wait 1\n"
          << "tap Popup/Canvas/PopupDailyReward/GetReward/Panel/BtnGet\n"
          << "wait 0.6\n"
          << "tap Popup/Canvas/PopupDailyReward/Window/Close\n"
          << "wait 0.6\n"
          << "key escape\n"
          << "wait 0.6\n"
          << "dump " << (dir / "open.json").string() << "\n"
          << "tap Popup/Canvas/PopupOption/Window/Close\n"
          << "wait 0.6\n"
          << "dump " << (dir / "closed.json").string() << "\n"
          << "quit\n";
    }
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + QV_GAME_BINARY +
                      " --headless --quiet --seed 1 --clock 2024-01-01T09:00:00 --data-dir " + (dir / "data").string() + " --script " +
                      script.string() + " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << (dir / "log.txt");
    auto open = ReadJson(dir / "open.json");
    auto closed = ReadJson(dir / "closed.json");
    ASSERT_TRUE(open.is_object());
    ASSERT_TRUE(closed.is_object());
    ASSERT_EQ(open["popups"].size(), 1u);
    EXPECT_EQ(open["popups"][0]["name"], "PopupOption");
    EXPECT_EQ(open["popups"][0]["buttons"]["Close"], "Popup/Canvas/PopupOption/Window/Close");
    EXPECT_EQ(closed["popups"], nlohmann::json::array());
    std::filesystem::remove_all(dir);
}

}  // namespace
