// The event loop: GTK's main loop on the thread that made the platform.

#include "gtk_platform.hpp"

namespace shell::gtk {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

void GtkPlatform::run(std::function<void()> ready) {
  running_ = true;
  quit_requested_ = false;
  post([ready = std::move(ready)] {
    mark_startup_step("ready");
    ready();
  });
  gtk_main();
  running_ = false;
}

void GtkPlatform::quit() {
  quit_requested_ = true;
  if (running_) gtk_main_quit();
}

void GtkPlatform::post(std::function<void()> task) {
  // g_idle_add_full is safe from any thread and always defers to the loop.
  g_idle_add_full(G_PRIORITY_DEFAULT, &run_task, new Task(std::move(task)), &free_task);
}

}  // namespace shell::gtk
