// The HTTP client on libcurl: one background thread drives every transfer through a multi handle.
#include "platform/net/HttpClient.h"
#include "platform/net/HttpClientCommon.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/Log.h"
#include "platform/MainThread.h"

namespace qv {

namespace {

// Runs HTTP requests on one background thread and passes their answers to http::Deliver. Send
// wraps a request and its callback in a Transfer and queues it; the thread starts with the first
// request, takes over the queue and drives the transfers together through a curl multi handle. A
// Transfer must stay at the same address until curl is done with it, because curl holds pointers
// to it and its buffers. The mutex guards the queue, the stop flag and the CA text.
struct Transfer {
    HttpRequest request;
    HttpClient::Done done;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // The limit is 4194304 bytes: a body of exactly that size passes, one byte more is refused.
    // tooLarge lets Finish name this reason instead of curl's general write error.
    if (static_cast<long long>(t->response.body.size() + n) > HttpClient::kMaxAnswerBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    t->response.body.append(data, n);
    return n;
}

// Gets one header line per call: "Content-Type: text/html" is stored as content-type and
// text/html. Lines without a colon, such as the blank last one, are skipped but still return n,
// since another count would make curl abort the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear();  // a new answer (after a 100 Continue): only the last one's headers count
        return n;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ')) value.remove_suffix(1);
    t->response.headers.emplace_back(http::Lower(line.substr(0, colon)), std::string(value));
    return n;
}

class Worker {
public:
    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    void SetCa(std::string pem) {
        std::lock_guard lock(mutex_);
        caPem_ = std::move(pem);
    }

    void Add(std::unique_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex_);
            // Started under the lock: the new thread waits for the mutex in Run until the request
            // is queued, so its first pass already finds it.
            if (!thread_.joinable()) Start();
            incoming_.push_back(std::move(t));
        }
        // Ends the wait in curl_multi_poll; without it a new request could sit for up to a second.
        if (multi_) curl_multi_wakeup(multi_);
    }

    // Blocks until the worker thread has ended, and returns at once if none is running. stop_ is
    // reset afterwards, so a later Add can start a new thread on the same multi handle.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        // Joined without the mutex held, because Run needs it to see stop_.
        thread_.join();
        std::lock_guard lock(mutex_);
        stop_ = false;
        // Abandoned: their answers are never delivered, and they count as work no more.
        for (std::size_t i = 0; i < incoming_.size(); ++i) MainThread::EndWork();
        incoming_.clear();
    }

    ~Worker() { Stop(); }

private:
    Worker() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    void Start() {
        if (!multi_) multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }

    void Configure(Transfer& t) {
        CURL* e = t.easy;
        const HttpRequest& r = t.request;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is returned as the answer, with its status and headers, instead of being
        // followed.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(e, CURLOPT_PROXY, "");  // a login's loopback redirect must never go through a proxy
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        // Every coding the library unpacks (zstd among them: the cloud sends a save as its packed copy); the body
        // handed on is the unpacked one, and OnBody bounds that.
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(HttpClient::kMaxAnswerBytes));
        // At least 1, because 0 means no timeout to curl: 0.0004 seconds would be cut to 0. The
        // default 15 seconds give 15000, of which connecting may take 10000.
        const long timeoutMs = std::max(1L, static_cast<long>(r.timeoutSeconds * 1000));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10000L));
        {
            // Run has to have released the mutex before it calls Configure. curl copies the text,
            // so a later SetCa leaves this transfer's certificates intact.
            std::lock_guard lock(mutex_);
            if (!caPem_.empty()) {
                // The system's store and the deployment's CA, in one bundle (SetCaFile).
                curl_blob blob{caPem_.data(), caPem_.size(), CURL_BLOB_COPY};
                curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
            }
        }
        for (const auto& [name, value] : r.headers)
            t.headerList = curl_slist_append(t.headerList, (name + ": " + value).c_str());
        // curl would otherwise wait a second for a "100 Continue" before sending a body.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
        if (r.method == "GET") {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
            // curl keeps this pointer without copying the body, so the request must live until
            // Finish.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        }
    }

    void Finish(Transfer* t, CURLcode code) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK) {
            t->response.status = static_cast<int>(status);
        } else {
            // A status may have arrived before the failure; it is reset to 0 and the partial body
            // dropped, so a caller does not take a broken answer for a whole one.
            t->response.status = 0;
            t->response.body.clear();
            t->response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            std::string why = t->tooLarge ? "the answer is larger than the game takes"
                                          : (t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code));
            t->response.error = http::Name(t->request) + ": " + why;
        }
        // The easy handle has to leave the multi handle before its cleanup, and the header list is
        // freed after the handle that uses it.
        curl_multi_remove_handle(multi_, t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headerList);
        http::Deliver(std::move(t->done), std::move(t->response));
    }

    void Run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::deque<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                fresh.swap(incoming_);
            }
            for (auto& t : fresh) {
                t->easy = curl_easy_init();
                Configure(*t);
                curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t.get());
                curl_multi_add_handle(multi_, t->easy);
                active.push_back(std::move(t));
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Read before Finish, because removing the handle makes msg invalid. The Transfer
                // itself lives on until the erase below.
                CURLcode code = msg->data.result;
                Finish(t, code);
                std::erase_if(active, [t](const auto& p) { return p.get() == t; });
            }
            // Waits for socket activity, a curl timeout or a wakeup. A wakeup sent before the wait
            // begins ends it too, so a request queued in between is not delayed.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Balances the BeginWork from Send for transfers cut short; their done is dropped
        // uncalled.
        for (auto& t : active) {
            curl_multi_remove_handle(multi_, t->easy);
            curl_easy_cleanup(t->easy);
            curl_slist_free_all(t->headerList);
            MainThread::EndWork();
        }
    }

    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> incoming_;
    std::string caPem_;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    bool stop_ = false;
};

/// The text of curl's default CA bundle (the system's store), or "" when there is none to read.
std::string SystemBundle() {
    // SetCaFile can get here before the Worker exists, so curl is initialised here as well; curl
    // counts repeated calls.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* e = curl_easy_init();
    char* path = nullptr;
    if (e) curl_easy_getinfo(e, CURLINFO_CAINFO, &path);
    std::string file = path ? path : "";
    if (e) curl_easy_cleanup(e);
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    return text.str();
}

}  // namespace

bool HttpClient::SetCaFile(const std::string& path) {
    if (path.empty()) {
        Worker::Get().SetCa({});
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    std::string pem = text.str();
    if (!in || pem.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        Log::Warn("http: the CA file " + path + " cannot be read as PEM certificates; only the system's store is trusted");
        Worker::Get().SetCa({});
        return false;
    }
    // A bundle given in memory replaces curl's default one: the system's certificates go into it first.
    std::string bundle = SystemBundle();
    if (bundle.empty()) Log::Warn("http: the system's certificate store cannot be read; only " + path + " is trusted");
    // Without the line break, the last END line of the system's bundle and the first line of the
    // added file would run together.
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    Worker::Get().SetCa(bundle + pem);
    return true;
}

void HttpClient::Send(HttpRequest request, Done done) {
    // Counted before the request reaches the other thread, so the matching EndWork cannot come
    // first.
    MainThread::BeginWork();
    if (http::RefusedAddress(request, done)) return;
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    Worker::Get().Add(std::move(t));
}

void HttpClient::Shutdown() { Worker::Get().Stop(); }

}  // namespace qv
