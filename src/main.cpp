// The process entry: assembles the application on the shell, builds the application context on a
// thread of its own, and hands the main thread to the event loop.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app_context.hpp"
#include "commands.hpp"
#include "embedded_assets.hpp"
#include "focus_alert_state.hpp"
#include "host_identity.hpp"
#include "main_window.hpp"
#include "page_watch.hpp"
#include "shell/acl.hpp"
#include "shell/builder.hpp"
#include "shell/gtk.hpp"
#include "shell/notification.hpp"
#include "shell/opener.hpp"
#include "shell/thread.hpp"
#include "shell/updater.hpp"

namespace {

constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;

#ifdef QUILLMARK_DEV
constexpr bool kDevelopment = true;
#else
constexpr bool kDevelopment = false;
#endif

[[noreturn]] void fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::exit(101);
}

shell::Result<void> setup(shell::App& app) {
  quillmark::watch_page_processes(app);
  auto window = quillmark::create_main_window(app);
  if (!window) return window.failure();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  shell::gtk::mark_startup_step("main");
  shell::AppBuilder builder;
  shell::host_manage_state(builder, quillmark::FocusAlert{});

  // Link opener (with its page script), desktop notifications, self-updater, in this order.
  builder.plugin(shell::opener_plugin());
  builder.plugin(shell::notification_plugin());
  // The updater reads its settings from the application context when the application is built.
  builder.plugin(shell::updater_plugin_from_context(QUILLMARK_UPDATE_CA_BUNDLE));

  builder.setup(&setup);
  builder.invoke_handler(&quillmark::invoke_handler);

  auto context_thread = shell::host_spawn_thread("gen-context", kContextStackSize,
                                                 quillmark::build_app_context_closure(quillmark::embedded_assets()));
  if (!context_thread) fatal("unable to create thread with 8MiB stack: " + context_thread.error());
  auto joined = context_thread->join();
  if (!joined) fatal("failed to create the generated context: " + joined.error());
  if (!*joined) fatal("failed to create the generated context: " + joined->error());
  shell::AppContext context = std::move(joined->value());
  shell::gtk::mark_startup_step("context");

  // The scheme, the own origins (the development server's too, in development builds), the
  // bridge's name and the windows' roles, once, for the platform, the dispatcher and the gate.
  const shell::ShellIdentity identity = quillmark::host_identity(context.config, kDevelopment);
  builder.identity(identity);

  shell::gtk::GtkPlatformOptions options;
  if (kDevelopment) {
    options.dev_url = context.config.build.dev_url->text;
    options.developer_tools = true;
  }
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  options.app_version = context.config.version;

  // Every call passes the compiled access table before any handler; only the program's own pages
  // count as local.
  const auto gate =
      shell::acl_gate(std::make_shared<const shell::ResolvedAcl>(context.resolved_acl), identity.own_origins);
  builder.capability_gate(gate);

  auto platform = shell::gtk::make_platform(std::move(options));
  if (!platform) fatal("Could not start Quillmark: cannot open the display");
  auto app = shell::host_build(std::move(builder), std::move(context), std::move(platform));
  if (!app) fatal("Could not start Quillmark: " + app.error());
  shell::gtk::mark_startup_step("built");

  // New-window requests never open a webview; the link rule's addresses go to the opener under
  // the calling window's grants.
  shell::App& running = **app;
  shell::gtk::set_new_window_handler(
      running.platform(), [&running, gate](shell::WindowId window, const std::string& page_url, const std::string& url) {
        if (auto label = running.platform().window_label(window))
          shell::open_new_window_request(running, gate, {window, *label}, page_url, url);
      });

  shell::host_run(**app, [](shell::App&, shell::RunEvent) {});
  // The process ends here; the application is not torn down first, so no worker still waiting on
  // the finished event loop can hold the exit up.
  (void)app->release();
  return 0;
}
