// The intro cutscene: plays the script "Data/intro" row by row (talk lines with sliding portraits and
// typed text, the story's events, scene start, change and end) and hands over to the market.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/TableData.h"
#include "platform/Json.h"
#include "platform/scene/Behaviour.h"
#include "platform/tween/Tween.h"

namespace qv {

class AudioManager;
class Frog;
class Heroin;
class Image;
class IntroMap;
class Node;
class Rabbit;
class Text;

class IntroMain : public Behaviour {
public:
    static constexpr const char* kMainTemplate = "Prefab/Intro/IntroMain";
    static constexpr const char* kUITemplate = "Prefab/Intro/IntroUI";
    static constexpr const char* kScript = "Data/intro";

    /// `Type` of a script row.
    enum TakeType : std::int32_t { TalkLine = 1, Event = 2, SceneStartRow = 3, SceneChangeRow = 4, SceneEndRow = 5 };
    /// `Character` of a talk line: the heroine, the first act's rabbit, the second act's.
    static constexpr std::int32_t kHeroine = 2, kRabbit = 3, kRabbit2 = 4;

    // Seconds of the show.
    static constexpr float kOpenFade = 3;         ///< the black cover clears at the start
    static constexpr float kPanelSlide = 0.3f;    ///< a portrait slides in or out
    static constexpr float kTyping = 0.5f;        ///< a line types itself
    static constexpr float kTalkCutFade = 0.3f;   ///< the white cover over the talk box
    static constexpr float kStartCutFade = 0.5f;  ///< ... when the first scene has walked in
    static constexpr float kGrowlGrow = 0.3f;     ///< the growl burst pops up
    static constexpr float kGrowlLurch = 0.3f;    ///< the scenery's lurch at the first growl, and back
    static constexpr float kGrowlHold = 1;        ///< the growl's fright before the story goes on
    static constexpr float kGrowlJitter = 0.06f;  ///< the burst and the stage jolt this often
    static constexpr float kChaseDelay = 0.2f;    ///< the heroine sets off after the rabbit
    static constexpr float kBuildGrow = 0.5f;     ///< the info center springs up
    static constexpr float kFrogFright = 0.2f;    ///< the heroine's embarrassment after the rabbit flees
    static constexpr float kFrogWait = 1;         ///< ... and the scroll to the frog after that
    static constexpr float kChangeFade = 1;       ///< the scene change to black and back
    static constexpr float kChangeSlide = 0.1f;
    static constexpr float kChangeHold = 0.3f;
    static constexpr float kEndFade = 1;
    static constexpr float kMarkBlink = 0.5f;     ///< the tap-to-continue mark blinks
    static constexpr float kEyesOpen = 2;         ///< the heroine's portrait blinks after this long
    static constexpr float kEyesClosed = 0.15f;
    // Units of the actors' moves (speeds in units a frame).
    static constexpr float kWalkIn = 720;
    static constexpr float kThiefRun = 1000, kThiefRunSpeed = -8;
    static constexpr float kChaseRun = 400, kChaseRunSpeed = -4;
    static constexpr float kReturnWalk = 380;
    static constexpr float kFleeRun = 500, kFleeRunSpeed = -8;

    AudioManager* CAdoMng = nullptr;
    Node* rtfMyPanel = nullptr;     ///< "Main/Canvas/Stage": shaken by the growls
    Node* objInfoCenter = nullptr;  ///< hidden until it is built
    Heroin* CHeroin = nullptr;
    Frog* CFrog = nullptr;
    std::array<Rabbit*, 2> CRabbit{};
    IntroMap* CIntroMap = nullptr;
    Node* objGree = nullptr;  ///< the growl burst
    Node* rtfGree = nullptr;  ///< its jittering picture
    Image* imgIntroCut = nullptr;
    Node* rtfHeroin = nullptr;
    std::array<Node*, 2> rtfRabbit{};
    Image* imgFace = nullptr;
    /// 0 normal, 1 eyes closed, 2 surprised, 3 happy, 4 angry, 5 sad.
    std::array<std::string, 6> sprFace;
    std::array<Image*, 2> imgRabbitFace{};
    /// 0 angry, 1 surprised.
    std::array<std::string, 2> sprRabbitFace;
    Node* objUIHat = nullptr;
    Text* txtName = nullptr;
    Text* txtTalk = nullptr;
    Image* imgTalkCut = nullptr;
    Node* objTalkSkip = nullptr;
    std::vector<IntroData> introTake;
    std::int32_t nIdx = 0;
    std::int32_t nRabbitIdx = 0;
    std::int32_t nPreCharacter = 0;
    std::int32_t nHeroFaceIdx = 0;
    /// Portrait x out of sight (0) and shown (1), from the layout of the phone or the tablet.
    std::array<float, 2> fHeroinPos{};
    std::array<float, 2> fRabbitPos{};
    std::int32_t nTakeType = 0;
    TweenRef twTalk;
    bool isClick = false;
    float fMarkTime = 0, fFaceTime = 0, fEventTime = 0;

    /// Builds the intro scene's layers from their templates and starts it; null (logged) when a
    /// template is missing.
    static IntroMain* CreateScene();
    /// The intro that is up, or null.
    static IntroMain* Current();

    void Start();
    /// Plays the next row.
    void SetTake();
    void TalkLines(const IntroData& row);
    void SetEventAction(const std::string& action);
    void SceneStart();
    void SceneStartEnd();
    void SceneChange();
    void SceneEnd();
    void SetHeroinFace(std::string_view action);
    void SetRabbitFace(std::string_view action);
    // The steps of the events.
    void GrowlEventEndMove();
    void GrowlEventCutIn(bool isTake2);
    void GrowlEventCutOut();
    void DisappearCutIn();
    void DisappearCutOut();
    void AppearCutIn();
    void AppearCutOut();
    void BuildInfoCenter();
    void GrowlDungone2CutIn();
    void FrogAppearCutIn();
    void FrogAppearCutOut();
    /// A tap or the back key on a talk line: completes the typing, or plays the next row.
    void TouchDown();
    void Update(float dt) override;
    void OnDestroy() override;

    /// The row playing now, or null before the first.
    const IntroData* CurrentRow() const;
    /// A tap now plays the next row.
    bool ReadyForNext() const;
    /// The automation dump of the intro scene: `scene`, `frame`, `time`, `clock`, `intro` and the
    /// title while it loads the market.
    void Describe(Json& out) const;

private:
    void BindScene();
    Node* PanelOf(std::int32_t character) const;
    /// Slides the portrait of `character` out of sight; `resetFace` puts its face back to normal once out.
    void SlideOut(std::int32_t character, bool resetFace);
    void FadeTalkCut(float alpha, float seconds, std::function<void()> done = {});
    void SetHeroinPortrait(std::int32_t face);
    /// The speaker's name on its plate; no name, no plate.
    void SetName(const std::string& name);
    void OnTap();
    /// A row that cannot play: logged, and the story goes on with the next one.
    void SkipRow(const std::string& why);
    Routine After(float seconds, std::function<void()> step);
    Node* tapArea_ = nullptr;
    Vec2 stageRest_;
    /// The current talk line has no speaker to show: a tap moves on past it.
    bool silentLine_ = false;
};

}  // namespace qv
