#pragma once

// The credential store on Linux: the Secret Service through libsecret (gnome-keyring, KWallet).

#include <memory>
#include <string>

#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace shell::gtk {

// An entry in the default collection whose lookup attributes are exactly "service" and "account",
// labelled "<account>.<service>". Opening talks to no one: the store is reached by each call, on
// the caller's thread (a blocking one). Fails only for names the store cannot hold.
Result<std::unique_ptr<CredentialEntry>> open_secret_entry(const std::string& service, const std::string& account);

}  // namespace shell::gtk
