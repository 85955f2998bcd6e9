// The HTTP client in the page: the browser's fetch carries each request (quorvandell.js), and its answer
// comes back through qv_http_done as a task of the page's own, which posts it for the next frame. The
// browser keeps its own certificate store and its own connection limits; addresses are held to the same
// rule as on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <map>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientCommon.h"

extern "C" {
void qv_http_send(int id, const char* method, const char* url, const char* headers, const char* body, int bodyLength,
                  int timeoutMs, int maxBytes);
void qv_http_abort_all();
}

namespace qv {

namespace {

struct InFlight {
    HttpRequest request;
    HttpClient::Done done;
};

std::map<int, InFlight>& Requests() {
    static std::map<int, InFlight> requests;
    return requests;
}

int g_lastId = 0;

}  // namespace

bool HttpClient::SetCaFile(const std::string& path) {
    if (path.empty()) return true;
    Log::Warn("http: the page trusts the browser's certificate store only; the CA file " + path + " is not used");
    return false;
}

void HttpClient::Send(HttpRequest request, Done done) {
    MainThread::BeginWork();
    if (http::RefusedAddress(request, done)) return;
    Json headers = Json::array();
    for (const auto& [name, value] : request.headers) headers.push_back({name, value});
    const std::string headerText = headers.dump(-1, ' ', false, Json::error_handler_t::replace);
    const int timeoutMs = static_cast<int>(std::clamp(request.timeoutSeconds * 1000, 1.0, 2.0e9));
    const int id = ++g_lastId;
    InFlight& r = Requests()[id] = InFlight{std::move(request), std::move(done)};
    qv_http_send(id, r.request.method.c_str(), r.request.url.c_str(), headerText.c_str(), r.request.body.data(),
                 static_cast<int>(r.request.body.size()), timeoutMs, static_cast<int>(kMaxAnswerBytes));
}

void HttpClient::Shutdown() {
    qv_http_abort_all();
    // Abandoned: their answers are never delivered, and they count as work no more.
    for (std::size_t i = 0; i < Requests().size(); ++i) MainThread::EndWork();
    Requests().clear();
}

}  // namespace qv

extern "C" {

/// The end of request `id`: an HTTP answer (`status` > 0, headers as JSON [[name, value], ...] with lower-case
/// names) or none (`status` 0, `error` says why for the log).
EMSCRIPTEN_KEEPALIVE void qv_http_done(int id, int status, int timedOut, const char* error, const char* headers,
                                       const char* body, int bodyLength) {
    auto& requests = qv::Requests();
    auto it = requests.find(id);
    if (it == requests.end()) return;  // abandoned by a shutdown
    qv::InFlight r = std::move(it->second);
    requests.erase(it);
    qv::HttpResponse response;
    if (status > 0) {
        response.status = status;
        if (body && bodyLength > 0) response.body.assign(body, static_cast<std::size_t>(bodyLength));
        qv::Json rows = qv::Json::parse(headers ? headers : "[]", nullptr, false);
        if (rows.is_array())
            for (const auto& row : rows)
                if (row.is_array() && row.size() == 2 && row[0].is_string() && row[1].is_string())
                    response.headers.emplace_back(qv::http::Lower(row[0].get<std::string>()), row[1].get<std::string>());
    } else {
        response.timedOut = timedOut != 0;
        response.error = qv::http::Name(r.request) + ": " + (error && *error ? error : "no answer");
    }
    qv::http::Deliver(std::move(r.done), std::move(response));
}

}  // extern "C"
