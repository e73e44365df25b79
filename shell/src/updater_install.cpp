// The updater's install side: the installer's command line, the package written through the
// platform as a private program file, and the download that ends the process once the installer
// runs; the next start removes what an earlier one left.

#include "shell/updater.hpp"

#include <filesystem>

namespace shell {
namespace {

// Clears the flag when the attempt ends, also when the process-exit call unwinds in a test.
struct InstallingGuard {
  std::atomic<bool>& flag;
  ~InstallingGuard() { flag.store(false); }
};

}  // namespace

void remove_stale_installers(Platform& platform, const std::string& prefix) {
  if (!prefix.empty()) platform.remove_private_folders(prefix);
}

InstallerCommand installer_command(InstallerKind kind, const std::string& package_path,
                                   const std::string& install_mode, const std::vector<std::string>& program_args) {
  InstallerCommand command;
  switch (kind) {
    case InstallerKind::executable:
      command.program = package_path;
      command.args.push_back("--passive");
      command.args.insert(command.args.end(), program_args.begin(), program_args.end());
      break;
    case InstallerKind::nsis:
      command.program = package_path;
      if (install_mode == "passive") command.args = {"/P", "/R"};
      if (install_mode == "quiet") command.args = {"/S", "/R"};
      command.args.push_back("/UPDATE");
      command.args.push_back("/ARGS");
      command.args.insert(command.args.end(), program_args.begin(), program_args.end());
      break;
    case InstallerKind::msi:
      command.program = "msiexec.exe";
      command.args = {"/i", package_path};
      command.args.push_back(install_mode == "quiet" ? "/quiet" : install_mode == "basicUi" ? "/qb+" : "/passive");
      command.args.push_back("/promptrestart");
      command.args.push_back("AUTOLAUNCHAPP=True");
      break;
  }
  return command;
}

Result<void> Updater::start_installer(std::string_view package, Platform& platform) const {
  auto path = platform.write_private_executable(settings_.installer_prefix, package);
  if (!path) return path.failure();
  auto command = installer_command(InstallerKind::executable, *path, settings_.windows_install_mode,
                                   platform.process_args());
  if (auto started = platform.spawn_detached(command.program, command.args); !started) {
    // Nothing will run it: leave no installer behind.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(*path).parent_path(), ignored);
    return fail("Could not start the installer: " + started.error());
  }
  return {};
}

Result<void> Updater::download_and_install(const PendingUpdate& update, Platform& platform,
                                           const UpdateDownloadOptions& options) {
  if (installing_.exchange(true)) return fail("An update is already being installed");
  InstallingGuard guard{installing_};

  const std::string& url = update.offer.platform.url;
  if (!is_https_url(url)) return fail("Refused a package address that is not HTTPS");
  HttpsRequest request = base_request();
  request.url = url;
  request.timeout_ms = options.timeout_ms;
  request.max_body = kUpdatePackageMax;
  request.headers = options.headers;
  request.headers.emplace_back("Accept", "application/octet-stream");
  auto response = https_get(request);
  if (!response) return fail("Could not download the update: " + response.error());
  if (response->status < 200 || response->status > 299)
    return fail("Could not download the update: status " + std::to_string(response->status));

  if (auto verified = verify_package(update, response->body); !verified)
    return fail("Update refused: " + verified.error());
  if (auto started = start_installer(response->body, platform); !started) return started;
  platform.exit_process(0);
  return {};  // not reached: exit_process does not return
}

}  // namespace shell
