#pragma once

// The link opener: "opener.open_url" opens an address in the system browser when the calling
// window's scope allows it, and a page script hands new-window links to it. No address ever opens
// a second webview.

#include <string>

#include "shell/app.hpp"
#include "shell/builder.hpp"
#include "shell/ipc.hpp"
#include "shell/url.hpp"

namespace shell {

std::string not_allowed_to_open(const std::string& address);  // "Not allowed to open url " + address
std::string could_not_open(const std::string& address);       // "Could not open url " + address

// One scope value's "url" pattern against a parsed address. "scheme://authority[path]": the scheme
// compares exactly, the authority glob matches "host[:port]" of the address (never its user
// name or password), the path glob what follows the authority (any, when the pattern has none).
// The host "localhost" in a pattern stands for the loopback host however it is written.
bool url_matches_pattern(const std::string& pattern, const Url& url);

// Allowed by at least one allow value and by no deny value. An address that does not parse, or
// that holds a NUL or another control character, is never allowed.
bool url_in_scope(const CommandScopes& scopes, const std::string& address);

// The schemes that the link rule hands to the opener: http, https, mailto and tel.
bool is_opener_scheme(const std::string& address);

// The plug-in: its page script and the "opener.open_url" operation ({url}).
Plugin opener_plugin();

// A webview asked for a new window: it never gets one. An address of the link rule's schemes goes
// to the opener if the calling window's grants allow it (the same gate and scope as a page call);
// anything else is dropped. Returns whether the address was opened.
bool open_new_window_request(App& app, const CapabilityGate& gate, const CallingWindow& window,
                             const std::string& page_url, const std::string& address);

}  // namespace shell
