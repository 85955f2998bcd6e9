// The intro's heroine: an actor on the human rig dressed in her own outfit sheet.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "popups/intro/Actor.h"

namespace qv {

struct Sprite;

class Heroin : public Actor {
public:
    static constexpr const char* kSuit = "Sprite/Hero/Suit/Female_heroine";

    /// The rig's slots that show a sprite.
    std::vector<std::string> bodyCostume;
    /// Her outfit's sprites by name.
    std::map<std::string, Sprite*, std::less<>> sprCostume;

    /// Shows her and dresses every slot in her sheet.
    void Create() override;
    void SetNoAction();
    /// Gives each slot her sprite of the name it shows. Her slots then wear her sheet, so every
    /// sprite a clip keys is looked up in it by the same name.
    void DressCostume();
};

}  // namespace qv
