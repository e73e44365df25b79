/*
 * Offers three notification operations to pages. The two permission operations answer yes at once,
 * without asking the platform; notify checks its arguments on the calling thread, then shows the
 * notification from a blocking task that sends the reply.
 */
#include "shell/notification.hpp"

#include <string>

namespace shell {

namespace {

void is_permission_granted(App&, CommandRequest request) { request.reply.resolve(true); }

void request_permission(App&, CommandRequest request) { request.reply.resolve("granted"); }

void notify(App& app, CommandRequest request) {
  // Arguments may sit inside "options" or at the top level; an "options" that is not an object is
  // ignored.
  const Json& args = request.args.contains("options") && request.args["options"].is_object()
                         ? request.args["options"]
                         : request.args;
  const auto title = args.find("title");
  if (title == args.end() || !title->is_string()) {
    request.reply.reject("invalid args `title` for command `notify`: expected a string");
    return;
  }
  const auto body = args.find("body");
  // A missing or null body is allowed and becomes empty text.
  if (body != args.end() && !body->is_null() && !body->is_string()) {
    request.reply.reject("invalid args `body` for command `notify`: expected a string");
    return;
  }
  // Copied out because args points into request, which is gone when the task runs.
  std::string title_text = title->get<std::string>();
  std::string body_text = body != args.end() && body->is_string() ? body->get<std::string>() : std::string();
  // The notification service is a D-Bus round trip; keep it off the event loop.
  app.spawn_blocking([&app, reply = request.reply, title_text = std::move(title_text),
                      body_text = std::move(body_text)] {
    // The task holds app by reference, so app must outlive it.
    auto shown = app.platform().notify(title_text, body_text);
    if (shown) reply.resolve(nullptr);
    else reply.reject(shown.error());
  });
}

}  // namespace

Plugin notification_plugin() {
  Plugin plugin;
  plugin.name = "notification";
  plugin.operations.emplace("notification.is_permission_granted", &is_permission_granted);
  plugin.operations.emplace("notification.request_permission", &request_permission);
  plugin.operations.emplace("notification.notify", &notify);
  return plugin;
}

}  // namespace shell
