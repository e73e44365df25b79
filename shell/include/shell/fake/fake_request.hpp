#pragma once

// A command request whose reply is recorded, for driving handlers in unit tests.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "shell/fake/fake_platform.hpp"
#include "shell/ipc.hpp"

namespace shell::fake {

// What the handler answered; written once by whichever thread replies.
class RecordedReply {
 public:
  void record(bool ok, std::string payload) {
    std::lock_guard lock(mutex_);
    ok_ = ok;
    payload_ = std::move(payload);
    context_ = current_context();
    cv_.notify_all();
  }
  bool answered() const {
    std::lock_guard lock(mutex_);
    return ok_.has_value();
  }
  // Blocks until the reply came (for handlers that answer from another thread).
  void wait() const {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return ok_.has_value(); });
  }
  bool ok() const {
    std::lock_guard lock(mutex_);
    return ok_.value_or(false);
  }
  // The JSON text of the value, or the failure text.
  std::string payload() const {
    std::lock_guard lock(mutex_);
    return payload_;
  }
  // Json of the value (only after a successful reply).
  Json value() const { return Json::parse(payload()); }
  // The thread context that replied ("test", "loop", "async", "blocking").
  std::string context() const {
    std::lock_guard lock(mutex_);
    return context_;
  }
  // "ok <json>", "err <text>" or "unanswered": one string that a table can compare.
  std::string summary() const {
    std::lock_guard lock(mutex_);
    if (!ok_) return "unanswered";
    return (*ok_ ? "ok " : "err ") + payload_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  std::optional<bool> ok_;
  std::string payload_;
  std::string context_;
};

struct RecordedCall {
  CommandRequest request;
  std::shared_ptr<RecordedReply> reply;
};

inline RecordedCall make_call(std::string name, CallingWindow window, Json args = Json::object()) {
  auto reply = std::make_shared<RecordedReply>();
  CommandRequest request{std::move(name), std::move(window), std::move(args),
                         CommandReply([reply](bool ok, std::string payload) { reply->record(ok, std::move(payload)); }),
                         {}};
  return {std::move(request), reply};
}

}  // namespace shell::fake
