// The plug-in "updater": its two operations on the network workers, and its settings read from
// the application context when it is initialised.

#include "shell/updater.hpp"

#include <memory>
#include <mutex>

#include "shell/context.hpp"

namespace shell {
namespace {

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
    remove_stale_installers(app.platform(), settings->installer_prefix);
    slot->set(std::make_shared<Updater>(std::move(*settings), config.version));
    return {};
  });
}

}  // namespace shell
