// Temporary: the GTK backend lands in the next change.
#include <cstdio>
#include <cstdlib>

#include "shell/gtk.hpp"

namespace shell::gtk {

std::unique_ptr<Platform> make_platform(GtkPlatformOptions) {
  std::fprintf(stderr, "the GTK backend is not built yet\n");
  std::exit(101);
}

}  // namespace shell::gtk
