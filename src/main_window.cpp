#include "main_window.hpp"

#include "shell/host.hpp"
#include "window_labels.hpp"

namespace quillmark {

shell::HostWindowOptions main_window_options() {
  shell::HostWindowOptions options;
  options.label = kMainWindow;
  options.page = "index.html";
  options.title = "Quillmark";
  options.inner_size = {1280, 860};
  options.min_inner_size = shell::LogicalSize{360, 600};
  // The page itself receives HTML drag-and-drop events.
  options.drag_drop_handler = false;
  // The page's own background (--color-bg of its style sheet), so no light frame shows before
  // the dark page's first paint.
  options.background_color = main_page_background;
  return options;
}

shell::Result<shell::WindowId> create_main_window(shell::App& app) {
  return shell::host_create_window(app, main_window_options());
}

}  // namespace quillmark
