#include "host_identity.hpp"

#include "window_labels.hpp"

namespace quillmark {

shell::ShellIdentity host_identity(const shell::AppConfig& config, bool development) {
  shell::ShellIdentity identity;
  identity.scheme = kAssetScheme;
  identity.own_origins = {{shell::asset_origin(identity)}};
  if (development && config.build.dev_url) identity.own_origins.origins.push_back(config.build.dev_url->origin());
  identity.bridge_name = kBridgeName;
  identity.env_prefix = kEnvPrefix;
  // The focus widget has no use for a microphone; the driver works on the web application.
  identity.microphone_window = kMainWindow;
  identity.automation_window = kMainWindow;
  identity.preferred_languages = {kInterfaceLanguage};
  return identity;
}

}  // namespace quillmark
