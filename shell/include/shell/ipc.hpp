#pragma once

// One call from a page, as command handlers and plug-ins receive it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace shell {

using Json = nlohmann::json;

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

  void resolve(const Json& value) const { send(true, value.dump()); }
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
