// The cloud save bundle: every record of one save as the store holds it, in one indented JSON object.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/CloudSaveFields.h"

namespace qv {

class SaveStore;

/// The records of a save, each text exactly as stored (empty where its key is absent; the intro mark
/// "1" when it is missing), for the cloud copy and for a file the player keeps or moves. The field
/// names and their order are the list the game shares with the cloud service (`cloud::kCloudSaveFields`).
/// The info center's records, the language and the records kept aside as unreadable are not part of it.
class CloudSaveData {
public:
    std::string strDate;  ///< the local date and time the bundle was built, "MM/dd/yyyy HH:mm"
    std::string strIntro;
    std::string strAudio;
    std::string strEvent;
    std::string strReview;
    std::string strStorage;
    std::string strUserInfo;
    std::string strTrophy;
    /// Per kiosk, kiosks 1 to 6 in order: the menu, shelves, recipe, upgrade and building records.
    std::vector<std::string> strKiosks;
    std::vector<std::string> strProduct;
    std::vector<std::string> strPurchase;
    std::vector<std::string> strUpgrade;
    std::vector<std::string> strCostume;

    /// The fields in the shared list's order, so the record serializer writes the bundle's layout.
    template <class V>
    void Reflect(V& v);

    /// The clock ticks of a bundle's date, "MM/dd/yyyy HH:mm" naming a real date and time; nullopt otherwise.
    static std::optional<std::int64_t> DateTicks(std::string_view text);
    /// The bundle of the save in `store` (what the game reads now, pending writes included), dated `nowTicks`.
    static CloudSaveData FromStore(SaveStore& store, std::int64_t nowTicks);
    /// The bundle as indented JSON; nullopt with the reason when a stored text is not UTF-8, which JSON
    /// cannot carry unchanged.
    std::optional<std::string> ToText(std::string& error) const;
    /// The bundle in `text`, checked completely before anything is stored: JSON, every field of the
    /// shared list once and no other, each of its type, a real date, one entry per kiosk alike in all
    /// five lists and no more kiosks than the market has, and every record readable by the reader of
    /// the record's owner without a fault (an empty text stands for an absent record). Nullopt with
    /// the reason otherwise. The product, upgrade and land tables must be loaded.
    static std::optional<CloudSaveData> Parse(std::string_view text, std::string& error);
    /// Stores every record of the bundle under its key, an empty text deleting the key (not committed:
    /// the caller's commit takes them all at once). A land change waiting for the next start belongs
    /// to the market being replaced and is dropped.
    void WriteTo(SaveStore& store) const;
};

namespace cloud_detail {

/// The member behind each name of the shared field list.
struct Member {
    std::string_view name;
    std::string CloudSaveData::*text = nullptr;
    std::vector<std::string> CloudSaveData::*list = nullptr;
};

inline constexpr std::array<Member, 13> kMembers{{
    {"strDate", &CloudSaveData::strDate},
    {"strIntro", &CloudSaveData::strIntro},
    {"strAudio", &CloudSaveData::strAudio},
    {"strEvent", &CloudSaveData::strEvent},
    {"strReview", &CloudSaveData::strReview},
    {"strStorage", &CloudSaveData::strStorage},
    {"strUserInfo", &CloudSaveData::strUserInfo},
    {"strTrophy", &CloudSaveData::strTrophy},
    {"strKiosks", nullptr, &CloudSaveData::strKiosks},
    {"strProduct", nullptr, &CloudSaveData::strProduct},
    {"strPurchase", nullptr, &CloudSaveData::strPurchase},
    {"strUpgrade", nullptr, &CloudSaveData::strUpgrade},
    {"strCostume", nullptr, &CloudSaveData::strCostume},
}};

constexpr const Member* Find(std::string_view name) {
    for (const Member& m : kMembers)
        if (m.name == name) return &m;
    return nullptr;
}

// Every shared field has a member of its kind, and every member a field: the two cannot drift apart.
constexpr bool MembersMatchFields() {
    if (kMembers.size() != cloud::kCloudSaveFields.size()) return false;
    for (const auto& field : cloud::kCloudSaveFields) {
        const Member* m = Find(field.name);
        if (!m || (field.kind == cloud::CloudSaveFieldKind::Text) != (m->text != nullptr)) return false;
    }
    return true;
}
static_assert(MembersMatchFields(), "CloudSaveData has a member for every field of the shared list, and no other");

}  // namespace cloud_detail

template <class V>
void CloudSaveData::Reflect(V& v) {
    for (const auto& field : cloud::kCloudSaveFields) {
        const cloud_detail::Member* m = cloud_detail::Find(field.name);
        // The shared names are literals, so their text ends where the view does.
        if (m->text) v(field.name.data(), this->*(m->text));
        else v(field.name.data(), this->*(m->list));
    }
}

}  // namespace qv
