#pragma once

// The command dispatcher: the one entry through which the pages call the seven native commands.

#include "shell/app.hpp"
#include "shell/ipc.hpp"

namespace quillmark {

// Takes the call when its name is one of the seven (compared byte for byte) and gives back true;
// any other name is declined. schedule_focus and restart_app run at once on the delivering
// thread; the other five run as tasks on the async workers and reply from there.
bool invoke_handler(shell::App& app, shell::CommandRequest& request);

}  // namespace quillmark
