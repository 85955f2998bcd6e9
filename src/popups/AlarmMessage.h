// The alarm list: notices with an icon that slide in at the top left, stack downwards, stay ten
// seconds and slide out, the rest moving up a slot.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class AlarmNode;
class Node;
struct Sprite;

class AlarmMessage : public Behaviour {
public:
    enum class IconType : std::int32_t { Notice = 0, Box = 1, Heart = 2, GiftNormal = 3, GiftSpecial = 4 };
    static constexpr int kIconCount = 5;

    /// The list's own template (where it sits, and the icons by name under "Icons").
    static constexpr const char* kTemplate = "Prefab/AlarmMessage";
    static constexpr const char* kNodeTemplate = "Prefab/AlarmNode";
    /// Seconds an alarm stays before it slides out.
    static constexpr float kShowTime = 10.0f;

    static AlarmMessage* Instance;

    std::array<Sprite*, kIconCount> sprIcon{};
    const nlohmann::ordered_json* prefAlarmNode = nullptr;
    std::vector<AlarmNode*> alarmNodes;  ///< oldest first
    float standardPosY = -20;
    float sizeH = 0;

    /// Builds the list from its template under `parent` (the UI canvas); null if it is missing.
    static AlarmMessage* AttachTo(Node* parent);

    void Create();
    void ShowMessage(IconType iconType, const std::string& msg);
    void ShowMessage(const std::string& msg) { ShowMessage(IconType::Notice, msg); }

    ~AlarmMessage() override;

private:
    Routine AlarmLife(AlarmNode* alarm);
};

}  // namespace qv
