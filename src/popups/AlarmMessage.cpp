// The alarm list.
#include "popups/AlarmMessage.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Image.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "popups/AlarmNode.h"
#include "presentation/LocalizedTemplate.h"

namespace qv {

// Keeps the stack of on-screen alarms: each one is built from a cached JSON template, placed below
// those already listed, and given a routine that waits and then has it slide away. Create must run
// before ShowMessage, which does nothing without that template. An alarm keeps its entry in
// alarmNodes until its slide-out has ended, and the number of entries decides where the next one
// goes.
AlarmMessage* AlarmMessage::Instance = nullptr;

namespace {
constexpr const char* kIconNames[AlarmMessage::kIconCount] = {"Notice", "Box", "Heart", "GiftNormal", "GiftSpecial"};
}

AlarmMessage* AlarmMessage::AttachTo(Node* parent) {
    Node* root = parent ? Template::Instantiate(kTemplate, parent) : nullptr;
    if (!root) {
        Log::Error("alarms: no alarm list (template Prefab/AlarmMessage or the UI canvas is missing)");
        return nullptr;
    }
    return root->AddComponent<AlarmMessage>();
}

void AlarmMessage::Create() {
    Instance = this;
    alarmNodes.clear();
    // The icons are data of the list's template: one image per icon type under "Icons".
    for (int i = 0; i < kIconCount; ++i) {
        std::string path = std::string("Icons/") + kIconNames[i];
        Image* img = Bind<Image>(node(), path);
        sprIcon[static_cast<std::size_t>(i)] = img ? img->sprite : nullptr;
    }
    prefAlarmNode = Resources::GetTemplate(kNodeTemplate);
    standardPosY = -20;
    float height = 0;
    if (prefAlarmNode) {
        auto size = prefAlarmNode->find("size");
        if (size != prefAlarmNode->end() && size->is_array() && size->size() == 2 && (*size)[1].is_number())
            height = (*size)[1].get<float>();
        else
            Log::Warn("alarms: Prefab/AlarmNode has no size; alarms will overlap");
    } else {
        Log::Error("alarms: template Prefab/AlarmNode is missing; no alarm will show");
    }
    sizeH = height + 2;
}

void AlarmMessage::ShowMessage(IconType iconType, const std::string& msg) {
    if (!prefAlarmNode) return;
    // With sizeH 62 and two alarms listed, the third lands at -20 - 62 * 2 = -144.
    float posY = standardPosY - sizeH * static_cast<float>(alarmNodes.size());
    Node* n = Template::FromJson(*prefAlarmNode, node());
    if (!n) return;
    LocalizeTexts(n);
    auto* alarm = n->AddComponent<AlarmNode>();
    alarm->Create();
    // A negative value becomes a huge index here, so the single size check below covers both ends
    // and falls back to no icon.
    auto idx = static_cast<std::size_t>(iconType);
    alarm->ShowMessage(idx < sprIcon.size() ? sprIcon[idx] : nullptr, msg, posY);
    alarmNodes.push_back(alarm);
    StartRoutine(AlarmLife(alarm));
}

Routine AlarmMessage::AlarmLife(AlarmNode* alarm) {
    co_await Wait(kShowTime);
    alarm->RemoveMessage([this, alarm] {
        // The alarm's node is already destroyed by now, so the pointer is only compared, not
        // followed. All alarms wait equally long, so those left are newer, sit below and can all
        // move up.
        std::erase(alarmNodes, alarm);
        for (AlarmNode* other : alarmNodes) other->MovePosition(sizeH);
    });
}

AlarmMessage::~AlarmMessage() {
    // A later list may have taken over Instance; its pointer must stay.
    if (Instance == this) Instance = nullptr;
}

}  // namespace qv
