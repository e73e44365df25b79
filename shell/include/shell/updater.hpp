#pragma once

// The self-updater: one check of the HTTPS update feed, the offered release held in the resource
// table, and its download, minisign check and installer start. After the installer has started the
// process ends with status 0.
//
// Operations on the wire:
//   "updater.check" {timeout?, headers?, proxy?, target?}
//       → null, or {rid, currentVersion, version, date, body, rawJson}
//   "updater.download_and_install" {rid, timeout?, headers?}
//       → does not answer on success (the process ends); a failure text otherwise

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app.hpp"
#include "shell/https_get.hpp"
#include "shell/minisign.hpp"
#include "shell/platform.hpp"
#include "shell/resources.hpp"
#include "shell/result.hpp"
#include "shell/semver.hpp"
#include "shell/update_feed.hpp"

namespace shell {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // feed addresses, asked in order; each must be HTTPS
  std::string pubkey;                  // Base64 of a minisign public-key file
  bool require_signed_version = false;
  std::string windows_install_mode = "passive";  // "passive", "basicUi" or "quiet"
  // Not part of the settings object: a PEM file to trust instead of the system's certificate store.
  // Tests set it for their local HTTPS server; a release build leaves it empty.
  std::string ca_bundle;
  // Not part of the settings object either: the name of the private installer folders, which a
  // later start finds and removes. The plug-in from the context names it after the identifier.
  std::string installer_prefix = "update";
};

// Removes the installer folders that an earlier run left (Platform::remove_private_folders): the
// user's own folders named `prefix`-XXXXXX, nothing else.
void remove_stale_installers(Platform& platform, const std::string& prefix);

// Reads the updater's settings object {"endpoints", "pubkey", "requireSignedVersion",
// "windows": {"installMode"}}. Unknown members are refused, so a setting that this updater does not
// honour (a downgrade or insecure-transport switch) cannot be set by mistake. The public key must
// decode.
Result<UpdaterSettings> parse_updater_settings(const nlohmann::json& object);
Result<UpdaterSettings> parse_updater_settings(const nlohmann::ordered_json& object);

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct UpdateCheckOptions {
  std::uint64_t timeout_ms = 0;  // 0: no limit of the caller's
  HeaderList headers;
  std::string proxy;
  std::optional<std::string> target;  // platform key instead of the running one
};

struct UpdateDownloadOptions {
  std::uint64_t timeout_ms = 0;
  HeaderList headers;
};

Result<UpdateCheckOptions> parse_check_options(const nlohmann::json& args);
Result<UpdateDownloadOptions> parse_download_options(const nlohmann::json& args);

// An offered release, held in the resource table between the check and the install.
struct PendingUpdate {
  ReleaseOffer offer;
  std::string current_version;
};

// How an installer is started on each kind of platform.
enum class InstallerKind { executable, nsis, msi };

struct InstallerCommand {
  std::string program;
  std::vector<std::string> args;
};

// executable (Linux): the package itself with "--passive" and the program's arguments.
// nsis: the package with the install mode's flag, "/UPDATE" and "/ARGS" with the program's arguments.
// msi: msiexec installing the package in the install mode, relaunching the program afterwards.
InstallerCommand installer_command(InstallerKind kind, const std::string& package_path,
                                   const std::string& install_mode, const std::vector<std::string>& program_args);

class Updater {
 public:
  Updater(UpdaterSettings settings, std::string current_version);

  // Asks the feed. Null when it offers nothing newer; otherwise the handle the page holds, whose
  // offer is stored in `resources` under its "rid".
  Result<nlohmann::json> check(ResourceTable& resources, const UpdateCheckOptions& options) const;

  // Downloads the package, checks its signature and starts the installer, then ends the process
  // through the platform with status 0. Returns only on a failure; nothing is started then.
  Result<void> download_and_install(const PendingUpdate& update, Platform& platform,
                                    const UpdateDownloadOptions& options);

  // The signature check alone: key, algorithm, package, trusted comment and, when required, the
  // signed version against the announced one.
  Result<void> verify_package(const PendingUpdate& update, std::string_view package) const;

  const UpdaterSettings& settings() const { return settings_; }

 private:
  // A request with the updater's agent and trust anchors; the caller sets the rest.
  HttpsRequest base_request() const;
  Result<void> start_installer(std::string_view package, Platform& platform) const;

  UpdaterSettings settings_;
  std::string current_text_;
  std::optional<Version> current_;
  std::optional<MinisignPublicKey> key_;
  std::atomic<bool> installing_{false};  // one install at a time, whichever worker runs it
};

// Packages larger than this are refused while downloading.
inline constexpr std::size_t kUpdatePackageMax = std::size_t{512} * 1024 * 1024;

// The plug-in "updater" with these settings.
Plugin updater_plugin(UpdaterSettings settings, std::string current_version);

// The plug-in "updater" reading its settings from the application context when it is initialised:
// the plug-in settings under "updater" and the configured version. `ca_bundle` as in UpdaterSettings.
Plugin updater_plugin_from_context(std::string ca_bundle = {});

}  // namespace shell
