// The market map: page-by-page swiping with coasting and a glide, arrows, parallax layers, land backgrounds.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class GameMain;
class Node;
class ScrollView;
struct PointerEvent;

class MapScroll : public Behaviour {
public:
    /// Reference screen width in layout units.
    static constexpr float fScreenW = 720;
    /// Below this many units of movement in a frame a coasting map starts its glide to a page.
    static constexpr float kCoastStop = 10;
    /// Parallax factors of the forest, cloud and mountain layers.
    static constexpr float kForest = 0.8f, kClouds = 0.5f, kMountains = 0.3f;

    float fDecelerationRate = 10;
    float fPageGap = 720;
    std::int32_t nMaxPage = 0;
    Node* tfMountine = nullptr;
    Node* tfCloud = nullptr;
    Node* tfForest = nullptr;
    Node* tfLoad = nullptr;
    /// The arrows: 0 previous page, 1 next page.
    std::array<Node*, 2> objDistArrow{};
    GameMain* CMain = nullptr;
    ScrollView* scrollRect = nullptr;
    Node* rtfContent = nullptr;
    std::int32_t nCurrPage = 0;
    bool bLerp = false;
    bool bDragging = false;
    bool bDraggingBG = false;
    Vec2 v2StartPos;
    Vec2 v2LerpTo;
    std::vector<Vec2> v2PagePos;

    /// Puts the scroller on the map node (the one with the scroll view); null when there is none.
    static MapScroll* AttachTo(Node* map);

    void Create(GameMain* main, std::int32_t areaIdx);
    /// On a screen wider than a page, moves the pages to its middle.
    void CentrePages();
    /// The land's background art and which layers it shows.
    void SetArea(std::int32_t areaIdx);
    /// Pages at the given x anchors, the last value being the content width.
    void SetComponentPosition(const std::vector<float>& p);
    std::int32_t GetNerarestPage() const;
    void LerpToPage();
    void MovedNextKiosk();
    void MovedPreKiosk();
    void MovedKiosk(std::int32_t idx);
    void MoveDungeon();
    void EnableScrollRect();
    /// Hides the background tiles that are off screen.
    void ViewCheck();
    void UpdateArrows();

    /// `page`, `pages` and the arrows (`prev`, `next`) into the dump.
    void Describe(Json& out, Json& controls) const;

    void Update(float dt) override;

private:
    void OnBeginDrag(const PointerEvent& e);
    void OnEndDrag(const PointerEvent& e);
    bool PopupOpen() const;
    void MoveBackground();
    float contentX() const;
    float lastBgX_ = 1e30f;
};

}  // namespace qv
