/*
 * Makes one blocking GET with libcurl and hands back the status and body, or a text saying what
 * failed. https_get has is_https_url check the scheme first, then builds the header list, sets the
 * options and waits in curl_easy_perform while write_body gathers the answer in a Sink on its
 * stack. Handle and headers sit in owning holders, so every early return releases them.
 */
#include "shell/https_get.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "curl_holders.hpp"

namespace shell {
namespace {

// The result of the one setup run is kept: after a failure is_https_url refuses every address for
// the life of the process.
bool global_init() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

struct Sink {
  std::string body;
  std::size_t max = 0;
  bool overflow = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t n = size * count;
  // A body of exactly max bytes passes. With max 10 and 8 bytes held, a chunk of 3 makes 11, so
  // none of that chunk is kept.
  if (sink->body.size() + n > sink->max) {
    sink->overflow = true;
    return 0;  // makes libcurl stop with a write error
  }
  sink->body.append(data, n);
  return n;
}

// A line break inside a name or value would start a further header line of its own.
bool has_line_break(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool is_https_url(const std::string& url) {
  if (!global_init()) return false;
  curl::UrlPtr handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* raw = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_SCHEME, &raw, 0) != CURLUE_OK) return false;
  curl::TextPtr scheme(raw);
  return std::string(scheme.get()) == "https";
}

Result<HttpsResponse> https_get(const HttpsRequest& request) {
  if (!is_https_url(request.url)) return fail("Refused a non-HTTPS address");
  curl::EasyPtr easy(curl_easy_init());
  if (!easy) return fail("Could not start the request");
  CURL* h = easy.get();

  curl::HeaderListPtr headers;
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || has_line_break(name) || has_line_break(value) || name.find(':') != std::string::npos)
      return fail("Invalid request header");
    std::string line = name + ": " + value;
    curl_slist* next = curl_slist_append(headers.get(), line.c_str());
    if (!next) return fail("Out of memory");
    // Append returns the head of the list, which is the old pointer once the list has an entry.
    // Letting go of it first keeps reset from freeing nodes that next still uses; if append fails,
    // the holder still owns the old list.
    headers.release();
    headers.reset(next);
  }

  Sink sink;
  sink.max = request.max_body;
  // The settings that keep the exchange on verified HTTPS must hold, or nothing is sent.
  bool secured = curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
                 curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
                 curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
                 curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                 curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                 (request.ca_bundle.empty() ||
                  curl_easy_setopt(h, CURLOPT_CAINFO, request.ca_bundle.c_str()) == CURLE_OK);
  if (!secured) return fail("Could not secure the request");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  if (!request.proxy.empty()) curl_easy_setopt(h, CURLOPT_PROXY, request.proxy.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for name look-ups
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  if (request.timeout_ms > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout_ms));
  // Without a limit of the caller's, a transfer that stays under 1 byte/s for a minute ends.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  // Ends a transfer whose size is announced as too large; write_body covers answers that announce
  // none.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body));
  if (!request.user_agent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str());
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  CURLcode code = curl_easy_perform(h);
  // Tested before the general case, because a stop by write_body reaches here as a plain write
  // error.
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) return fail("Answer too large");
  if (code == CURLE_OPERATION_TIMEDOUT) return fail("Request timed out");
  if (code != CURLE_OK) return fail(std::string("Request failed: ") + curl_easy_strerror(code));

  HttpsResponse response;
  // The status is passed on unjudged: a 404 with its page is a successful result here.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(sink.body);
  return response;
}

}  // namespace shell
