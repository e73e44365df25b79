#include "shell/updater.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "shell/context.hpp"
#include "shell/https_get.hpp"

namespace shell {
namespace {

using nlohmann::json;

template <typename J>
Result<UpdaterSettings> parse_settings(const J& object) {
  if (!object.is_object()) return fail("Updater settings are not an object");
  UpdaterSettings settings;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    const auto& value = it.value();
    if (key == "endpoints") {
      if (!value.is_array() || value.empty()) return fail("Updater \"endpoints\" must be a list of addresses");
      for (const auto& e : value) {
        if (!e.is_string()) return fail("Updater \"endpoints\" must be a list of addresses");
        settings.endpoints.push_back(e.template get<std::string>());
      }
    } else if (key == "pubkey") {
      if (!value.is_string()) return fail("Updater \"pubkey\" must be text");
      settings.pubkey = value.template get<std::string>();
    } else if (key == "requireSignedVersion") {
      if (!value.is_boolean()) return fail("Updater \"requireSignedVersion\" must be true or false");
      settings.require_signed_version = value.template get<bool>();
    } else if (key == "windows") {
      if (!value.is_object()) return fail("Updater \"windows\" must be an object");
      for (auto w = value.begin(); w != value.end(); ++w) {
        if (w.key() != "installMode") return fail("Unknown updater setting \"windows." + w.key() + "\"");
        const auto& mode = w.value();
        if (!mode.is_string()) return fail("Updater \"installMode\" must be text");
        auto text = mode.template get<std::string>();
        if (text != "passive" && text != "basicUi" && text != "quiet")
          return fail("Unknown updater install mode \"" + text + "\"");
        settings.windows_install_mode = text;
      }
    } else {
      return fail("Unknown updater setting \"" + key + "\"");
    }
  }
  if (settings.endpoints.empty()) return fail("Updater settings have no \"endpoints\"");
  if (auto key = decode_minisign_public_key(settings.pubkey); !key) return fail("Updater \"pubkey\": " + key.error());
  return settings;
}

Result<std::uint64_t> optional_timeout(const json& args) {
  auto it = args.find("timeout");
  if (it == args.end() || it->is_null()) return std::uint64_t{0};
  if (!it->is_number_integer() || (!it->is_number_unsigned() && it->get<std::int64_t>() < 0))
    return fail("Invalid timeout");
  return it->get<std::uint64_t>();
}

// Headers as {"name": "value"} or [["name", "value"], ...].
Result<HeaderList> optional_headers(const json& args) {
  HeaderList headers;
  auto it = args.find("headers");
  if (it == args.end() || it->is_null()) return headers;
  if (it->is_object()) {
    for (auto h = it->begin(); h != it->end(); ++h) {
      if (!h.value().is_string()) return fail("Invalid request headers");
      headers.emplace_back(h.key(), h.value().get<std::string>());
    }
    return headers;
  }
  if (it->is_array()) {
    for (const auto& pair : *it) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return fail("Invalid request headers");
      headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
    return headers;
  }
  return fail("Invalid request headers");
}

// The timeout and the headers, which the check and the download both take.
template <typename Options>
Result<void> read_request_options(const json& args, Options& options) {
  auto timeout = optional_timeout(args);
  if (!timeout) return timeout.failure();
  options.timeout_ms = *timeout;
  auto headers = optional_headers(args);
  if (!headers) return headers.failure();
  options.headers = std::move(*headers);
  return {};
}

HttpsRequest base_request(const UpdaterSettings& settings, const std::string& current) {
  HttpsRequest request;
  request.user_agent = "shell-updater/" + current;
  request.ca_bundle = settings.ca_bundle;
  return request;
}

// Closes the descriptor when it goes out of scope.
struct FdCloser {
  int fd = -1;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The folder for the private installer folder: the temporary folder unless it is mounted noexec
// (common on hardened systems), then the user's cache folder.
std::string installer_base_folder() {
  std::vector<std::string> candidates;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') candidates.emplace_back(tmp);
  candidates.emplace_back("/tmp");
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') candidates.emplace_back(cache);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') candidates.emplace_back(std::string(home) + "/.cache");
  for (const auto& folder : candidates) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) == 0 && !(info.f_flag & ST_NOEXEC) && ::access(folder.c_str(), W_OK) == 0)
      return folder;
  }
  return "/tmp";
}

