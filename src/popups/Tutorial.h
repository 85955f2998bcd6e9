// The tutorial layer: a new player's first market in 31 steps of messages, masks and a pointing hand,
// the game actions each step waits for, the scenes it plays itself, and the skip button.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "heroes/FeedType.h"
#include "platform/Json.h"
#include "platform/Math.h"
#include "platform/scene/Behaviour.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace qv {

class GameMain;
class Hero;
class Input;
class Merchandise;
class Node;
class Text;

class Tutorial : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Tutorial";
    static constexpr int kStepCount = 31;
    /// The skip button's tag: its own hit test finds it whatever covers it.
    static constexpr const char* kSkipTag = "TutoSkip";

    GameMain* gameMain = nullptr;
    /// The UI event pass, switched off while a step is presented and between messages.
    Input* CEventSystem = nullptr;
    /// Where the current press began.
    Vec2 CPointer;
    /// One mask per step, in step order: the children of "BGMask".
    std::vector<Node*> goMask;
    Node* rtfMsg = nullptr;
    Text* txtMsg = nullptr;
    Node* rtfTalkSkip = nullptr;
    Node* rtfMark = nullptr;
    std::int32_t step = 0;
    RoutineHandle stepRoutine;
    TweenRef markTween;
    /// The product put on sale at step 6; only compared with the first kiosk's sale slots before
    /// it is read, as it may be gone.
    Merchandise* merchandise = nullptr;
    FeedType feedType = FeedType::None;
    /// The hero of the steal-gold scene; only used while the hero manager still has it.
    Hero* hero = nullptr;
    TweenRef heroTweener;
    float talkSkipTime = 0;
    bool isTutoSkip = false;

    /// The running tutorial, or null.
    static Tutorial* Current();
    /// Builds the layer from its template as the last child of `panel`; null if the template is missing.
    static Tutorial* AttachTo(Node* panel);
    /// True for the steps that wait for a game action rather than a tap (their message has no
    /// tap-to-continue indicator).
    static bool IsActionStep(int step);

    void Create(GameMain* main);
    /// Presents the current step: its wait, then its message with the panel's pop.
    Routine SetStep();
    void SetMsg();
    void SetMarkMove();
    void MarkMoving(Vec2 targetPos, float endTime, Ease ease);
    void CloseMsgPopup();
    void Update(float dt) override;
    /// A tap on the layer.
    void OnPointerClick();
    void TouchDown(Vec2 pos);
    void TouchUp(Vec2 pos);
    void SetHeroStealGold();
    void ShakeHero(int swing, bool isNext);
    void Finish();
    void OnDestroy() override;

    /// A tap on the layer would move the tutorial on now.
    bool WaitsForTap() const;
    /// The message panel is open (not folded away).
    bool MsgOpen() const { return msgOpen_; }
    /// The `tutorial` member of the automation dump.
    void Describe(Json& out) const;

private:
    void AdvanceInPlace();
    /// The pop of the message of step `presented` has ended.
    void OnMsgShown(int presented);
    bool MerchandiseOnSale() const;
    bool HeroAlive() const;
    /// The dungeon shows a party's card (the first customer's, in step 17).
    bool PartyCardShown() const;
    /// A node of the template's hidden layout points (logged once when the template lacks it).
    Node* LayoutNode(const std::string& path) const;
    /// Its anchored position, or `fallback` when the template lacks it.
    Vec2 LayoutPoint(const std::string& path, Vec2 fallback) const;
    void RestoreGame();

    TweenRef msgTween_;
    bool msgOpen_ = false;
    Vec2 markFrom_, markTo_;  ///< the hand's way, in the layer's space
    bool finished_ = false;
    // The message layout of the template: the panel's margin around its text, the text's raise
    // above the centre when the indicator shows, and the indicator's gap under the text.
    float msgMargin_ = 0, textRaise_ = 0, talkGap_ = 0;
};

}  // namespace qv
