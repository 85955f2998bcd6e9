// Every resource the code names by a literal path ships with the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/resources/Resources.h"

namespace fs = std::filesystem;

TEST(ResourcePaths, EveryLiteralPathInTheCodeExists) {
    const fs::path root = QV_DEFAULT_RESOURCES;
    const fs::path src = root.parent_path() / "src";
    // A whole path in quotes; prefixes that the code completes ("Prefab/Popup/") end in '/' and are skipped.
    // A literal that the code completes with '+' ("Images/BG/sky_" + land) is a prefix: some resource must start with it.
    static const std::regex literal(R"re("((?:Data|Images|Sprite|Sounds|Fonts|Prefab|Anim)/[A-Za-z0-9_/]*[A-Za-z0-9_])"(\s*\+)?)re");
    // Optional on purpose: without the flying box's template no box is announced.
    const std::set<std::string> optional{"Prefab/Flybox"};
    std::set<std::string> missing;
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        if (entry.path().string().find("/platform/") != std::string::npos) continue;  // the engine names no game files
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string code = ss.str();
        for (auto it = std::sregex_iterator(code.begin(), code.end(), literal); it != std::sregex_iterator(); ++it) {
            std::string path = (*it)[1];
            std::string top = path.substr(0, path.find('/'));
            const char* exts[] = {".json", ".png", ".wav", ".ttf"};
            bool found = false;
            if ((*it)[2].matched) {
                const fs::path dir = (root / path).parent_path();
                const std::string stem = fs::path(path).filename().string();
                if (fs::is_directory(dir))
                    for (const auto& f : fs::directory_iterator(dir)) found = found || f.path().filename().string().rfind(stem, 0) == 0;
            } else {
                for (const char* e : exts) found = found || fs::exists(root / (path + e));
                if (top == "Sprite") found = found || fs::exists(root / (path + ".json"));
            }
            ++checked;
            if (!found && !optional.count(path)) missing.insert(path + "  (" + entry.path().filename().string() + ")");
        }
    }
    EXPECT_GT(checked, 10);
    for (const auto& m : missing) ADD_FAILURE() << "missing resource " << m;
}
