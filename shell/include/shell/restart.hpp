#pragma once

// Relaunching the program: start the executable again with this process's arguments, then end
// this process with status 0. The exit comes also when the new process could not be started,
// since the caller asked for this process to go away and is never answered.

#include <cstdlib>

#include "shell/platform.hpp"

namespace shell {

[[noreturn]] inline void restart_process(Platform& platform) {
  (void)platform.spawn_detached(platform.executable_path(), platform.process_args());
  platform.exit_process(0);
  std::abort();  // exit_process does not return; this keeps the promise visible to the compiler
}

}  // namespace shell
