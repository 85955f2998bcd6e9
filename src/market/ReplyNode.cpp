// A review card: the face is copied part by part from the leaving hero, the stars from its rating.
#include "market/ReplyNode.h"

#include <cmath>

#include "heroes/Hero.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/LocalizedTemplate.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
// Shows the sprite and tint of a hero's part on a card image; an empty part hides the image.
void CopyPart(Image* to, const Node* part) {
    if (!to) return;
    const Image* from = part ? part->image() : nullptr;
    bool shown = from && part->activeSelf() && from->sprite;
    // Set in both directions, so a card filled a second time shows a part again that the previous
    // hero lacked.
    to->node()->SetActive(shown);
    if (!shown) return;
    to->SetSprite(from->sprite);
    // Comes after SetSprite because the native size is that of the sprite now in place.
    to->SetNativeSize();
    to->color = from->color;
}
}  // namespace

// Binds before returning, so the caller can go straight to SetNode or SetRating.
ReplyNode* ReplyNode::AttachTo(Node* parent) {
    Node* root = parent ? InstantiateLocalized(kTemplate, parent) : nullptr;
    if (!root) return nullptr;
    auto* card = root->AddComponent<ReplyNode>();
    card->Bind();
    return card;
}

void ReplyNode::Bind() {
    Node* root = node();
    hairBack = qv::Bind<Image>(root, "Face/HairBack");
    hairTail = qv::Bind<Image>(root, "Face/HairTail");
    faceShape = qv::Bind<Image>(root, "Face/Head");
    face = qv::Bind<Image>(root, "Face/Head/Eyes");
    hairFront = qv::Bind<Image>(root, "Face/HairFront");
    for (int i = 0; i < kStars; ++i)
        stars[static_cast<std::size_t>(i)] = qv::Bind<Image>(root, "Stars/Star" + std::to_string(i) + "/Fill");
    txtName = qv::Bind<Text>(root, "Name");
    content = qv::Bind<Text>(root, "Comment");
}

std::int32_t ReplyNode::StarFills(float r, std::array<float, kStars>& fills) {
    fills.fill(0);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here
    // with full stars instead of reaching the integer cast below.
    if (!(r < static_cast<float>(kStars))) {
        fills.fill(1);
        return kStars;
    }
    if (r < 0) r = 0;
    auto t = static_cast<std::int32_t>(r);
    for (std::int32_t i = 0; i < t; ++i) fills[static_cast<std::size_t>(i)] = 1;
    // The rating is at least 0 and below 5 here, so t is at most 4 and stays inside the array. A
    // rating of 3.5 gives t = 3 and the fills 1, 1, 1, 0.5, 0; a whole 4 leaves the last star at
    // 0.
    fills[static_cast<std::size_t>(t)] = r - std::floor(r);
    return t;
}

std::string ReplyNode::CommentKey(std::int32_t t, std::int32_t n) {
    return "Hero_Review_" + std::to_string(t) + "_" + std::to_string(n);
}

// Without a hero the card gets a zero rating and a comment for it, while the face and name stay as
// they were. The eyes image is not copied from the hero in either case.
float ReplyNode::SetNode(const Hero* hero) {
    if (!hero) return SetRating(0);
    CopyPart(hairFront, hero->hairFront);
    CopyPart(hairBack, hero->hairBack);
    CopyPart(hairTail, hero->hairTail);
    CopyPart(faceShape, hero->faceShape);
    if (txtName) txtName->SetText(TextLocalization::GetLocalName(hero->nameTag));
    return SetRating(hero->ReviewPoint());
}

// The result is the rating as passed in, not the limited one: 6 fills five stars and still returns
// 6. The comment follows the truncated count, so 4.9 picks from the comments for 4.
float ReplyNode::SetRating(float r) {
    std::array<float, kStars> fills{};
    std::int32_t t = StarFills(r, fills);
    for (int i = 0; i < kStars; ++i)
        if (Image* star = stars[static_cast<std::size_t>(i)]) star->fillAmount = fills[static_cast<std::size_t>(i)];
    // The upper bound is one past kComments because Range leaves it out, which gives comment
    // numbers 1 to 6.
    if (content) content->SetText(TextLocalization::GetLocalText(CommentKey(t, Random::Range(1, kComments + 1))));
    return r;
}

}  // namespace qv
