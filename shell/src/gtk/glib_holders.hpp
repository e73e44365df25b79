// Owning holders for GLib, GObject and WebKit resources: a unique_ptr whose deleter is the
// library's own free function, so no path can leak or double-free one.
#pragma once

#include <memory>
#include <string>

#include <glib-object.h>

#include "holders.hpp"

namespace shell::gtk {

// One reference to a GObject (or a GObject-derived WebKit, GIO or libsecret object).
template <typename T>
using ObjectPtr = std::unique_ptr<T, FreeWith<g_object_unref>>;

// A GError taken from an out-parameter: `GError* raw = nullptr; call(&raw); ErrorPtr error(raw);`
using ErrorPtr = std::unique_ptr<GError, FreeWith<g_error_free>>;

// A string GLib allocated for the caller (g_free).
using StringPtr = std::unique_ptr<gchar, FreeWith<g_free>>;

// Any other type released by its own function: Held<GBytes, g_bytes_unref>.
template <typename T, auto Free>
using Held = std::unique_ptr<T, FreeWith<Free>>;

// A reference of the holder's own to an object that someone else owns (a signal's argument, a
// borrowed pointer), taken with the type's ref function: hold_ref<webkit_..._ref, webkit_..._unref>(p).
template <auto Ref, auto Free, typename T>
Held<T, Free> hold_ref(T* p) {
  return Held<T, Free>(p ? static_cast<T*>(Ref(p)) : nullptr);
}

// A GLib-allocated string copied out and freed; an empty string for null.
inline std::string take_string(gchar* text) {
  StringPtr held(text);
  return held ? std::string(held.get()) : std::string();
}

}  // namespace shell::gtk
