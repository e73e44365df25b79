/*
 * Builds the application context in one pass: configuration, assets, package details, then the
 * access tables. build_app_context returns the first failure it meets, so a caller never gets a
 * half-filled context. The closure form lets main run the same work on another thread, carrying
 * the assets with it.
 */
#include "app_context.hpp"

#include <memory>
#include <utility>

#include "acl_tables.hpp"

namespace quillmark {

// The service origin is appended to connect-src and media-src only; scripts and frames do not gain
// it.
std::string content_security_policy(const std::string& service_origin) {
  const std::pair<const char*, std::string> directives[] = {
      {"default-src", "'self'"},
      {"script-src", "'self'"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' data: blob: https:"},
      {"font-src", "'self' data:"},
      // The shell's IPC origin is the loopback form a Windows backend uses; this backend needs none.
      {"connect-src", "'self' ipc: http://ipc.localhost " + service_origin},
      {"media-src", "'self' blob: " + service_origin},
      {"frame-src", "'self' about:"},
      {"object-src", "'none'"},
      {"base-uri", "'self'"},
  };
  std::string csp;
  for (const auto& [name, sources] : directives) {
    // The separator goes before each directive except the first, giving "default-src 'self';
    // script-src 'self'; ..." with no trailing semicolon.
    if (!csp.empty()) csp += "; ";
    csp += std::string(name) + " " + sources;
  }
  return csp;
}

shell::OrderedJson updater_settings() {
  shell::OrderedJson updater = shell::OrderedJson::object();
  updater["endpoints"] = shell::OrderedJson::array({QUILLMARK_UPDATE_FEED});
  updater["pubkey"] = QUILLMARK_UPDATE_PUBKEY;
  updater["requireSignedVersion"] = true;
  updater["windows"] = shell::OrderedJson::object();
  updater["windows"]["installMode"] = "passive";
  return updater;
}

shell::Result<shell::AppContext> build_app_context(shell::AssetParts assets) {
  shell::AppContext context;
  shell::AppConfig& config = context.config;
  config.product_name = kProductName;
  config.version = kVersion;
  config.identifier = kIdentifier;
  config.security.csp = content_security_policy(QUILLMARK_SERVICE_ORIGIN);
  config.security.capabilities = {"main", "focus"};
  auto dev_url = shell::parse_url(kDevUrl);
  if (!dev_url) return shell::fail("development address: " + dev_url.error());
  config.build.dev_url = std::move(*dev_url);
  config.build.frontend_dist = "../web-dist";
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  // The key must stay "updater" beside the plugin that main registers, which reads its settings
  // from this context.
  config.plugins["updater"] = updater_settings();

  context.assets = std::make_shared<shell::EmbeddedAssets>(std::move(assets));

  // Parsed apart from config.version, which keeps the plain string; both come from kVersion, so
  // they agree.
  auto version = shell::parse_version(kVersion);
  if (!version) return version.failure();
  context.package_info.name = kProductName;
  context.package_info.version = std::move(*version);
  context.package_info.authors = "";
  context.package_info.description = "Quillmark desktop app";
  context.package_info.package_name = "quillmark";

  // The permission manifests, then the access table that the build resolved from capabilities/.
  context.acl_manifests = shell::shell_manifests();
  auto app_manifest = app_permission_manifest();
  context.acl_manifests.emplace(app_manifest.name, std::move(app_manifest));
  context.resolved_acl = compiled_acl();
  // Checked last, once the table is in place, so a bad window pattern stops start-up instead of
  // surfacing at a later call.
  if (auto patterns = shell::validate_window_patterns(context.resolved_acl); !patterns) return patterns.failure();
  return context;
}

std::function<shell::Result<shell::AppContext>()> build_app_context_closure(shell::AssetParts assets) {
  // The lambda is mutable because it moves its captured assets out, so it is meant to be called
  // once; a second call would build from moved-from assets. std::function also requires the
  // capture to be copyable.
  return [assets = std::move(assets)]() mutable { return build_app_context(std::move(assets)); };
}

}  // namespace quillmark
