// A swatch: shows its piece, colour or outfit, the check when the preview wears it, and dresses the preview.
#include "popups/CostumeNode.h"

#include <cmath>

#include "heroes/HeroMng.h"
#include "heroes/NPC.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "popups/PopupCostume.h"

namespace qv {

namespace {
// Turns one generic template into a swatch for any page of the costume editor and passes taps on
// to the popup. AttachTo builds and binds the swatch, then SetPart gives it a page and a value,
// drawing the preview's own face first and the page's piece or colour over it. The sprites come
// from HeroMng, the hair colours from the popup. A tap moves the check mark among the popup's
// swatches and then hands the choice to Choose.
void Show(Image* image, const std::string& sprite) {
    if (!image) return;
    image->node()->SetActive(true);
    image->SetSprite(sprite);
    image->SetNativeSize();
}
// Gives null for an index outside the set, which is how -1, the "none" value, ends up without a
// sprite. The result points into the set, so it holds only while the set is unchanged.
const std::string* Pick(const std::vector<std::string>& set, std::int32_t i) {
    return i >= 0 && i < static_cast<std::int32_t>(set.size()) ? &set[static_cast<std::size_t>(i)] : nullptr;
}
}  // namespace

CostumeNode* CostumeNode::AttachTo(Node* parent) {
    Node* root = parent ? Template::Instantiate(kTemplate, parent) : nullptr;
    if (!root) return nullptr;
    auto* swatch = root->AddComponent<CostumeNode>();
    swatch->Bind();
    return swatch;
}

void CostumeNode::Bind() {
    Node* root = node();
    // The qualified name is needed: the member Bind hides the free function template inside this
    // class.
    imgHairTail = qv::Bind<Image>(root, "HairTail");
    imgHairBack = qv::Bind<Image>(root, "HairBack");
    imgHead = qv::Bind<Image>(root, "Head");
    imgHairFront = qv::Bind<Image>(root, "HairFront");
    imgBlank = qv::Bind<Image>(root, "Blank");
    objCheck = qv::Bind<Node>(root, "Check");
    objLock = qv::Bind<Node>(root, "Lock");
    // Whether the button is interactable is read at the tap, not at binding, so switching it later
    // takes effect.
    if (Button* button = root->button()) button->onClick = [this] {
            if (node()->button()->interactable) Selected();
        };
}

// Dresses the swatch in layers: hide the optional parts, draw the preview's face in its skin
// colour, then let the page add to that or replace it.
void CostumeNode::SetPart(CostumeID id, std::int32_t _index, PopupCostume* popup) {
    costumeID = id;
    index = _index;
    popupCostume = popup;
    node()->name = index < 0 ? "SwatchNone" : "Swatch" + std::to_string(index);
    // The head is left out because it is the base for the hair and face pages and is set up
    // separately below.
    for (Image* image : {imgHairFront, imgHairBack, imgHairTail, imgBlank})
        if (image) image->node()->SetActive(false);
    if (objCheck) objCheck->SetActive(false);
    if (objLock) objLock->SetActive(false);

    const HeroMng* sets = HeroMng::Instance;
    // Without a popup a default look stands in. The conditional yields a temporary, and binding it
    // to the reference keeps it alive to the end of the method.
    const CostumeData& look = popup ? popup->previewLook() : CostumeData{};
    // Alpha is forced to 1, so a colour's own alpha has no effect on a swatch.
    auto tint = [](Image* image, const CostumeColor& c) {
        if (image) image->color = {c.r, c.g, c.b, 1};
    };
    const std::string* headSprite = sets ? Pick(sets->sprFaceShape, look.skin) : nullptr;
    if (imgHead && headSprite) Show(imgHead, *headSprite);
    tint(imgHead, look.colorSkin);
    switch (id) {
        case CostumeID::Hair_Front:
        case CostumeID::Hair_Back:
        case CostumeID::Hair_Tail: {
            Image* image = id == CostumeID::Hair_Front ? imgHairFront : id == CostumeID::Hair_Back ? imgHairBack : imgHairTail;
            const std::vector<std::string>* set = !sets ? nullptr
                                                 : id == CostumeID::Hair_Front ? &sets->sprHairFront
                                                 : id == CostumeID::Hair_Back  ? &sets->sprHairBack
                                                                               : &sets->sprHairTail;
            // Index -1 gives null here, and so does a missing HeroMng; both lead to the empty
            // swatch.
            const std::string* sprite = set ? Pick(*set, index) : nullptr;
            if (sprite) {
                Show(image, *sprite);
                tint(image, look.colorHair);
            } else if (imgHead) {
                imgHead->node()->SetActive(false);  // the "none" swatch is empty
            }
            break;
        }
        case CostumeID::Hair_Color:
            if (imgBlank && popup && index >= 0 && index < static_cast<std::int32_t>(popup->colorHair.size())) {
                imgBlank->node()->SetActive(true);
                tint(imgBlank, popup->colorHair[static_cast<std::size_t>(index)]);
            }
            break;
        case CostumeID::Head:
            // Replaces the preview's face with the offered one but keeps the skin tint set above.
            if (const std::string* sprite = sets ? Pick(sets->sprFaceShape, index) : nullptr) Show(imgHead, *sprite);
            break;
        case CostumeID::Head_Color:
            if (sets && index >= 0 && index < static_cast<std::int32_t>(sets->skinColors.size())) {
                const Color& c = sets->skinColors[static_cast<std::size_t>(index)];
                tint(imgHead, {c.r, c.g, c.b, c.a});
            }
            break;
        case CostumeID::Body:
            if (const std::string* set = sets ? Pick(sets->sprNPCCostume, index) : nullptr) {
                Show(imgHead, *set + "#" + PopupCostume::kBodySwatchFrame);
                // White removes the skin tint applied above, so the outfit shows in its own
                // colours.
                imgHead->color = {1, 1, 1, 1};
                imgHead->node()->localScale = {PopupCostume::kBodySwatchScale, PopupCostume::kBodySwatchScale};
            }
            break;
        default: break;
    }
    // Comes last because the check was hidden above; with no popup it stays hidden.
    SetCheck(popup && popup->IsChosen(id, index));
}

void CostumeNode::SetCheck(bool bCheck) {
    if (objCheck) objCheck->SetActive(bCheck);
}

void CostumeNode::Selected() {
    if (!popupCostume) return;
    // Clearing every swatch first leaves one check at most, without having to know which swatch
    // had it.
    for (CostumeNode* swatch : popupCostume->swatches)
        if (swatch) swatch->SetCheck(false);
    SetCheck(true);
    popupCostume->Choose(costumeID, index);
}

}  // namespace qv
