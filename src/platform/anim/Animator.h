// Animator: plays a controller's states on a cut-out rig, evaluates transitions and forwards clip events.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace qv {

class Node;
class Image;
struct Sprite;
struct SpriteSheet;
struct AnimController;
struct AnimClip;

/// The rig's parts become child nodes of the animator's node (one per slot, drawn in z order);
/// the current clip poses them whenever they are drawn or read (see Part), not every frame, so a
/// headless market spends nothing on poses nobody looks at. Parts are not raycast targets: give the
/// owner its own hit image.
class Animator : public Component {
  public:
    /// "Anim/Hero": the controller, its rig and clips. Rebuilds the parts; false if it is missing.
    bool Load(std::string_view controllerPath);
    bool loaded() const { return ctrl_ != nullptr; }

    /// Jumps to `state` at `normalizedTime` (0 = start, 1 = end of one loop). "Layer.state" plays a
    /// state of a layer ("Face.face-crying") and leaves the base layer as it is.
    void Play(std::string_view state, float normalizedTime = 0);
    /// The state a layer plays, or "" for an unknown layer.
    std::string layerState(std::string_view layer) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetBool(std::string_view name, bool v);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;

    float speed = 1;
    std::string currentState() const;
    bool IsInState(std::string_view state) const;
    /// Time in the current state in loops of its clip (grows past 1 on looping clips).
    float normalizedTime() const;

    /// Receives each clip event's name as playback passes its time.
    std::function<void(const std::string& event)> onEvent;
    /// While an event handler runs: the seconds of the frame's advance that lie past the event, so
    /// that a handler can account for the part of a long frame played after it; 0 otherwise.
    float eventLag() const { return eventLag_; }

    /// Dresses every slot that has a same-named frame in the sheet ("Sprite/Outfit/Set").
    void SetOutfit(std::string_view sheetPath);
    /// Puts one sprite on one slot.
    void SetPartSprite(std::string_view slot, std::string_view spritePath);
    /// The node of a slot, or nullptr, posed for the current time. A part is posed only when it is
    /// needed: its getters (localPosition, WorldPosition, WorldRect, LocalToLayer, also on nodes under
    /// it) pose the rig first, and so do a render and a hit test; its fields (anchoredPosition,
    /// rotation, localScale, color.a) are current after Part(), Pose() or a render. Its sprite is
    /// always current.
    Node* Part(std::string_view slot) const;

    /// Advances by dt (the frame loop calls this after the tweens): time, events, transitions and
    /// the sprites the clips key. A transition at an exit time hands the time played past it to the
    /// next state, so a long frame does not stretch a chain of clips.
    void Advance(float dt);
    /// Poses the parts for the current time.
    void Sample();
    /// Poses the parts if time or the state moved since they were last posed.
    void Pose() {
        if (poseStale_) Sample();
    }
    bool poseStale() const { return poseStale_; }

    ~Animator() override;

  protected:
    bool WantsUpdate() const override { return false; }
    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Engine;
    void Enter(int state, float normalizedTime);
    void FireEvents(float from, float to);
    /// The first transition that leaves the current state now, or -1.
    int FirstTransition();
    bool Passes(int transition, float normalizedTime) const;
    int Param(std::string_view name) const;
    void ApplySprite(size_t part, Sprite* s);
    /// Time or the state moved: the clips' sprites follow at once, the pose when it is next needed.
    void Moved();
    /// Adds a clip's pose at `time` to the scratch pose.
    void ApplyClip(const AnimClip* clip, float time);
    /// The sprite key a clip shows per part (-1: none yet); settled once every key is shown for good.
    struct SpriteKeys {
        std::vector<int> key;
        bool settled = false;
        void Reset() {
            std::fill(key.begin(), key.end(), -1);
            settled = false;
        }
    };
    /// Dresses the slots a clip keys at `time`. True when a key changed.
    bool ApplyClipSprites(const AnimClip* clip, float time, SpriteKeys& shown);

    struct LayerPlay {
        int state = 0;
        float time = 0;
        SpriteKeys spriteKeys;
    };
    std::vector<LayerPlay> layers_;

    const AnimController* ctrl_ = nullptr;
    std::vector<float> params_;
    std::vector<char> triggers_;
    int triggersSet_ = 0;  ///< how many of triggers_ are set: none set spares the trigger transitions
    /// Bumped when a parameter changes value or the state changes: the transitions that wait for
    /// neither a trigger nor an exit time can only start to pass then.
    unsigned inputs_ = 1;
    unsigned inputsChecked_ = 0;  ///< the inputs_ under which all of those were last found closed
    int state_ = -1;
    float time_ = 0;  ///< seconds in the current state (before wrapping)
    bool justEntered_ = false;
    float eventLag_ = 0;
    bool poseStale_ = false;  ///< the parts show an older time or state than the animator's
    unsigned serial_ = 0;  ///< bumped on every state change, so callbacks that change state stop the pass
    std::vector<Node*> parts_;
    std::vector<Image*> images_;
    std::vector<Sprite*> dressed_;
    std::vector<Sprite*> shown_;
    std::vector<const SpriteSheet*> sheets_;
    SpriteKeys spriteKeys_;
    // Scratch pose, kept to avoid allocating per frame.
    struct PartPose {
        float x, y, rot, sx, sy, alpha;
    };
    std::vector<PartPose> local_, world_;
    // The cosine and sine of each parent part's last turn: most frames a part turns as it did before.
    std::vector<std::uint32_t> turnOf_;
    std::vector<float> turnCos_, turnSin_;
    std::vector<char> turnKnown_;
    int slot_ = -1;
};

}  // namespace qv
