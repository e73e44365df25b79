// Monitors: GDK's geometry and work area (logical pixels) in physical pixels.

#include "gtk_platform.hpp"

#include <cmath>

namespace shell::gtk {
namespace {

// Negative sizes become 0 before the cast, since as unsigned values they would wrap to huge ones.
// At scale 2, a 1920x1080 rectangle at (1920, 0) becomes 3840x2160 at (3840, 0).
PhysicalRect physical(const GdkRectangle& r, int scale) {
  return PhysicalRect{r.x * scale, r.y * scale, static_cast<std::uint32_t>(std::max(0, r.width * scale)),
                      static_cast<std::uint32_t>(std::max(0, r.height * scale))};
}

MonitorInfo info_of(GdkMonitor* monitor) {
  GdkRectangle geometry{};
  GdkRectangle workarea{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &workarea);
  // A scale below 1 would collapse both rectangles to nothing, so 1 is the least used.
  int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  return MonitorInfo{physical(geometry, scale), physical(workarea, scale), static_cast<double>(scale)};
}

}  // namespace

// Fails only for an unknown id. An empty value means the window exists but has no GDK window yet,
// as before it is realized, or that GDK names no monitor for it.
Result<std::optional<MonitorInfo>> GtkPlatform::monitor_of_window(WindowId id) {
  auto* window = window_by_id(id);
  if (!window) return fail("no such window");
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window->window));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window->window));
  if (!display || !gdk_window) return std::optional<MonitorInfo>{};
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdk_window);
  if (!monitor) return std::optional<MonitorInfo>{};
  return std::optional<MonitorInfo>(info_of(monitor));
}

// Having no display or no monitor is an empty value, not a failure.
Result<std::optional<MonitorInfo>> GtkPlatform::primary_monitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::optional<MonitorInfo>{};
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // X servers without a configured primary output report none; the first monitor stands in.
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::optional<MonitorInfo>{};
  return std::optional<MonitorInfo>(info_of(monitor));
}

}  // namespace shell::gtk
