#pragma once

// Who the hosted application is, as far as the shell needs to know: the scheme its pages are
// served on, the origins that count as its own, the name of its page bridge, the prefix of the
// environment variables the backend reads, and which windows may record or be automated. The
// application fills one value at start-up and hands it to the builder; the dispatcher, the
// platform and (through the application) the capability gate all read that same value.

#include <string>
#include <vector>

namespace shell {

// The origins whose pages count as the program's own, such as "app://localhost"; in development
// builds the development server's origin too.
struct LocalOrigins {
  std::vector<std::string> origins;
};

// Whether a page address belongs to one of the program's own origins; parsed, never prefix-tested.
bool is_local_page(const LocalOrigins& local, const std::string& page_url);

// The defaults are a neutral application's, for tests and examples.
struct ShellIdentity {
  // The asset protocol's scheme; its pages have the origin "<scheme>://localhost".
  std::string scheme = "app";
  // Every origin whose pages may show in a webview, call the bridge, record and save downloads.
  LocalOrigins own_origins{{"app://localhost"}};
  // The page bridge: the webview's message handler, the page's events "<name>:invoke",
  // "<name>:reply" and "<name>:event", and the relay's isolated world "<name>-bridge".
  std::string bridge_name = "shell";
  // The environment variables the backend reads are named "<prefix>_<VARIABLE>".
  std::string env_prefix = "SHELL";
  // The one window whose page may use the microphone; empty: no window may.
  std::string microphone_window;
  // The window whose webview an automation session drives; the first window when empty or closed.
  std::string automation_window;
  // The languages the webviews ask pages for and use in their own controls (date and number
  // fields, validation messages), most preferred first, such as "pt-BR"; empty: the desktop's.
  std::vector<std::string> preferred_languages;
};

// "<scheme>://localhost".
std::string asset_origin(const ShellIdentity& identity);
// The isolated script world of the relay: "<bridge name>-bridge".
std::string bridge_world(const ShellIdentity& identity);

// The environment variables the backend reads, and the benchmarks' probe's output.
// "<prefix>_BENCH": "1" turns the benchmarks' probe on.
std::string bench_probe_env(const ShellIdentity& identity);
// "<prefix in lower case>-bench": the start of each line the probe prints, and its script world.
std::string bench_line_prefix(const ShellIdentity& identity);
// "<prefix>_OPEN_URL_COMMAND": a program that stands in for the system browser (tests only).
std::string open_url_command_env(const ShellIdentity& identity);

}  // namespace shell
