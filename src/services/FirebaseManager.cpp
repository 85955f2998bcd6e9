// The cloud service's sign-in and the player's node.
#include "services/FirebaseManager.h"

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/net/HttpClient.h"
#include "services/DeploymentSettings.h"
#include "services/FacebookManager.h"

namespace qv {

// Signs the player in at the cloud service, then reads and writes the player's node there over
// asynchronous requests. Login exchanges the social login's access token for a session token,
// which the node requests send, so it has to succeed first. GetServerData keeps the node's text
// and version, and SetServerData sends that version back so that an upload based on an outdated
// copy is refused. Results reach the callers through the static listeners.
std::function<void(bool)> FirebaseManager::ActionFirebaseLogin;
std::function<void(bool)> FirebaseManager::ActionFirebaseGetData;
std::function<void(bool)> FirebaseManager::ActionFirebaseSetData;

namespace {
/// What the log says of a failed request: its status or why it got none, never a header or a body.
std::string Failure(const HttpResponse& res) {
    // Status 0 means that no HTTP answer arrived, so only the transport's own error can explain
    // the failure.
    if (res.status == 0) return res.error;
    std::string why = "answered " + std::to_string(res.status);
    Json body = Json::parse(res.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        why += ": " + body["error"].get<std::string>().substr(0, 200);
    return why;
}

/// The version of an ETag ("\"12\"" → "12").
std::string Version(std::string etag) {
    // A weak tag such as W/"12" loses its prefix first, then the quotes, and becomes 12. The bare
    // form is what is stored; SetServerData puts the quotes back.
    if (etag.rfind("W/", 0) == 0) etag.erase(0, 2);
    if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"') etag = etag.substr(1, etag.size() - 2);
    return etag;
}
}  // namespace

void FirebaseManager::Init() {
    const auto& cloud = DeploymentSettings::Get().cloud;
    if (cloud.serviceUrl.empty())
        Log::Warn("Could not resolve all Firebase dependencies: the cloud service is not configured (cloud.serviceUrl)");
    if (!cloud.caFile.empty()) HttpClient::SetCaFile(cloud.caFile);
}

// The listener is copied and cleared before the call, so it may register a new one while it runs;
// clearing afterwards would wipe that out. The sign-in listener stays registered, the read and
// write listeners serve once.
void FirebaseManager::Deliver(std::function<void(bool)>& listener, bool result, bool clear) {
    auto fn = listener;
    if (clear) listener = {};
    if (fn) fn(result);
}

std::string FirebaseManager::NodeUrl() const {
    // The node is keyed by the social profile's id, not by the account id from the sign-in. The
    // conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function.
    const std::string& id = FacebookManager::Instance() ? FacebookManager::Instance()->profileID : std::string();
    return DeploymentSettings::Get().cloud.serviceUrl + "/users/" + HttpClient::Escape(id) + ".json";
}

void FirebaseManager::Login() {
    FacebookManager* login = FacebookManager::Instance();
    const auto& cloud = DeploymentSettings::Get().cloud;
    HttpRequest request;
    request.method = "POST";
    request.url = cloud.serviceUrl + "/v1/signin";
    request.timeoutSeconds = cloud.requestTimeoutSeconds;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = Json{{"accessToken", login ? login->AccessToken() : std::string()}}.dump();
    ++pending_;
    // The callback may run after the manager is gone, so it checks this weak pointer before it
    // touches a member.
    std::weak_ptr<int> alive = alive_;
    HttpClient::Send(std::move(request), [this, alive](HttpResponse res) {
        if (!alive.lock()) return;
        --pending_;
        // Any status but 200 leaves a null value, from which the lookups below return empty texts,
        // so a refused request and an incomplete answer end in the same check.
        Json body = res.status == 200 ? Json::parse(res.body, nullptr, false) : Json();
        auto text = [&body](const char* key) {
            auto it = body.is_object() ? body.find(key) : body.end();
            return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        // The three texts fill the struct by position. The user id may be empty; the token and the
        // account id may not.
        Auth signedIn{text("token"), text("accountId"), text("userId")};
        if (signedIn.token.empty() || signedIn.accountId.empty()) {
            Log::Warn("cloud: the sign-in failed: " + (res.status == 200 ? std::string("no session in the answer") : Failure(res)));
            Deliver(ActionFirebaseLogin, false, false);
            return;
        }
        // Stored before the listener is told, so that it can start a node request at once.
        auth = std::move(signedIn);
        firebaseID = auth.accountId;
        Deliver(ActionFirebaseLogin, true, false);
    });
}

void FirebaseManager::GetServerData() {
    HttpRequest request;
    request.url = NodeUrl();
    request.timeoutSeconds = DeploymentSettings::Get().cloud.requestTimeoutSeconds;
    request.headers = {{"Authorization", "Bearer " + auth.token}, {"Accept", "application/json"}};
    ++pending_;
    std::weak_ptr<int> alive = alive_;
    HttpClient::Send(std::move(request), [this, alive](HttpResponse res) {
        if (!alive.lock()) return;
        --pending_;
        // A failed read leaves the copy and version of the last successful one in place.
        if (res.status != 200) {
            Log::Warn("cloud: the read of the player's copy failed: " + Failure(res));
            Deliver(ActionFirebaseGetData, false, true);
            return;
        }
        // "null": the node holds no copy yet.
        Json value = Json::parse(res.body, nullptr, false);
        // Only a JSON null counts as an empty node. Text that does not parse is not null and is
        // kept as received.
        firebaseJson = value.is_null() ? std::string() : res.body;
        firebaseVersion = Version(res.Header("etag"));
        // Without an ETag, an empty node gets version "0", while an existing copy keeps an empty
        // version.
        if (firebaseVersion.empty()) firebaseVersion = firebaseJson.empty() ? "0" : "";
        Deliver(ActionFirebaseGetData, true, true);
    });
}

void FirebaseManager::SetServerData(const std::string& strJson) {
    HttpRequest request;
    request.method = "PUT";
    request.url = NodeUrl();
    request.timeoutSeconds = DeploymentSettings::Get().cloud.requestTimeoutSeconds;
    request.headers = {{"Authorization", "Bearer " + auth.token}, {"Content-Type", "application/json"},
                       {"Accept", "application/json"}};
    // With version 12 this sends If-Match "12"; with an empty version the upload carries no
    // condition.
    if (!firebaseVersion.empty()) request.headers.emplace_back("If-Match", "\"" + firebaseVersion + "\"");
    request.body = strJson;
    // Reset for each upload, so the flag tells a refused version apart from other failures of this
    // attempt.
    writeConflict = false;
    ++pending_;
    std::weak_ptr<int> alive = alive_;
    // The text is captured by value because it becomes the known copy once the upload succeeds,
    // after this method has returned.
    HttpClient::Send(std::move(request), [this, alive, strJson](HttpResponse res) {
        if (!alive.lock()) return;
        --pending_;
        if (res.status == 412) {
            // Another device uploaded after our read: nothing was written.
            writeConflict = true;
            Log::Warn("cloud: the upload was refused: the cloud holds a newer copy than the one read");
            Deliver(ActionFirebaseSetData, false, true);
            return;
        }
        if (res.status != 200) {
            Log::Warn("cloud: the upload failed: " + Failure(res));
            Deliver(ActionFirebaseSetData, false, true);
            return;
        }
        // The cloud now holds this copy, under its new version.
        firebaseJson = strJson;
        // The next upload must name the version this one created; repeating the old number would
        // be answered with 412.
        firebaseVersion = Version(res.Header("etag"));
        Deliver(ActionFirebaseSetData, true, true);
    });
}

}  // namespace qv
