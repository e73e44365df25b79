#pragma once

// The shell's own page scripts (shell/js) name the page bridge and the program's origins by
// placeholders, which are filled from the application's identity before a script reaches a
// webview: "__SHELL_BRIDGE__" stands for the bridge's name and "__SHELL_ORIGINS__" for the array of
// the program's own origins, both as JavaScript literals.

#include <string>
#include <string_view>

#include "shell/identity.hpp"

namespace shell {

// `source` with every placeholder filled in.
std::string fill_page_script(std::string_view source, const ShellIdentity& identity);

// The script, evaluated in the relay's world, that hands one host event to the relay, which
// re-dispatches it to the page as "<bridge name>:event". `detail` is the JSON text
// {event, payload}: it crosses worlds as a string.
std::string relay_delivery_script(const ShellIdentity& identity, const std::string& detail);

}  // namespace shell
