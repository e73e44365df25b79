#pragma once

#include "shell/app.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace quillmark {

// The page's background colour, --color-bg of web/src/styles/app.css (a test holds them equal).
inline constexpr const char* main_page_background = "#161826";

// The options of the window "main".
shell::HostWindowOptions main_window_options();

// Creates the window "main"; fails among others when one already exists.
shell::Result<shell::WindowId> create_main_window(shell::App& app);

}  // namespace quillmark
