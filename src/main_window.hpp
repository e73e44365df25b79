#pragma once

#include "shell/app.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace quillmark {

// The options of the window "main".
shell::HostWindowOptions main_window_options();

// Creates the window "main"; fails among others when one already exists.
shell::Result<shell::WindowId> create_main_window(shell::App& app);

}  // namespace quillmark
