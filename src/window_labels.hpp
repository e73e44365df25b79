#pragma once

// The labels of the program's two windows: the capability files grant by them and the commands'
// window rules check them.

namespace quillmark {

// The main window, where the web application runs.
inline constexpr const char* kMainWindow = "main";
// The focus widget's small frameless window.
inline constexpr const char* kFocusWindow = "focus";

}  // namespace quillmark
