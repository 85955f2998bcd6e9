// The progress indicator of an account or cloud request: a dim that takes every touch and a turning ring,
// over every popup, while the request runs.
#pragma once
#include <string>

namespace qv {

class Node;

class LoadingIndicator {
public:
    static constexpr const char* kTemplate = "Prefab/Loading";
    static constexpr const char* kParent = "Popup/Canvas";
    /// Seconds the ring takes for a turn, in real time: it turns while a login holds the game still.
    static constexpr float kSpinTime = 1.2f;

    /// A new indicator from `templatePath` as the last child of the popup canvas; null (logged once) when
    /// there is no canvas or no template.
    static Node* Open(const std::string& templatePath = kTemplate);
    /// Destroys the indicator (if any) and empties the reference.
    static void Close(Node*& indicator);
};

}  // namespace qv
