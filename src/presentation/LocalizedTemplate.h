// Templates whose texts follow the language: a text's "key" names its localized text.
#pragma once
#include <string_view>

namespace qv {

class Node;

/// Puts every text under `root` under localization: keyed texts get their localized text, and all
/// of them the language's font (Korean needs its own face). Texts already localized are left alone.
void LocalizeTexts(Node* root);
/// Template::Instantiate followed by LocalizeTexts; null when the template is missing (logged).
Node* InstantiateLocalized(std::string_view path, Node* parent);

}  // namespace qv
