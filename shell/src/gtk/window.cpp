// GTK windows: creation with every HostWindowOptions field, lookup, closing, state and dragging.

#include "glib_holders.hpp"
#include "gtk_platform.hpp"

namespace shell::gtk {
namespace {

struct WindowSignalData {
  GtkPlatform* platform;
  WindowId id;
};

void apply_functions(GtkWidget* widget, const HostWindowOptions& o) {
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  if (!gdk_window) return;
  int functions = GDK_FUNC_ALL;
  // GDK_FUNC_ALL with bits set means "all but these".
  if (!o.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (!o.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  if (!o.resizable) functions |= GDK_FUNC_RESIZE;
  if (!o.closable) functions |= GDK_FUNC_CLOSE;
  if (functions != GDK_FUNC_ALL) gdk_window_set_functions(gdk_window, static_cast<GdkWMFunction>(functions));
}

}  // namespace

Result<WindowId> GtkPlatform::create_window(const HostWindowOptions& o) {
  if (find_window(o.label)) return fail("a window with the label " + o.label + " already exists");
  auto host = std::make_unique<GtkHostWindow>();
  host->id = next_id_++;
  host->label = o.label;
  host->options = o;

  mark_startup_step("window");
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  host->window = window;
  gtk_window_set_title(window, o.title.c_str());
  gtk_window_set_default_size(window, static_cast<int>(o.inner_size.width), static_cast<int>(o.inner_size.height));
  if (o.min_inner_size) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(o.min_inner_size->width);
    hints.min_height = static_cast<int>(o.min_inner_size->height);
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(window, o.resizable);
  gtk_window_set_deletable(window, o.closable);
  gtk_window_set_decorated(window, o.decorations);
  // Without decorations GTK 3 draws no client-side frame, so no shadow either; with them the window
  // manager draws its own, which an option cannot take away.
  if (o.always_on_top) gtk_window_set_keep_above(window, TRUE);
  if (o.skip_taskbar) {
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
  }
  if (o.visible_on_all_workspaces) gtk_window_stick(window);
  if (o.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(widget);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(widget, visual);
    gtk_widget_set_app_paintable(widget, TRUE);
  } else if (GdkRGBA colour; o.background_color && gdk_rgba_parse(&colour, o.background_color->c_str())) {
    // The window's own background too, for the frames before the webview first draws.
    ObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
    const std::string rule = "window { background-color: " + take_string(gdk_rgba_to_string(&colour)) + "; }";
    if (gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr)) {
      gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css.get()),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
  }
  if (!o.focused) {
    // Opens without taking the keyboard focus from whatever has it; it accepts focus again once
    // shown, so a click on it still works.
    gtk_window_set_focus_on_map(window, FALSE);
    gtk_window_set_accept_focus(window, FALSE);
  }
  if (o.position) gtk_window_move(window, static_cast<int>(o.position->x), static_cast<int>(o.position->y));

  host->webview = create_webview(*host);
  mark_startup_step("webview");
  // The inner size is the webview's; its own minimum must not hold the window larger (a 64-pixel
  // high widget).
  gtk_widget_set_size_request(GTK_WIDGET(host->webview), 1, 1);
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(host->webview));

