// The cloud save popup: the two copies, the upload with its version check, the restore and the restart.
#include "popups/PopupCloudSave.h"

#include "game/GameMain.h"
#include "game/GameTypes.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "platform/scene/Button.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "popups/LoadingIndicator.h"
#include "popups/PopupManager.h"
#include "popups/PopupMsgBox.h"
#include "presentation/TextLocalization.h"
#include "services/FirebaseManager.h"

namespace qv {

namespace {
/// The rows of a column: node name and the dump's member.
constexpr std::pair<const char*, const char*> kRowNames[] = {
    {"Land", "land"}, {"Gold", "gold"}, {"Gems", "gems"}, {"Reach", "reach"}, {"Played", "played"}};

std::string DateLine(std::int64_t ticks) { return "Date : " + Clock::Format(ticks); }

std::string Labelled(const char* key, const std::string& value) {
    return TextLocalization::Format("{0}: {1}", {TextLocalization::GetLocalText(key), value});
}

// Land indexes start at 0. One outside the table, or any land while there is no UserInfo, is
// written as a plain number counted from 1: index 7 becomes "8".
std::string LandName(std::int32_t land) {
    const UserInfo* user = UserInfo::Instance();
    if (user && land >= 0 && land < static_cast<std::int32_t>(user->aCAreaDatas.size()))
        return TextLocalization::GetLocalText(user->aCAreaDatas[static_cast<std::size_t>(land)].NAME_TAG);
    return std::to_string(land + 1);
}

// For example, 7505 seconds are 125 whole minutes, which make 2 hours and 5 minutes, passed on as
// "2" and "05". The hours stay a BigInt because the play time has no upper limit here; only the
// minutes left over, below 60, are narrowed to an int.
std::string PlayedText(const BigInt& seconds) {
    const BigInt minutes = seconds / 60;
    const BigInt hours = minutes / 60;
    const auto rest = static_cast<int>(bigint::ToInt64(minutes - hours * 60));
    std::string mm = std::to_string(rest);
    if (rest < 10) mm.insert(mm.begin(), '0');
    return TextLocalization::Format(TextLocalization::GetLocalText("UI_Played_Value"), {bigint::ToDecimal(hours), mm});
}

/// Every figure of the gems up to millions; a record may hold up to 2^64 - 1, which takes the unit letters gold is
/// shown with to fit its column.
std::string GemsText(std::uint64_t gems) {
    constexpr std::uint64_t kAllFigures = 10'000'000;
    // 9,999,999 gems are still written in full; 10,000,000 is the first amount with unit letters.
    return gems < kAllFigures ? TextLocalization::GetCommaText(gems) : TextLocalization::GetFormatText(BigInt(gems), 2);
}

// The names match those in kRowNames. Any name not tested here falls through to the played time,
// so a new row needs its own branch above the last line.
std::string RowText(const char* row, const PopupCloudSave::Progress& p) {
    const std::string name = row;
    if (name == "Land") return Labelled("UI_Land", LandName(p.land));
    if (name == "Gold") return Labelled("UI_Gold", TextLocalization::GetFormatText(p.gold, 2));
    if (name == "Gems") return Labelled("UI_Gem", GemsText(p.gems));
    if (name == "Reach") return Labelled("UI_Reach", LandName(p.reach));
    return Labelled("UI_Played", PlayedText(p.playedSeconds));
}

SaveStore& Store() { return UserInfo::Instance() ? UserInfo::Instance()->store() : SaveStore::Main(); }
}  // namespace

// Reads the figures out of a bundle's texts into local records, so showing or comparing a copy
// leaves the running game's UserInfo untouched. The local save and the cloud copy both pass
// through here, which makes their columns comparable.
PopupCloudSave::Progress PopupCloudSave::ProgressOf(const CloudSaveData& bundle) {
    Progress p;
    if (auto ticks = CloudSaveData::DateTicks(bundle.strDate)) p.date = DateLine(*ticks);
    UserInfo::SaveData user;
    ReadRecordText(bundle.strUserInfo, user, [](UserInfo::SaveData&, RecordFaults&) {});
    p.land = user.nCurrAreaIdx;
    p.reach = user.nReachAreaIdx;
    p.gold = user.ulGold;
    p.gems = user.ulGem;
    UserInfo::TrophySaveData trophies;
    ReadRecordText(bundle.strTrophy, trophies, [](UserInfo::TrophySaveData&, RecordFaults&) {});
    // Trophy IDs are one above their TrophyType value. The market trophy counts seconds of play,
    // so its counter serves as the save's play time.
    const auto market = static_cast<std::int32_t>(TrophyType::Market) + 1;
    for (const MyTrophy& t : trophies.CMyTrophy)
        if (t.nID == market) p.playedSeconds = t.ulValue;
    return p;
}

// The base comes first because it stores the manager that the message boxes use, and SetDataText
// comes last because it fills the columns bound here.
void PopupCloudSave::Create(PopupManager* popupManager) {
    PopupBase::Create(popupManager);
    Node* root = node();
    textServerData = Bind<Text>(root, "Window/Server/ServerData");
    textLocalData = Bind<Text>(root, "Window/Local/LocalData");
    localColumn_ = Bind<Node>(root, "Window/Local");
    serverColumn_ = Bind<Node>(root, "Window/Server");
    auto onClick = [root](const char* path, std::function<void()> fn) {
        if (Node* n = root->Find(path); n && n->button()) n->button()->onClick = std::move(fn);
    };
    onClick("Window/Upload", [this] { OnButtonUpload(); });
    onClick("Window/Download", [this] { OnButtonDownload(); });
    cloudSaveData = CloudSaveData();
    SetDataText();
}

// Leaves one of three states: no copy (cloud_ and cloudProblem_ both empty), a usable copy in
// cloud_, or an unusable one with cloud_ empty and the reason in cloudProblem_.
void PopupCloudSave::ReadCloudCopy() {
    cloud_.reset();
    cloudProblem_.clear();
    const FirebaseManager* cloud = FirebaseManager::Instance();
    if (!cloud || cloud->firebaseJson.empty()) return;
    cloud_ = CloudSaveData::Parse(cloud->firebaseJson, cloudProblem_);
    // The same count is demanded by SetSaveData; without this test the popup would offer a copy
    // that the restore then refuses.
    if (cloud_ && cloud_->strKiosks.size() != static_cast<std::size_t>(GameMain::kKioskCount)) {
        cloudProblem_ = "it lists " + std::to_string(cloud_->strKiosks.size()) + " kiosks, not " +
                        std::to_string(GameMain::kKioskCount);
        cloud_.reset();
    }
    if (!cloud_) Log::Warn("cloud: the cloud copy cannot be restored: " + cloudProblem_);
}

void PopupCloudSave::SetDataText() {
    const std::int64_t now = Clock::Get().NowTicks();
    if (textLocalData) textLocalData->SetText(DateLine(now));
    // The local figures take the same route through a bundle as an upload does, so the column
    // shows what would be sent.
    local_ = ProgressOf(CloudSaveData::FromStore(Store(), now));
    local_.date = DateLine(now);
    ShowColumn(localColumn_, &local_, true);

    ReadCloudCopy();
    const FirebaseManager* cloud = FirebaseManager::Instance();
    const bool present = cloud && !cloud->firebaseJson.empty();
    std::string serverLine = kNoData;
    if (present) {
        // The date is read from the copy even when the rest of it cannot be restored.
        Json copy = Json::parse(cloud->firebaseJson, nullptr, false);
        // Parsing runs without exceptions: broken text yields a value that is not an object, and
        // the date line then reads "Date : ?".
        auto date = copy.is_object() ? copy.find("strDate") : copy.end();
        auto ticks = date != copy.end() && date->is_string() ? CloudSaveData::DateTicks(date->get<std::string>()) : std::nullopt;
        serverLine = ticks ? DateLine(*ticks) : "Date : ?";
    }
    if (textServerData) textServerData->SetText(serverLine);
    Progress server;
    if (cloud_) server = ProgressOf(*cloud_);
    // With no copy at all the rows are hidden and no mark is shown; a copy that cannot be used
    // hides the rows too, but shows the unreadable mark.
    ShowColumn(serverColumn_, cloud_ ? &server : nullptr, !present || cloud_.has_value());
}

// A null `progress` hides the rows. The pointer is used only during the call, so callers may pass
// the address of a local.
void PopupCloudSave::ShowColumn(Node* column, const Progress* progress, bool readable) {
    if (!column) return;
    for (const auto& [row, member] : kRowNames) {
        Node* n = column->Find(row);
        if (!n || !n->text()) continue;
        n->SetActive(progress != nullptr);
        if (progress) n->text()->SetText(RowText(row, *progress));
    }
    if (Node* mark = column->Find("Unreadable")) mark->SetActive(!readable);
}

// An empty result means failure. The bundle stays in cloudSaveData because the upload's answer
// shows its figures afterwards.
std::string PopupCloudSave::GetSaveData() {
    cloudSaveData = CloudSaveData::FromStore(Store(), Clock::Get().NowTicks());
    std::string error;
    auto text = cloudSaveData.ToText(error);
    if (!text) {
        Log::Warn("cloud: this save cannot be written as a bundle: " + error);
        return {};
    }
    return *text;
}

// Without a manager no box opens and `onYes` never runs, so a question that cannot be asked counts
// as a no.
void PopupCloudSave::OpenMessage(const std::string& text, bool yesNo, std::function<void()> onYes) {
    if (PopupManager* mng = CPopupMng ? CPopupMng : PopupManager::Instance)
        mng->OpenMessageBox(text, yesNo ? MsgBoxType::YesNo : MsgBoxType::OK, std::move(onYes));
}

void PopupCloudSave::OnButtonUpload() {
    PlayButton();
    if (loading_ || restored_) return;
    // The box may outlive this popup. The weak token expires with alive_, so a late yes does not
    // reach a destroyed object.
    std::weak_ptr<int> alive = alive_;
    OpenMessage(TextLocalization::GetLocalText("Warning_Save_Upload"), true, [this, alive] {
        if (alive.lock()) Upload();
    });
}

void PopupCloudSave::Upload() {
    // Asked again because the state may have changed between the tap and the yes.
    if (loading_ || restored_) return;
    const std::string bundle = GetSaveData();
    if (bundle.empty()) {
        OpenMessage(TextLocalization::GetLocalText("Firebase_Error"));
        return;
    }
    loading_ = LoadingIndicator::Open();
    std::weak_ptr<int> alive = alive_;
    // The handler is static, a single slot shared by the whole program, and is set before the
    // request starts so that even an immediate answer finds it.
    FirebaseManager::ActionFirebaseSetData = [this, alive](bool ok) {
        if (!alive.lock()) return;
        // Closing comes first, as it also empties loading_; while that is set, ReadNewerCopy would
        // return at once and the popup would refuse to close.
        LoadingIndicator::Close(loading_);
        if (ok) {
            // The cloud now holds this device's copy as it was uploaded: both columns show it, under the date
            // line of this device.
            local_ = ProgressOf(cloudSaveData);
            // The date line already on screen replaces the bundle's own, so both columns end up
            // with the same line.
            local_.date = textLocalData ? textLocalData->text() : local_.date;
            ShowColumn(localColumn_, &local_, true);
            ReadCloudCopy();
            Progress server = cloud_ ? ProgressOf(*cloud_) : Progress{};
            ShowColumn(serverColumn_, cloud_ ? &server : nullptr, true);
            if (textServerData && textLocalData) textServerData->SetText(textLocalData->text());
            OpenMessage(TextLocalization::GetLocalText("Succ_Save_Upload"));
            return;
        }
        const FirebaseManager* cloud = FirebaseManager::Instance();
        // A conflict is a kind of failed upload, so it is told apart only here, before the general
        // error message.
        if (cloud && cloud->writeConflict) {
            // Another device uploaded after our read: offer its copy before anything is overwritten.
            OpenMessage(TextLocalization::GetLocalText("Cloud_Newer_Elsewhere"), true, [this, alive] {
                if (alive.lock()) ReadNewerCopy();
            });
            return;
        }
        OpenMessage(TextLocalization::GetLocalText("Firebase_Error"));
    };
    FirebaseManager::Instance()->SetServerData(bundle);
}

// Only fetches the other device's copy and redraws the columns. Nothing is uploaded or restored;
// the player then chooses again with the two buttons.
void PopupCloudSave::ReadNewerCopy() {
    if (loading_ || restored_) return;
    loading_ = LoadingIndicator::Open();
    std::weak_ptr<int> alive = alive_;
    FirebaseManager::ActionFirebaseGetData = [this, alive](bool ok) {
        if (!alive.lock()) return;
        LoadingIndicator::Close(loading_);
        if (!ok) {
            OpenMessage(kReadFailed);
            return;
        }
        SetDataText();
    };
    FirebaseManager::Instance()->GetServerData();
}

void PopupCloudSave::OnButtonDownload() {
    PlayButton();
    if (loading_ || restored_) return;
    const FirebaseManager* cloud = FirebaseManager::Instance();
    if (!cloud || cloud->firebaseJson.empty()) {
        OpenMessage(TextLocalization::GetLocalText("No_Server_Data"));
        return;
    }
    // Parsed afresh on each tap, so the decision rests on the text the manager holds now and not
    // on what was drawn earlier.
    ReadCloudCopy();
    if (!cloud_) {
        // Refused before anything on this device is touched.
        OpenMessage(TextLocalization::GetLocalText("Firebase_Error"));
        return;
    }
    std::weak_ptr<int> alive = alive_;
    OpenMessage(TextLocalization::GetLocalText("Warning_Save_Download"), true, [this, alive] {
        if (alive.lock()) ConfirmDownload();
    });
}

void PopupCloudSave::ConfirmDownload() {
    if (!cloud_) return;
    // A copy behind this device (less time played) is restored only when the player says so twice.
    const Progress server = ProgressOf(*cloud_);
    // Built anew, since the play time may have grown since the columns were drawn.
    const Progress here = ProgressOf(CloudSaveData::FromStore(Store(), Clock::Get().NowTicks()));
    // Only a strictly smaller time asks again: 3600 seconds in the cloud against 7200 here does,
    // while equal times restore at once.
    if (server.playedSeconds < here.playedSeconds) {
        std::weak_ptr<int> alive = alive_;
        OpenMessage(TextLocalization::GetLocalText("Cloud_Restore_Behind"), true, [this, alive] {
            if (alive.lock()) Restore();
        });
        return;
    }
    Restore();
}

void PopupCloudSave::Restore() {
    const FirebaseManager* cloud = FirebaseManager::Instance();
    // The order matters: restored_ is tested before SetSaveData, so a second yes writes nothing
    // and, by the next line, shows no error either.
    if (restored_ || !cloud || !SetSaveData(cloud->firebaseJson)) {
        if (!restored_) OpenMessage(TextLocalization::GetLocalText("Firebase_Error"));
        return;
    }
    PopupManager* mng = CPopupMng ? CPopupMng : PopupManager::Instance;
    // With no manager there is nowhere to show the message, so the restart follows directly.
    if (!mng) {
        Title::RestartMain();
        return;
    }
    // Opened only after SetSaveData, which clears the popup stack. The handler captures nothing,
    // so it works even when this popup is gone, and it does not restart while a Title is current.
    mng->OpenMessageBox(TextLocalization::GetLocalText("Succ_Save_Download") + "\n" + TextLocalization::GetLocalText("Restart_App"),
                        MsgBoxType::OK, [] {
                            if (!Title::Current()) Title::RestartMain();
                        });
    // Saving stays held until the restart: the back key restarts as the OK button does.
    if (!mng->CStoragePopup.empty())
        if (auto* box = dynamic_cast<PopupMsgBox*>(mng->CStoragePopup.back())) box->confirmOnBack = true;
}

// All checks come before the first write, so a result of false means the store was not changed.
bool PopupCloudSave::SetSaveData(const std::string& strJson) {
    std::string error;
    auto bundle = CloudSaveData::Parse(strJson, error);
    // A wrong count leaves `bundle` set and only fills `error`; that is why the refusal below
    // tests both.
    if (bundle && bundle->strKiosks.size() != static_cast<std::size_t>(GameMain::kKioskCount))
        error = "it lists " + std::to_string(bundle->strKiosks.size()) + " kiosks, not " + std::to_string(GameMain::kKioskCount);
    if (!bundle || !error.empty()) {
        Log::Warn("cloud: the cloud copy is not restored: " + error);
        return false;
    }
    SaveStore& store = Store();
    // Every record of the copy reaches the disk in one commit: a kill leaves the old save or the new one.
    bundle->WriteTo(store);
    store.Flush();
    // Follows the flush, so the reload begins when the store already holds the restored records.
    if (UserInfo* user = UserInfo::Instance()) user->BeginReload();
    // Set before the stack is cleared: ClearStack may leave this popup on screen, and from here on
    // its upload and download buttons do nothing more than play their sound.
    restored_ = true;
    if (PopupManager* mng = CPopupMng ? CPopupMng : PopupManager::Instance) mng->ClearStack();
    return true;
}

// Refuses while a request runs, so the popup is still there to take down the indicator and show
// the result.
bool PopupCloudSave::ClosePopup() {
    if (loading_) return false;
    return PopupBase::ClosePopup();
}

void PopupCloudSave::Describe(Json& popup) const {
    PopupBase::Describe(popup);
    auto column = [](const Node* c, const Text* date) {
        Json out = Json::object();
        out["date"] = date ? date->text() : "";
        for (const auto& [row, member] : kRowNames) {
            const Node* n = c ? c->Find(row) : nullptr;
            // A row that is hidden or absent is reported as null, which keeps it apart from a row
            // with an empty text.
            out[member] = n && n->activeInHierarchy() && n->text() ? Json(n->text()->text()) : Json();
        }
        return out;
    };
    popup["local"] = column(localColumn_, textLocalData);
    Json server = column(serverColumn_, textServerData);
    const FirebaseManager* cloud = FirebaseManager::Instance();
    server["present"] = cloud && !cloud->firebaseJson.empty();
    // Differs from `present` for a copy that exists but cannot be restored: present is then true
    // and readable false.
    server["readable"] = cloud_.has_value();
    popup["server"] = std::move(server);
    popup["restored"] = restored_;
    popup["loading"] = loading_ != nullptr;
}

}  // namespace qv
