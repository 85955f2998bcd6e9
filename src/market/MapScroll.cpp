// The market map: swipes coast, then glide to the nearest page, whose menu the main controller shows.
#include "market/MapScroll.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/scene/Button.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/ScrollView.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"

namespace qv {

MapScroll* MapScroll::AttachTo(Node* map) {
    if (!map || !map->scrollView()) return nullptr;
    return map->AddComponent<MapScroll>();
}

void MapScroll::Create(GameMain* main, std::int32_t areaIdx) {
    CMain = main;
    Node* map = node();
    scrollRect = map->scrollView();
    rtfContent = scrollRect ? scrollRect->content : map->Find("Content");
    tfMountine = map->Find("Mountains");
    tfCloud = map->Find("Clouds");
    tfForest = map->Find("Forest");
    tfLoad = map->Find("Content/Road");
    objDistArrow = {map->Find("Arrows/Prev"), map->Find("Arrows/Next")};
    // The page spacing is a layout value of the scene: the width of its marker node.
    if (Node* gap = map->Find("PageGap")) fPageGap = gap->width();
    if (objDistArrow[0] && objDistArrow[0]->button()) objDistArrow[0]->button()->onClick = [this] { MovedPreKiosk(); };
    if (objDistArrow[1] && objDistArrow[1]->button()) objDistArrow[1]->button()->onClick = [this] { MovedNextKiosk(); };
    if (scrollRect) {
        scrollRect->onBeginDrag = [this](const PointerEvent& e) { OnBeginDrag(e); };
        scrollRect->onEndDrag = [this](const PointerEvent& e) { OnEndDrag(e); };
    }
    nCurrPage = 0;
    UpdateArrows();
    if (GVar::Instance()->isTablet) CentrePages();
    SetArea(areaIdx);
}

void MapScroll::CentrePages() {
    // A page is fScreenW wide; a tablet's screen is wider and shows the page in its middle. The
    // map itself keeps the whole screen (swipes anywhere, arrows at the edges, the background
    // layers), so the shift goes to what stands on a page: the content, and the scroll view's page
    // window, which keeps page 0's left edge when a drag is clamped. It is measured from where the
    // content lies now, so it centres whatever the template anchors the two to.
    Node* map = node();
    if (!rtfContent || rtfContent->parent() != map) return;
    const Rect area = map->WorldRect();
    const Rect screen = map->parent() ? map->parent()->WorldRect() : area;
    if (area.w <= 0) return;
    const float pageLeft = rtfContent->WorldRect().x - rtfContent->anchoredPosition.x;
    const float shift = screen.x + (screen.w - fScreenW) / 2 - pageLeft;
    const float anchorShift = shift / area.w;
    Node* window = scrollRect ? scrollRect->viewport : nullptr;
    for (Node* n : {rtfContent, window}) {
        if (!n || n == map) continue;
        n->anchorMin.x += anchorShift;
        n->anchorMax.x += anchorShift;
    }
}

void MapScroll::SetArea(std::int32_t a) {
    const std::string dir = "Images/BG/";
    auto layer = [&](int l) { return dir + std::to_string(a) + "_bg_layer_" + std::to_string(l); };
    if (tfMountine)
        for (int i = 0; i + 1 < tfMountine->childCount(); ++i)
            if (Image* img = tfMountine->GetChild(i)->image()) img->SetSprite(layer(2));
    if (tfForest)
        for (const auto& c : tfForest->children())
            if (c->image()) c->image()->SetSprite(layer(1));
    if (tfLoad)
        for (const auto& c : tfLoad->children())
            if (c->image()) c->image()->SetSprite(layer(0));
    if (Node* sun = tfMountine ? tfMountine->Find("Sun") : nullptr) sun->SetActive(a != 3 && a != 4 && a != 6);
    if (tfCloud) tfCloud->SetActive(a != 4 && a != 6);
    // The sky behind the layers follows the land as well.
    if (Node* sky = node()->parent() ? node()->parent()->Find("Sky") : nullptr)
        if (sky->image()) sky->image()->SetSprite(dir + "sky_" + std::to_string(a));
}

void MapScroll::SetComponentPosition(const std::vector<float>& p) {
    v2PagePos.clear();
    if (p.empty()) {
        nMaxPage = 0;
        return;
    }
    if (rtfContent) rtfContent->SetSize({p.back(), rtfContent->height()});
    for (std::size_t i = 0; i + 1 < p.size(); ++i) v2PagePos.push_back({-p[i], 0});
    nMaxPage = static_cast<std::int32_t>(p.size()) - 1;
    UpdateArrows();
}

float MapScroll::contentX() const { return rtfContent ? rtfContent->anchoredPosition.x : 0.0f; }

std::int32_t MapScroll::GetNerarestPage() const {
    if (v2PagePos.empty() || !rtfContent) return nCurrPage;
    Vec2 at = rtfContent->anchoredPosition;
    std::int32_t best = 0;
    float bestD = 0;
    for (std::size_t i = 0; i < v2PagePos.size(); ++i) {
        float dx = v2PagePos[i].x - at.x, dy = v2PagePos[i].y - at.y;
        float d = dx * dx + dy * dy;
        // Strictly nearer only: on a tie the lower page keeps it.
        if (i == 0 || d < bestD) {
            best = static_cast<std::int32_t>(i);
            bestD = d;
        }
    }
    return best;
}

void MapScroll::LerpToPage() {
    std::int32_t page = std::clamp(GetNerarestPage(), 0, std::max(nMaxPage - 1, 0));
    nCurrPage = page;
    if (page < static_cast<std::int32_t>(v2PagePos.size())) v2LerpTo = v2PagePos[static_cast<std::size_t>(page)];
    bLerp = true;
    UpdateArrows();
    if (CMain) CMain->ChangeKiosksMenu(nCurrPage);
}

void MapScroll::MovedKiosk(std::int32_t idx) {
    if (v2PagePos.empty()) return;
    nCurrPage = std::clamp(idx, 0, std::max(nMaxPage - 1, 0));
    v2LerpTo = v2PagePos[static_cast<std::size_t>(nCurrPage)];
    bDragging = false;
    bLerp = true;
    if (scrollRect) scrollRect->StopMovement();
    AudioManager::Instance()->PlaySFX(SFXState::Button);
    UpdateArrows();
    if (CMain) CMain->ChangeKiosksMenu(nCurrPage);
}

void MapScroll::MovedNextKiosk() { MovedKiosk(nCurrPage + 1); }
void MapScroll::MovedPreKiosk() { MovedKiosk(nCurrPage - 1); }
void MapScroll::MoveDungeon() { MovedKiosk(nMaxPage - 1); }

void MapScroll::EnableScrollRect() {
    if (scrollRect) scrollRect->SetEnabled(true);
}

void MapScroll::UpdateArrows() {
    if (objDistArrow[0]) objDistArrow[0]->SetActive(nCurrPage > 0);
    if (objDistArrow[1]) objDistArrow[1]->SetActive(nCurrPage + 1 < nMaxPage);
}

bool MapScroll::PopupOpen() const {
    PopupManager* popups = PopupManager::Instance;
    return popups && popups->ActiveSelf();
}

void MapScroll::OnBeginDrag(const PointerEvent&) {
    if (PopupOpen()) {
        if (scrollRect) scrollRect->SetEnabled(false);
        return;
    }
    bLerp = false;
    bDragging = false;
    v2StartPos = rtfContent ? rtfContent->anchoredPosition : Vec2{};
    if (scrollRect) scrollRect->StopMovement();
    if (CMain && CMain->objKioskMenuBlock) CMain->objKioskMenuBlock->SetActive(true);
}

void MapScroll::OnEndDrag(const PointerEvent&) {
    if (!PopupOpen()) bDragging = true;
}

void MapScroll::Update(float dt) {
    // Popups turn swiping off; once the last one is gone it comes back.
    if (scrollRect && !scrollRect->enabled() && !PopupOpen()) EnableScrollRect();
    if (!rtfContent) return;
    if (bDragging) {
        Vec2 now = rtfContent->anchoredPosition;
        float movement = v2StartPos.x - now.x;
        v2StartPos = now;
        // The coast ends when it moves less than kCoastStop in a reference frame, whatever the frame.
        if (std::abs(movement) < kCoastStop * ReferenceFrames(dt)) {
            if (scrollRect) scrollRect->StopMovement();
            bDragging = false;
            LerpToPage();
        }
    }
    if (bLerp) {
        float t = std::min(fDecelerationRate * dt, 1.0f);
        Vec2 at = rtfContent->anchoredPosition;
        Vec2 next{at.x + (v2LerpTo.x - at.x) * t, at.y + (v2LerpTo.y - at.y) * t};
        float dx = v2LerpTo.x - next.x, dy = v2LerpTo.y - next.y;
        if (dx * dx + dy * dy < 0.25f) {
            next = v2LerpTo;
            bLerp = false;
        }
        rtfContent->anchoredPosition = next;
        bDraggingBG = true;
    }
    // The layers follow whenever the content moved, whether by a finger, coasting or a glide.
    if (bDraggingBG || (scrollRect && scrollRect->velocity.x != 0) || contentX() != lastBgX_) {
        MoveBackground();
        bDraggingBG = false;
    }
}

void MapScroll::MoveBackground() {
    float x = contentX();
    lastBgX_ = x;
    if (tfForest) tfForest->anchoredPosition.x = x * kForest;
    if (tfCloud) tfCloud->anchoredPosition.x = x * kClouds;
    if (tfMountine) tfMountine->anchoredPosition.x = x * kMountains;
    ViewCheck();
}

void MapScroll::ViewCheck() {
    Rect view = node()->WorldRect();
    if (view.w <= 0) return;
    auto onScreen = [&](const Node* n) {
        Rect r = n->WorldRect();
        float left = (r.x - view.x) / view.w, right = left + r.w / view.w;
        return (left > -0.1f && left < 1.1f) || (right > -0.1f && right < 1.1f);
    };
    for (Node* layer : {tfForest, tfMountine}) {
        if (!layer) continue;
        for (const auto& c : layer->children())
            if (c->name != "Sun") c->SetActive(onScreen(c.get()));
    }
}

void MapScroll::Describe(Json& out, Json& controls) const {
    out["page"] = nCurrPage;
    out["pages"] = nMaxPage;
    AddControl(controls, "prev", objDistArrow[0]);
    AddControl(controls, "next", objDistArrow[1]);
}

}  // namespace qv