  auto* data = new WindowSignalData{this, host->id};
  g_signal_connect_data(
      widget, "destroy",
      G_CALLBACK(+[](GtkWidget*, gpointer d) {
        auto* s = static_cast<WindowSignalData*>(d);
        s->platform->on_window_destroyed(s->id);
      }),
      data, [](gpointer d, GClosure*) { delete static_cast<WindowSignalData*>(d); }, GConnectFlags(0));
  g_signal_connect(widget, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer d) {
                     auto* s = static_cast<WindowSignalData*>(d);
                     if (auto* host = s->platform->window_by_id(s->id)) apply_functions(w, host->options);
                   }),
                   data);
  // Focus changes of the toplevel only: the keyboard focus moving between widgets inside it is not
  // one. Returning FALSE lets GTK's own handling run.
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer d) -> gboolean {
                     auto* s = static_cast<WindowSignalData*>(d);
                     s->platform->on_window_focus(s->id, true);
                     return FALSE;
                   }),
                   data);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer d) -> gboolean {
                     auto* s = static_cast<WindowSignalData*>(d);
                     s->platform->on_window_focus(s->id, false);
                     return FALSE;
                   }),
                   data);
  if (!o.focused) {
    g_signal_connect(widget, "map-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) -> gboolean {
                       // The timeout holds its own reference: the window may close before it fires.
                       g_timeout_add_full(G_PRIORITY_DEFAULT, 500, [](gpointer win) -> gboolean {
                         gtk_window_set_accept_focus(GTK_WINDOW(win), TRUE);
                         return G_SOURCE_REMOVE;
                       }, g_object_ref(w), g_object_unref);
                       return FALSE;
                     }),
                     nullptr);
  }

  WindowId id = host->id;
  windows_.emplace(id, std::move(host));
  GtkHostWindow& created = *windows_.at(id);
  // The load starts before the window is shown. A webview mapped before its first load began
  // starts navigating about half a second late in one launch in four (a bare WebKitGTK window
  // does the same): the first draw then races the launch of the web process.
  webkit_web_view_load_uri(created.webview, page_address(o.page).c_str());
  mark_startup_step("load");
  if (o.visible) gtk_widget_show_all(widget);
  else gtk_widget_show(GTK_WIDGET(created.webview));
  if (o.focused && o.visible) gtk_widget_grab_focus(GTK_WIDGET(created.webview));
  mark_startup_step("shown");
  return id;
}

void GtkPlatform::on_window_destroyed(WindowId id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (it->second->probe_timer) g_source_remove(it->second->probe_timer);
  windows_.erase(it);
  // The last window closed: the event loop ends.
  if (windows_.empty() && running_) gtk_main_quit();
}

void GtkPlatform::on_window_focus(WindowId id, bool focused) {
  auto* w = window_by_id(id);
  // A window on its way out has no page left to tell.
  if (!w || w->has_focus == focused || gtk_widget_in_destruction(GTK_WIDGET(w->window))) return;
  w->has_focus = focused;
  if (focus_handler_) focus_handler_(id, focused);
}

std::optional<WindowId> GtkPlatform::find_window(const std::string& label) {
  for (auto& [id, window] : windows_)
    if (window->label == label) return id;
  return std::nullopt;
}

std::optional<std::string> GtkPlatform::window_label(WindowId id) {
  if (auto* w = window_by_id(id)) return w->label;
  return std::nullopt;
}

std::string GtkPlatform::window_url(WindowId id) {
  auto* w = window_by_id(id);
  if (!w || !w->webview) return {};
  const char* uri = webkit_web_view_get_uri(w->webview);
  return uri ? uri : "";
}

Result<void> GtkPlatform::close_window(WindowId id) {
  auto* w = window_by_id(id);
  if (!w) return fail("no such window");
  gtk_widget_destroy(GTK_WIDGET(w->window));
  return {};
}

Result<bool> GtkPlatform::window_is_minimized(WindowId id) {
  auto* w = window_by_id(id);
  if (!w) return fail("no such window");
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(w->window));
  if (!gdk_window) return false;
  return (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

Result<void> GtkPlatform::window_unminimize(WindowId id) {
  auto* w = window_by_id(id);
  if (!w) return fail("no such window");
  gtk_window_deiconify(w->window);
  // The window manager reports the restore later: until then the window still reads as
  // minimized, and a focus request right after this one must not skip it.
  w->restoring = true;
  return {};
}

Result<void> GtkPlatform::window_show(WindowId id) {
  auto* w = window_by_id(id);
  if (!w) return fail("no such window");
  gtk_widget_show_all(GTK_WIDGET(w->window));
  return {};
}

Result<void> GtkPlatform::window_set_focus(WindowId id) {
  auto* w = window_by_id(id);
  if (!w) return fail("no such window");
  auto minimized = window_is_minimized(id);
  const bool restored = w->restoring || (minimized && !*minimized);
  w->restoring = false;
  // Only a visible, restored window that is not already in front is brought forward.
  if (gtk_widget_get_visible(GTK_WIDGET(w->window)) && restored && !gtk_window_is_active(w->window))
    gtk_window_present(w->window);
  return {};
}

Result<void> GtkPlatform::window_start_dragging(WindowId id) {
  auto* w = window_by_id(id);
  if (!w) return fail("no such window");
  if (!w->last_press) return fail("no pointer press to drag with");
  const ButtonPress& p = *w->last_press;
  gtk_window_begin_move_drag(w->window, static_cast<gint>(p.button), p.x_root, p.y_root, p.time);
  return {};
}

}  // namespace shell::gtk
