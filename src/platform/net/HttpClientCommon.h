// What both builds' HTTP clients share: which addresses may be asked at all, what the log calls a request, and
// how an answer reaches the main thread.
#pragma once
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace qv::http {

/// `text` in lower case (ASCII).
std::string Lower(std::string_view text);
/// The host part of an http(s) address, without a port, lower case ("" when it has none).
std::string HostOf(std::string_view url);
/// Whether `url` may be asked: https anywhere, plain http to the loopback only; `why` says why not.
bool Allowed(std::string_view url, std::string& why);
/// What an error calls `request`: its `what`, or the method and the loggable address.
std::string Name(const HttpRequest& request);
/// Hands `response` to `done` on the main thread (the next frame) and ends the request's work there.
void Deliver(HttpClient::Done done, HttpResponse response);
/// When `request` may not be sent (Allowed), answers it with the reason through Deliver and returns true.
bool RefusedAddress(const HttpRequest& request, HttpClient::Done& done);

}  // namespace qv::http
