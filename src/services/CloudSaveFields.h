// The fields of the cloud save bundle in the order the bundle writes them: the one list the game and the cloud service share.
#pragma once
#include <array>
#include <string_view>

namespace qv::cloud {

/// A bundle field holds either one stored record or one record per kiosk of the main scene, in kiosk order.
enum class CloudSaveFieldKind { Text, PerKiosk };

struct CloudSaveField {
    std::string_view name;
    CloudSaveFieldKind kind;
};

inline constexpr std::array<CloudSaveField, 13> kCloudSaveFields{{
    {"strDate", CloudSaveFieldKind::Text},
    {"strIntro", CloudSaveFieldKind::Text},
    {"strAudio", CloudSaveFieldKind::Text},
    {"strEvent", CloudSaveFieldKind::Text},
    {"strReview", CloudSaveFieldKind::Text},
    {"strStorage", CloudSaveFieldKind::Text},
    {"strUserInfo", CloudSaveFieldKind::Text},
    {"strTrophy", CloudSaveFieldKind::Text},
    {"strKiosks", CloudSaveFieldKind::PerKiosk},
    {"strProduct", CloudSaveFieldKind::PerKiosk},
    {"strPurchase", CloudSaveFieldKind::PerKiosk},
    {"strUpgrade", CloudSaveFieldKind::PerKiosk},
    {"strCostume", CloudSaveFieldKind::PerKiosk},
}};

/// "strDate" is the local time the bundle was built, written as "MM/dd/yyyy HH:mm".
inline constexpr std::string_view kCloudSaveDateField = "strDate";

}  // namespace qv::cloud
