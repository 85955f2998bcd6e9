// The monster an expedition meets: its approach, the knock-back of a hit and its defeat.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;

class Monster : public Behaviour {
public:
    enum class Type : std::int32_t { Monster = 0, Treasure };

    /// Where a monster appears and where it stops in front of the heroes (card stage units).
    static constexpr float kStartX = 220, kStartY = 30, kStopX = 110;
    /// A hit knocks the monster back to this x, then it creeps back a unit a reference frame (1/60 s) for
    /// this many of them.
    static constexpr float kHitX = 115;
    static constexpr int kHitFrames = 5;

    Node* rtfMy = nullptr;
    Image* imgMonster = nullptr;     ///< "Image"
    Image* imgHitMonster = nullptr;  ///< "Hit": the flash over the monster while it is hit
    std::vector<std::string> sprMonster;
    std::int32_t nHitTurn = 0;

    /// Binds the images; the monster starts hidden.
    void Init();
    /// A fresh monster of a random look at its start point.
    void Create(Type type);
    /// Moves `d` to the left, never past its stop; true once it stands there.
    bool Move(float d);
    void Hit();
    /// The monster is beaten: the trophy counts it and it goes.
    void SetDisable();
    void Update(float dt) override;

private:
    // Reference frames of the knock-back played so far; a little short of one still counts as one.
    static constexpr float kWholeFrame = 1 - 1e-4f;
    float hitFrames_ = 0;
};

}  // namespace qv
