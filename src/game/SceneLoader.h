// The three scenes of the game by name: which one is up, what each reads at start, and switching to one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class SceneLoader {
public:
    static constexpr const char* kLogoScene = "LogoScene";
    static constexpr const char* kIntroScene = "IntroScene";
    static constexpr const char* kMainScene = "MainScene";

    /// "LogoScene", "IntroScene" or "MainScene" while that scene is up, "" before any.
    static std::string ActiveScene();
    /// Whether `name` is a scene the game can switch to.
    static bool Known(std::string_view name);
    /// The templates the scene builds itself from, read into the resource cache by a loading screen
    /// one step at a time so that the switch itself only instantiates them.
    static std::vector<std::string> Preloads(std::string_view name);
    /// Replaces the current scene by `name`: the old roots go at the end of the frame, the new ones
    /// are built at once; an intro that cannot be built (its templates missing) opens the market.
    /// False for an unknown name (logged), which leaves the current scene up.
    static bool Switch(std::string_view name);
};

}  // namespace qv
