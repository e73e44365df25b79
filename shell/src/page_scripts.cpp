/*
 * Builds JavaScript text for the page from the shell's identity: one function fills the
 * placeholders of a script source, the other writes a call that hands a text to the page. Each
 * value goes through json_text first, so quotes or backslashes in it cannot break out of the
 * literal.
 */
#include "shell/page_scripts.hpp"

#include "shell/ipc.hpp"
#include "shell/url.hpp"

namespace shell {
namespace {

void replace_all(std::string& text, std::string_view from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the placeholder is
  // not replaced again. An empty `from` would match forever.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The page compares its own `location.origin` with these, so each is written as a browser writes
// an origin.
Json origins_literal(const LocalOrigins& own) {
  Json origins = Json::array();
  // An origin that origin_of cannot normalise is left out, so the page may get an empty array.
  for (const auto& origin : own.origins)
    if (auto normalised = origin_of(origin)) origins.push_back(*normalised);
  return origins;
}

}  // namespace

std::string fill_page_script(std::string_view source, const ShellIdentity& identity) {
  std::string script(source);
  replace_all(script, "__SHELL_BRIDGE__", json_text(identity.bridge_name));
  replace_all(script, "__SHELL_ORIGINS__", json_text(origins_literal(identity.own_origins)));
  return script;
}

std::string relay_delivery_script(const ShellIdentity& identity, const std::string& detail) {
  // For the bridge name "app" the key is "__appDeliver"; the && makes the script do nothing while
  // that function is undefined.
  const std::string deliver = json_text("__" + identity.bridge_name + "Deliver");
  return "window[" + deliver + "] && window[" + deliver + "](" + json_text(detail) + ");";
}

}  // namespace shell
