#pragma once

// Everything the shell needs to know about the application, compiled into the executable and
// assembled once per process: configuration, package record, assets (and, beside them, the
// access tables). The shell reads it and never changes it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/acl.hpp"
#include "shell/assets.hpp"
#include "shell/semver.hpp"
#include "shell/url.hpp"

namespace shell {

using OrderedJson = nlohmann::ordered_json;

struct SecurityConfig {
  std::optional<std::string> csp;         // the content security policy, as one text
  std::vector<std::string> capabilities;  // capability references, in order
};

struct BuildConfig {
  std::optional<Url> dev_url;           // development builds load the page from here
  std::filesystem::path frontend_dist;  // the web build's output, relative to the native project
};

struct BundleConfig {
  std::vector<std::string> icons;
};

struct AppConfig {
  std::string product_name;
  std::string version;     // as text; parsed in AppPackageInfo
  std::string identifier;  // reverse-domain application identifier
  SecurityConfig security;
  BuildConfig build;
  BundleConfig bundle;
  // Plug-in settings by plug-in name (an object; members keep their insertion order).
  OrderedJson plugins = OrderedJson::object();
};

struct AppPackageInfo {
  std::string name;
  Version version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct AppContext {
  AppConfig config;
  std::shared_ptr<const Assets> assets;
  AppPackageInfo package_info;
  // The permission manifests by name and the access table resolved from the capabilities.
  AclManifests acl_manifests;
  ResolvedAcl resolved_acl;
};

}  // namespace shell
