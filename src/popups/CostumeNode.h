// One swatch of the costume editor's grid: a hair piece, a colour, a face, a skin tone or an outfit.
#pragma once
#include <cstdint>

#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Node;
class PopupCostume;
enum class CostumeID : std::int32_t;

class CostumeNode : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/Popup/CostumeNode";

    Image* imgHead = nullptr;
    Image* imgHairFront = nullptr;
    Image* imgHairBack = nullptr;
    Image* imgHairTail = nullptr;
    Image* imgBlank = nullptr;
    PopupCostume* popupCostume = nullptr;
    CostumeID costumeID{};
    std::int32_t index = 0;
    Node* objCheck = nullptr;
    Node* objLock = nullptr;

    /// Builds a swatch from its template under `parent`; null when the template is missing.
    static CostumeNode* AttachTo(Node* parent);
    /// Shows value `index` of page `id`, checked when the preview wears it.
    void SetPart(CostumeID id, std::int32_t _index, PopupCostume* popup);
    /// The tap: this swatch is the one chosen, and the preview wears it.
    void Selected();
    void SetCheck(bool bCheck);

private:
    void Bind();
};

}  // namespace qv
