#pragma once

// Private files on POSIX, for the backends' Platform operations of the same names: a program file
// only the user can touch, in a new folder of the user's own, and the removal of the folders an
// earlier run left.

#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell::os {

// Writes `bytes` to a new executable file in a new folder named `prefix`-XXXXXX (both only the
// user's) in the temporary folder, or the user's cache folder when the temporary one is mounted
// noexec; gives back the file's path.
Result<std::string> write_private_executable(const std::string& prefix, std::string_view bytes);

// Removes the user's own folders named `prefix`-XXXXXX (exactly that form) where
// write_private_executable puts them; links and anything else stay.
void remove_private_folders(const std::string& prefix);

}  // namespace shell::os
