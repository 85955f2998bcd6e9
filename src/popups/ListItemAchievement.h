// One row of the achievements screen: a trophy's title and its five steps, each lit with its date once unlocked.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/Json.h"
#include "platform/scene/Behaviour.h"

namespace qv {

class Image;
class Text;

class ListItemAchievement : public Behaviour {
public:
    static constexpr const char* kTemplate = "Prefab/ListItemAchievement";
    static constexpr int kSteps = 5;

    Text* txtTitle = nullptr;                ///< "Title"
    std::array<Image*, kSteps> imgStep{};    ///< "Step1/Icon" … "Step5/Icon"
    std::array<Text*, kSteps> txtDate{};     ///< "Step1/Date" …
    std::int32_t nID = 0;
    std::array<std::string, kSteps> ids;     ///< the steps' identifiers ("" for a step this build cannot report)
    std::array<std::string, kSteps> dates;   ///< "MM/dd/yyyy" of unlocked steps, "" for locked ones

    /// Builds a row from its template under `parent`, bound; null if the template is missing.
    static ListItemAchievement* AttachTo(Node* parent);
    void Create(std::int32_t trophyId, const std::string& titleKey, const std::array<std::string, kSteps>& stepIds);
    /// Step `step` (0 to 4) unlocked on `unlockedAt` (UTC "YYYY-MM-DDTHH:MM:SSZ"); an empty text locks it.
    void SetStep(int step, const std::string& unlockedAt);
    int Unlocked() const;
    Json Describe() const;

    /// "12/25/2026" of "2026-12-25T09:30:00Z"; "" for a text that is not such a date.
    static std::string DateText(const std::string& unlockedAt);
};

}  // namespace qv
