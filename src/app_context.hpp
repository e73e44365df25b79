#pragma once

// The application context, assembled once per process from constants of the program.

#include <functional>
#include <string>

#include "shell/assets.hpp"
#include "shell/context.hpp"
#include "shell/result.hpp"

namespace quillmark {

inline constexpr const char* kProductName = "Quillmark";
inline constexpr const char* kVersion = "1.0.11";
// The product's web domain reversed, then "desktop".
inline constexpr const char* kIdentifier = "app.quillmark.www.desktop";
inline constexpr const char* kDevUrl = "http://127.0.0.1:5173/";

// The content security policy of every page, with the service origin admitted for fetches,
// the event stream and media.
std::string content_security_policy(const std::string& service_origin);

// The self-updater's settings object: endpoints, pubkey, requireSignedVersion, windows.
shell::OrderedJson updater_settings();

// Fails only when a constant does not parse.
shell::Result<shell::AppContext> build_app_context(shell::AssetParts assets);

// The context thread's job: owns the moved-in asset part and builds the context from it.
std::function<shell::Result<shell::AppContext>()> build_app_context_closure(shell::AssetParts assets);

}  // namespace quillmark
