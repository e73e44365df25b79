// The updater's feed side: its settings, the options of a check and a download, the feed's
// answer as an offer in the resource table, and the package's signature check.

#include "shell/updater.hpp"

namespace shell {
namespace {

using nlohmann::json;

// One body serves both JSON types, the sorted and the ordered one. An unknown key is an error, so
// a misspelt setting is reported instead of being silently ignored.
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
        // The scheme is not looked at here: Updater::check skips an address that is not HTTPS when
        // it comes to it.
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
      // An empty "windows" object passes and leaves the default install mode in place.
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
  // Decoded just to report a bad key at setup; the settings keep the text, and the Updater
  // constructor decodes it again for use.
  if (auto key = decode_minisign_public_key(settings.pubkey); !key) return fail("Updater \"pubkey\": " + key.error());
  return settings;
}

// Absent, null and 0 all give 0. Fractions and negative numbers are refused; the sign is tested on
// the signed form because the conversion to unsigned would turn -1 into a huge value.
Result<std::uint64_t> optional_timeout(const json& args) {
  auto it = args.find("timeout");
  if (it == args.end() || it->is_null()) return std::uint64_t{0};
  if (!it->is_number_integer() || (!it->is_number_unsigned() && it->get<std::int64_t>() < 0))
    return fail("Invalid timeout");
  return it->get<std::uint64_t>();
}

// Headers as {"name": "value"} or [["name", "value"], ...].
Result<HeaderList> optional_headers(const json& args) {
  // The array form keeps the caller's order and allows a name twice. The object form does neither,
  // since this JSON type sorts its keys and holds each once.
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
  // On failure `options` may be half filled, with the timeout set and the headers not; both
  // callers then return the failure and drop it.
  auto timeout = optional_timeout(args);
  if (!timeout) return timeout.failure();
  options.timeout_ms = *timeout;
  auto headers = optional_headers(args);
  if (!headers) return headers.failure();
  options.headers = std::move(*headers);
  return {};
}

}  // namespace

// The ordered form is a distinct type in nlohmann's library, hence two overloads over one
// template.
Result<UpdaterSettings> parse_updater_settings(const nlohmann::json& object) { return parse_settings(object); }
Result<UpdaterSettings> parse_updater_settings(const nlohmann::ordered_json& object) { return parse_settings(object); }

Result<UpdateCheckOptions> parse_check_options(const json& args) {
  UpdateCheckOptions options;
  // Null means no options were given, which is allowed; any other value that is not an object is
  // an error.
  if (args.is_null()) return options;
  if (!args.is_object()) return fail("Invalid update options");
  if (auto read = read_request_options(args, options); !read) return read.failure();
  if (auto it = args.find("proxy"); it != args.end() && !it->is_null()) {
    if (!it->is_string()) return fail("Invalid proxy");
    options.proxy = it->get<std::string>();
  }
  if (auto it = args.find("target"); it != args.end() && !it->is_null()) {
    // An empty target is refused, while an absent or null one leaves the choice to
    // update_platform_key in Updater::check.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) return fail("Invalid target");
    options.target = it->get<std::string>();
  }
  return options;
}

// Unlike the check, this takes no proxy or target and ignores such members. Arguments that are not
// an object give the defaults.
Result<UpdateDownloadOptions> parse_download_options(const json& args) {
  UpdateDownloadOptions options;
  if (!args.is_object()) return options;
  if (auto read = read_request_options(args, options); !read) return read.failure();
  return options;
}

// The parts shared by the feed request and the package download; each caller adds its address,
// timeout, size limit and headers.
HttpsRequest Updater::base_request() const {
  HttpsRequest request;
  request.user_agent = "shell-updater/" + current_text_;
  request.ca_bundle = settings_.ca_bundle;
  return request;
}

// Construction does not fail on bad input. An unreadable version or key leaves its optional empty,
// and check or verify_package reports that when called. The body reads the members, because the
// parameters have already been moved from.
Updater::Updater(UpdaterSettings settings, std::string current_version)
    : settings_(std::move(settings)), current_text_(std::move(current_version)) {
  if (auto v = parse_version(current_text_)) current_ = std::move(*v);
  if (auto k = decode_minisign_public_key(settings_.pubkey)) key_ = *k;
}

// Asks the endpoints in order until one gives a usable answer. Null means there is no newer
// release; an object describes the offer and carries the id under which it is kept in `resources`,
// which the download operation later looks up.
Result<json> Updater::check(ResourceTable& resources, const UpdateCheckOptions& options) const {
  if (!current_) return fail("The running version is not a semantic version");
  if (settings_.endpoints.empty()) return fail("No update feed is configured");
  std::string platform = options.target.value_or(update_platform_key());

  std::string last_error;
  for (const auto& endpoint : settings_.endpoints) {
    // A refused address does not end the check: as with the other failures in this loop, the
    // reason is noted and the next endpoint gets its turn.
    if (!is_https_url(endpoint)) {
      last_error = "Refused an update feed that is not HTTPS";
      continue;
    }
    HttpsRequest request = base_request();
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
    // 204 means the feed has nothing to offer. It is a final answer, so later endpoints are not
    // asked; the same holds below for a release that is not newer.
    if (response->status == 204) return json(nullptr);
    if (response->status < 200 || response->status > 299) {
      last_error = "Update feed answered status " + std::to_string(response->status);
      continue;
    }
    // A feed with a broken record, or with no package for this platform, counts as a failed
    // endpoint, and the next may still answer.
    auto offer = read_release(response->body, *current_, platform);
    if (!offer) {
      last_error = offer.error();
      continue;
    }
    if (!offer->has_value()) return json(nullptr);

    // The offer is moved into shared ownership, so a download that has fetched it from the table
    // keeps it alive even if the page closes the id meanwhile.
    auto pending = std::make_shared<PendingUpdate>(PendingUpdate{std::move(**offer), current_text_});
    // Built before `pending` is moved into the table, since it reads from it. Missing notes or a
    // missing date become null.
    json handle = {
        {"currentVersion", current_text_},
        {"version", pending->offer.version_text},
        {"date", pending->offer.pub_date ? json(*pending->offer.pub_date) : json(nullptr)},
        {"body", pending->offer.notes ? json(*pending->offer.notes) : json(nullptr)},
        {"rawJson", pending->offer.raw},
    };
    ResourceId rid = resources.add(std::move(pending));
    // The table gives 0 once its ids are used up, and nothing was stored then.
    if (rid == 0) return fail("No resource id left");
    handle["rid"] = rid;
    return handle;
  }
  // Reached when each endpoint failed. The list is not empty and each failure sets the text, so
  // there is a reason here, but just that of the last endpoint.
  return fail(last_error);
}

// Runs on the downloaded bytes before download_and_install writes or starts anything; a failure
// here ends the installation.
Result<void> Updater::verify_package(const PendingUpdate& update, std::string_view package) const {
  if (!key_) return fail("The update key is not a valid minisign public key");
  auto signature = decode_minisign_signature(update.offer.platform.signature);
  if (!signature) return fail("Invalid package signature: " + signature.error());
  if (auto ok = verify_minisign(*key_, *signature, package); !ok) return ok.failure();
  // The order matters: the version is read from the signature once verify_minisign has accepted it
  // for this package. The setting ties the offer's version to the signed one; without it the
  // version stays as the feed stated it.
  if (settings_.require_signed_version) {
    if (auto ok = check_signed_version(*signature, update.offer.version); !ok) return ok.failure();
  }
  return {};
}

}  // namespace shell