// Writes the package to a new file in a new private folder (both only the user's) and gives back
// its path. The installer runs after this process has ended, so the file stays until the next
// start removes it (remove_stale_installers).
Result<std::string> write_private_package(std::string_view package, const std::string& prefix) {
  std::string dir_template = installer_base_folder() + "/" + prefix + "-XXXXXX";
  if (!::mkdtemp(dir_template.data())) return fail(std::string("Could not create a private folder: ") + system_error_text(errno));
  auto give_up = [&dir_template](const char* what) {
    Failure failure{std::string(what) + ": " + system_error_text(errno)};
    std::error_code ignored;
    std::filesystem::remove_all(dir_template, ignored);
    return failure;
  };
  std::string file_template = dir_template + "/installer-XXXXXX";
  FdCloser file{::mkostemp(file_template.data(), O_CLOEXEC)};
  if (file.fd < 0) return give_up("Could not create the installer file");
  std::size_t written = 0;
  while (written < package.size()) {
    ssize_t n = ::write(file.fd, package.data() + written, package.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return give_up("Could not write the installer");
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(file.fd, S_IRWXU) != 0) return give_up("Could not make the installer executable");
  // Closed before it runs: an executable still open for writing cannot be started (ETXTBSY).
  int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) return give_up("Could not write the installer");
  return file_template;
}

// Clears the flag when the attempt ends, also when the process-exit call unwinds in a test.
struct InstallingGuard {
  std::atomic<bool>& flag;
  ~InstallingGuard() { flag.store(false); }
};

// The updater a plug-in's operations use; set once by the plug-in's initialisation, read by workers.
class UpdaterSlot {
 public:
  void set(std::shared_ptr<Updater> updater) {
    std::lock_guard lock(mutex_);
    updater_ = std::move(updater);
  }
  std::shared_ptr<Updater> get() const {
    std::lock_guard lock(mutex_);
    return updater_;
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<Updater> updater_;  // guarded by mutex_
};

Plugin make_plugin(std::shared_ptr<UpdaterSlot> slot, std::function<Result<void>(App&)> init) {
  Plugin plugin;
  plugin.name = "updater";
  plugin.init = std::move(init);
  plugin.operations["updater.check"] = [slot](App& app, CommandRequest request) {
    auto updater = slot->get();
    if (!updater) return request.reply.reject("Updater is not set up");
    auto options = parse_check_options(request.args);
    if (!options) return request.reply.reject(options.error());
    app.spawn_network([&app, updater, options = std::move(*options), reply = request.reply] {
      auto answer = updater->check(app.resources(), options);
      if (answer)
        reply.resolve(*answer);
      else
        reply.reject(answer.error());
    });
  };
  plugin.operations["updater.download_and_install"] = [slot](App& app, CommandRequest request) {
    auto updater = slot->get();
    if (!updater) return request.reply.reject("Updater is not set up");
    auto rid = resource_id_arg(request.args);
    if (!rid) return request.reply.reject("Invalid resource id");
    auto update = app.resources().get<PendingUpdate>(*rid);
    if (!update) return request.reply.reject("Unknown update");
    auto options = parse_download_options(request.args);
    if (!options) return request.reply.reject(options.error());
    app.spawn_network([&app, updater, update, options = std::move(*options), reply = request.reply] {
      // On success the process ends inside this call and the page gets no answer.
      auto result = updater->download_and_install(*update, app.platform(), options);
      if (!result) reply.reject(result.error());
    });
  };
  return plugin;
}

}  // namespace

void remove_stale_installers(const std::string& prefix) {
  namespace fs = std::filesystem;
  if (prefix.empty()) return;
  const std::string start = prefix + "-";
  std::error_code ignored;
  const fs::path base = installer_base_folder();
  for (fs::directory_iterator it(base, ignored), end; !ignored && it != end; it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    // Exactly the form mkdtemp gave the folder: the prefix and six characters.
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
    struct stat info {};
    // A folder of this user's own, not a link to somewhere else.
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    std::error_code failed;
    fs::remove_all(it->path(), failed);
  }
}

Result<UpdaterSettings> parse_updater_settings(const nlohmann::json& object) { return parse_settings(object); }
Result<UpdaterSettings> parse_updater_settings(const nlohmann::ordered_json& object) { return parse_settings(object); }

Result<UpdateCheckOptions> parse_check_options(const json& args) {
  UpdateCheckOptions options;
  if (args.is_null()) return options;
  if (!args.is_object()) return fail("Invalid update options");
  if (auto read = read_request_options(args, options); !read) return read.failure();
  if (auto it = args.find("proxy"); it != args.end() && !it->is_null()) {
    if (!it->is_string()) return fail("Invalid proxy");
    options.proxy = it->get<std::string>();
  }
  if (auto it = args.find("target"); it != args.end() && !it->is_null()) {
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) return fail("Invalid target");
    options.target = it->get<std::string>();
  }
  return options;
}

