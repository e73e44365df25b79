/*
 * Routes a page's command by name to the function that does the work and sends the outcome back
 * through the request's reply. The small run_ adapters share one signature: they read the typed
 * argument, return early if that fails, and pass the calling window on, so that the command itself
 * can judge the caller. invoke_handler answers two names on the spot and gives the others to a
 * spawned task.
 */
#include "commands.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "failure_texts.hpp"
#include "focus_alert.hpp"
#include "focus_widget.hpp"
#include "session_vault.hpp"
#include "shell/command_args.hpp"
#include "shell/host.hpp"
#include "window_labels.hpp"

namespace quillmark {

namespace {

using shell::Json;
using shell::Result;

// The one place where a Result becomes a reply: the value resolves it, the error text rejects it.
void answer(const shell::CommandReply& reply, const Result<Json>& result) {
  if (result) {
    reply.resolve(result.value());
  } else {
    reply.reject(result.error());
  }
}

// Each command reads its arguments in the order of its parameters: the calling window (always
// there), then its JSON argument, then managed state.

Result<Json> run_read_session(shell::App& app, const shell::CommandRequest& req) {
  return read_session(app, req.window);
}

Result<Json> run_write_session(shell::App& app, const shell::CommandRequest& req) {
  auto value = shell::read_arg<std::string>(req, "value");
  if (!value) return value.failure();
  return write_session(app, req.window, *value);
}

Result<Json> run_delete_session(shell::App& app, const shell::CommandRequest& req) {
  return delete_session(app, req.window);
}

Result<Json> run_set_focus_widget(shell::App& app, const shell::CommandRequest& req) {
  auto active = shell::read_arg<bool>(req, "active");
  if (!active) return active.failure();
  return set_focus_widget(app, req.window, *active);
}

Result<Json> run_focus_widget_action(shell::App& app, const shell::CommandRequest& req) {
  auto action = shell::read_arg<std::string>(req, "action");
  if (!action) return action.failure();
  return focus_widget_action(app, req.window, *action);
}

Result<Json> run_schedule_focus(shell::App& app, const shell::CommandRequest& req) {
  auto deadline = shell::read_arg<std::optional<std::uint64_t>>(req, "deadline");
  // This tests whether the argument could be read, not whether a deadline was given. An empty
  // optional passes through to schedule_focus, where it cancels the pending alert.
  if (!deadline) return deadline.failure();
  // The same FocusAlert that main registers before the application is built, so successive calls
  // share one counter.
  auto& alert = shell::host_state<FocusAlert>(app);
  return schedule_focus(app, req.window, *deadline, alert);
}

using AsyncCommand = Result<Json> (*)(shell::App&, const shell::CommandRequest&);

// Leaves out schedule_focus and restart_app, which invoke_handler deals with before it looks here;
// a new asynchronous command needs an adapter and a line here.
AsyncCommand async_command(std::string_view name) {
  if (name == "read_session") return &run_read_session;
  if (name == "write_session") return &run_write_session;
  if (name == "delete_session") return &run_delete_session;
  if (name == "set_focus_widget") return &run_set_focus_widget;
  if (name == "focus_widget_action") return &run_focus_widget_action;
  return nullptr;
}

}  // namespace

bool invoke_handler(shell::App& app, shell::CommandRequest& request) {
  if (request.name == "schedule_focus") {
    answer(request.reply, run_schedule_focus(app, request));
    return true;
  }
  if (request.name == "restart_app") {
    // The window check sits here because restart_app has no function of its own to make it.
    if (request.window.label != kMainWindow) {
      request.reply.reject(texts::denied);
      return true;
    }
    shell::host_restart(app);  // never answered: the process is replaced
  }
  AsyncCommand command = async_command(request.name);
  // Returning false leaves the request unanswered, so the reply is still the shell's to give.
  if (!command) return false;
  // The task owns its copy of the request; the shell keeps its own.
  shell::host_spawn_async(app, [&app, command, req = request] { answer(req.reply, command(app, req)); });
  return true;
}

}  // namespace quillmark
