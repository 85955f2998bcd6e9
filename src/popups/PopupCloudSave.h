// The cloud save popup: this device's copy and the cloud's side by side (date, land, gold, gems, the
// furthest land, the time played), the upload and the restore.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/BigInt.h"
#include "popups/PopupBase.h"
#include "services/CloudSaveData.h"

namespace qv {

class Text;

class PopupCloudSave : public PopupBase {
public:
    /// The cloud line without a cloud copy, and the failed reads' message: shown as they are.
    static constexpr const char* kNoData = "NO DATA";
    static constexpr const char* kReadFailed = "FIREBASE_ERROR";

    /// What a copy shows of its progress, read from its records.
    struct Progress {
        std::string date;   ///< "Date : MM/dd/yyyy HH:mm"
        std::int32_t land = 0;
        std::int32_t reach = 0;
        BigInt gold;
        std::uint64_t gems = 0;
        BigInt playedSeconds;  ///< the market-time trophy's counter: seconds played over the save's life
    };

    Text* textServerData = nullptr;  ///< "Window/Server/ServerData"
    Text* textLocalData = nullptr;   ///< "Window/Local/LocalData"
    CloudSaveData cloudSaveData;     ///< the bundle being built

    /// The progress a bundle's records show (the records' own readers, their new-record values where unreadable).
    static Progress ProgressOf(const CloudSaveData& bundle);

    void Create(PopupManager* popupManager) override;
    /// The two date lines and both columns: the local copy as of now, the cloud copy as last read.
    void SetDataText();
    void OnButtonUpload();
    void OnButtonDownload();
    /// The bundle of the save as it stands, as indented JSON ("" when it cannot be written, logged).
    std::string GetSaveData();
    /// Restores `strJson`: checked whole first (the bundle's layout, six kiosks, every record readable), and
    /// only then written in one commit, after which the running market saves nothing until the restart. False
    /// (nothing touched) when the bundle is refused.
    bool SetSaveData(const std::string& strJson);
    /// Refused while a request of the popup runs.
    bool ClosePopup() override;
    /// `local` and `server` (each `date`, `land`, `gold`, `gems`, `reach`, `played` as shown; `server` also
    /// `present` and `readable`), `restored` and `loading`, after the common members.
    void Describe(Json& popup) const override;

private:
    void ShowColumn(Node* column, const Progress* progress, bool readable);
    /// The cloud copy as last read, parsed; refreshes `cloud_` and `cloudProblem_`.
    void ReadCloudCopy();
    void Upload();
    void ReadNewerCopy();
    void ConfirmDownload();
    void Restore();
    void OpenMessage(const std::string& text, bool yesNo = false, std::function<void()> onYes = {});

    Node* loading_ = nullptr;
    Node* localColumn_ = nullptr;
    Node* serverColumn_ = nullptr;
    std::optional<CloudSaveData> cloud_;
    std::string cloudProblem_;
    Progress local_;
    bool restored_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace qv
