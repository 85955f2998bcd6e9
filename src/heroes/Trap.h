// The trapped chest an expedition springs: its approach, the fake opening, the spear and its fade.
#pragma once
#include <cstdint>
#include <string>

#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;

class Trap : public Behaviour {
public:
    enum class Type : std::int32_t { Move = 0, Opening, FakeBox, HitMotion };

    static constexpr float kStartX = 200, kStartY = 30, kStopX = 110;
    /// Seconds of the lid lifting, then of the open box before the spear strikes.
    static constexpr float kOpenTime = 0.3f, kFakeTime = 0.15f;
    /// After the strike: the hit flash goes, then the box and the spear.
    static constexpr float kHitFadeTime = 0.2f, kBoxFadeTime = 0.4f;

    Type eType = Type::Move;
    Node* objSpear = nullptr;   ///< "Spear"
    Node* objHitEff = nullptr;  ///< "HitEff"
    Image* imgBox = nullptr;    ///< "Box"
    std::string sprBox[2];      ///< closed, open: "Box" and "Looks/Open"
    float fTime = 0;

    void Init();
    /// A closed box at its start point, spear and flash hidden.
    void Create();
    /// `dt` seconds of the box's approach by `d` units and then its opening: 0 while approaching, 1 while
    /// opening, 2 once sprung. `spare` is the part of `dt` left once the spear has struck.
    int Move(float d, float dt, float& spare);
    /// `dt` seconds of the fade after the strike.
    void SetDisable(float dt);
};

}  // namespace qv
