#pragma once

// One call from a page, as command handlers and plug-ins receive it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace shell {

using Json = nlohmann::json;

// The JSON text of a value. Text that is not valid UTF-8 (a system message in a legacy locale, a
// name from the file system) is written with U+FFFD instead of throwing, so a reply always goes out.
inline std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Page messages larger or nested deeper than this are refused before anything is copied: copying,
// serialising and destroying a JSON value recurse once per level, on the event-loop thread.
inline constexpr std::size_t kMaxMessageBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxMessageDepth = 64;

// The deepest nesting of arrays and objects in a JSON text, counted without parsing it.
std::size_t json_nesting_depth(std::string_view text);

// One page message {id, cmd, args}, as the pipeline reads it. `args` is as the page sent it (absent
// and null become an empty object); its shape is checked after the capability check.
struct PageMessage {
  std::string cmd;
  Json args = Json::object();
};

// "Message too large", "Message nested too deeply" or "Invalid message" for what cannot be a call.
Result<PageMessage> parse_page_message(std::string_view body);

// The calling window: the host adds it to every call; the page never sends it.
struct CallingWindow {
  WindowId id = 0;
  std::string label;
};

// The scope values of the grants that allowed this call (for example the link opener's allowed
// addresses), as the capability check kept them.
struct CommandScopes {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

// A reply that can be used once; later uses are ignored. Thread-safe.
class CommandReply {
 public:
  using Sink = std::function<void(bool ok, std::string payload)>;

  explicit CommandReply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(const Json& value) const { send(true, json_text(value)); }
  void reject(const std::string& text) const { send(false, text); }
  bool used() const { return state_->used.load(); }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    Sink sink;
    std::atomic<bool> used{false};
  };
  void send(bool ok, std::string payload) const {
    if (state_->used.exchange(true)) return;
    state_->sink(ok, std::move(payload));
  }
  std::shared_ptr<State> state_;
};

struct CommandRequest {
  std::string name;
  CallingWindow window;
  Json args = Json::object();
  CommandReply reply;
  CommandScopes scopes;
};

}  // namespace shell
