// Localization of the texts of an instantiated template.
#include "presentation/LocalizedTemplate.h"

#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "presentation/TextLocalization.h"

namespace qv {

void LocalizeTexts(Node* root) {
    if (!root) return;
    if (Text* text = root->text(); text && !root->GetComponent<TextLocalization>()) {
        auto* loc = root->AddComponent<TextLocalization>();
        loc->strKey = text->key;
        // OnEnable ran before the key was set; a hidden text is localized when it is shown.
        if (loc->isActiveAndEnabled()) loc->Localize();
    }
    for (const auto& child : root->children()) LocalizeTexts(child.get());
}

Node* InstantiateLocalized(std::string_view path, Node* parent) {
    Node* root = Template::Instantiate(path, parent);
    LocalizeTexts(root);
    return root;
}

}  // namespace qv
