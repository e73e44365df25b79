// The real executable under the virtual display: it opens "main" and ends with status 0 when its
// last window closes; without a display it writes one line and ends with 101.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs the built program as a child process and judges it from outside, by the X11 window it
// shows, its exit status and what it writes to standard error. Each case sends the child's
// standard error to a file, waits for the child with a time limit and then reads that file. The
// first case finds the window over its own display connection and asks it to close; the second
// starts the child with the display variables taken out of its environment.
extern char** environ;

namespace {

// Finds a top-level window by its WM_CLASS instance name.
Window find_window(Display* display, Window root, const std::string& instance, std::string* title) {
  Window parent_return, root_return;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // A failed query counts as no match, and zero is not a valid window, so callers can test the
  // result directly.
  if (!XQueryTree(display, root, &root_return, &parent_return, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (XGetClassHint(display, children[i], &hint)) {
      XWindowAttributes attrs{};
      XGetWindowAttributes(display, children[i], &attrs);
      // A window that exists but is not yet shown is passed over, so a caller that polls gets it
      // once it is viewable.
      if (hint.res_name && instance == hint.res_name && attrs.map_state == IsViewable) {
        found = children[i];
        char* name = nullptr;
        if (title && XFetchName(display, children[i], &name) && name) {
          *title = name;
          XFree(name);
        }
      }
      // Xlib allocates both class strings for the caller, whether or not the window matched.
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    // A window manager may put the program's window inside a frame of its own, so the search goes
    // down into each child that did not match.
    if (!found) found = find_window(display, children[i], instance, title);
  }
  if (children) XFree(children);
  return found;
}

pid_t spawn(const std::vector<std::string>& args, const std::string& stderr_path, char** env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Truncating drops what an earlier run left, so an empty file means this run wrote nothing.
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the spawn call; the list must end
  // with a null pointer.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

std::string read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int wait_exit(pid_t pid, int timeout_s) {
  // Twenty looks of 50 ms make a second, so a timeout of 20 gives 400 looks.
  for (int i = 0; i < timeout_s * 20; ++i) {
    int status = 0;
    // Death by a signal maps to 128 plus its number, for example 139 for signal 11, and so cannot
    // pass for status 0.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A child that outstays the limit is killed and reaped, and -1 stands apart from any real exit
  // status.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(Executable, OpensMainAndEndsWithZeroWhenItsLastWindowCloses) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no display";
  const std::string err = testing::TempDir() + "quillmark-exe.err";
  pid_t pid = spawn({QM_QUILLMARK_EXE}, err, environ);
  ASSERT_GT(pid, 0);
  Window window = 0;
  std::string title;
  for (int i = 0; i < 200 && !window; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = find_window(display, DefaultRootWindow(display), "app.quillmark.www.desktop", &title);
  }
  ASSERT_NE(window, 0u) << "the window never appeared";
  EXPECT_EQ(title, "Quillmark");
  XWindowAttributes attrs{};
  XGetWindowAttributes(display, window, &attrs);
  EXPECT_EQ(attrs.width, 1280);
  EXPECT_EQ(attrs.height, 860);

  // Closed the way a window manager closes it.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // Format 32 makes Xlib take the data as longs, which is why l is filled.
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  // XSendEvent only queues the request; without the flush it could stay in the buffer while
  // wait_exit blocks.
  XFlush(display);
  EXPECT_EQ(wait_exit(pid, 20), 0);
  // The host writes nothing of its own while it runs normally.
  EXPECT_EQ(read(err), "");
  XCloseDisplay(display);
}

TEST(Executable, WithoutADisplayItSaysSoOnOneLineAndEndsWith101) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("WAYLAND_DISPLAY=", 0) != 0) env_text.push_back(*e);
  std::vector<char*> env;
  // Pointers are taken once env_text is complete, because growing it would move the strings.
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  const std::string err = testing::TempDir() + "quillmark-nodisplay.err";
  pid_t pid = spawn({QM_QUILLMARK_EXE}, err, env.data());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_exit(pid, 20), 101);
  EXPECT_EQ(read(err), "Could not start Quillmark: cannot open the display\n");
}

}  // namespace