Result<UpdateDownloadOptions> parse_download_options(const json& args) {
  UpdateDownloadOptions options;
  if (!args.is_object()) return options;
  if (auto read = read_request_options(args, options); !read) return read.failure();
  return options;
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

Updater::Updater(UpdaterSettings settings, std::string current_version)
    : settings_(std::move(settings)), current_text_(std::move(current_version)) {
  if (auto v = parse_version(current_text_)) current_ = std::move(*v);
  if (auto k = decode_minisign_public_key(settings_.pubkey)) key_ = *k;
}

Result<json> Updater::check(ResourceTable& resources, const UpdateCheckOptions& options) const {
  if (!current_) return fail("The running version is not a semantic version");
  if (settings_.endpoints.empty()) return fail("No update feed is configured");
  std::string platform = options.target.value_or(update_platform_key());

  std::string last_error;
  for (const auto& endpoint : settings_.endpoints) {
    if (!is_https_url(endpoint)) {
      last_error = "Refused an update feed that is not HTTPS";
      continue;
    }
    HttpsRequest request = base_request(settings_, current_text_);
    request.url = endpoint;
    request.timeout_ms = options.timeout_ms;
    request.max_body = kUpdateFeedMax;
    request.proxy = options.proxy;
    request.headers = options.headers;
    request.headers.emplace_back("Accept", "application/json");
    auto response = https_get(request);
    if (!response) {
      last_error = "Update feed unreachable: " + response.error();
      continue;
    }
    if (response->status == 204) return json(nullptr);
    if (response->status < 200 || response->status > 299) {
      last_error = "Update feed answered status " + std::to_string(response->status);
      continue;
    }
    auto offer = read_release(response->body, *current_, platform);
    if (!offer) {
      last_error = offer.error();
      continue;
    }
    if (!offer->has_value()) return json(nullptr);

    auto pending = std::make_shared<PendingUpdate>(PendingUpdate{std::move(**offer), current_text_});
    json handle = {
        {"currentVersion", current_text_},
        {"version", pending->offer.version_text},
        {"date", pending->offer.pub_date ? json(*pending->offer.pub_date) : json(nullptr)},
        {"body", pending->offer.notes ? json(*pending->offer.notes) : json(nullptr)},
        {"rawJson", pending->offer.raw},
    };
    ResourceId rid = resources.add(std::move(pending));
    if (rid == 0) return fail("No resource id left");
    handle["rid"] = rid;
    return handle;
  }
  return fail(last_error);
}

Result<void> Updater::verify_package(const PendingUpdate& update, std::string_view package) const {
  if (!key_) return fail("The update key is not a valid minisign public key");
  auto signature = decode_minisign_signature(update.offer.platform.signature);
  if (!signature) return fail("Invalid package signature: " + signature.error());
  if (auto ok = verify_minisign(*key_, *signature, package); !ok) return ok.failure();
  if (settings_.require_signed_version) {
    if (auto ok = check_signed_version(*signature, update.offer.version); !ok) return ok.failure();
  }
  return {};
}

Result<void> Updater::start_installer(std::string_view package, Platform& platform) const {
  auto path = write_private_package(package, settings_.installer_prefix);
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
  HttpsRequest request = base_request(settings_, current_text_);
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

Plugin updater_plugin(UpdaterSettings settings, std::string current_version) {
  auto slot = std::make_shared<UpdaterSlot>();
  slot->set(std::make_shared<Updater>(std::move(settings), std::move(current_version)));
  return make_plugin(slot, [](App&) -> Result<void> { return {}; });
}

Plugin updater_plugin_from_context(std::string ca_bundle) {
  auto slot = std::make_shared<UpdaterSlot>();
  return make_plugin(slot, [slot, ca_bundle = std::move(ca_bundle)](App& app) -> Result<void> {
    const auto& config = app.context().config;
    auto section = config.plugins.find("updater");
    if (section == config.plugins.end()) return fail("No updater settings in the application configuration");
    auto settings = parse_updater_settings(*section);
    if (!settings) return settings.failure();
    if (!parse_version(config.version)) return fail("The application version is not a semantic version");
    settings->ca_bundle = ca_bundle;
    settings->installer_prefix = config.identifier + "-update";
    // An earlier run's installer has done its work (or never ran): its copy goes.
    remove_stale_installers(settings->installer_prefix);
    slot->set(std::make_shared<Updater>(std::move(*settings), config.version));
    return {};
  });
}

}  // namespace shell
