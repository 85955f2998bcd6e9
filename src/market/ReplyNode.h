// One review card on the reviews page: the hero's face, name, stars and a one-line comment.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/scene/Behaviour.h"

namespace qv {

class Hero;
class Image;
class Text;

class ReplyNode : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/StorageYard/ReplyNode";
    static constexpr int kStars = 5;
    /// Comments per star count: "Hero_Review_<t>_1" … "_6".
    static constexpr int kComments = 6;

    Image* hairFront = nullptr;
    Image* hairBack = nullptr;
    Image* hairTail = nullptr;
    Image* faceShape = nullptr;
    Image* face = nullptr;
    std::array<Image*, kStars> stars{};
    Text* txtName = nullptr;
    Text* content = nullptr;

    /// Builds a card from its template under `parent`; null when the template is missing.
    static ReplyNode* AttachTo(Node* parent);

    /// Copies the hero's look and name, shows its rating and picks a comment; returns the rating.
    float SetNode(const Hero* hero);
    /// Shows a rating and a comment for it; returns the rating.
    float SetRating(float r);

    /// Star fills of one rating: below 5, the stars before the truncated rating are full and the
    /// next one holds the fraction; 5 fills all. Returns the star count the comment is chosen by.
    static std::int32_t StarFills(float r, std::array<float, kStars>& fills);
    /// "Hero_Review_<t>_<n>".
    static std::string CommentKey(std::int32_t t, std::int32_t n);

private:
    void Bind();
};

}  // namespace qv
