// Threads on POSIX: a chosen stack size and a name, which std::thread can set neither of.

#include "shell/thread.hpp"

#include <pthread.h>

#include <cstring>

namespace shell::detail {
namespace {

struct Start {
  std::string name;
  std::function<void()> body;
};

void* thread_main(void* arg) {
  std::unique_ptr<Start> start(static_cast<Start*>(arg));
  set_thread_name(start->name);
  start->body();
  return nullptr;
}

}  // namespace

Result<void*> start_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
  pthread_attr_t attr;
  if (int err = pthread_attr_init(&attr); err != 0) return fail(system_error_text(err));
  int err = pthread_attr_setstacksize(&attr, stack_size);
  auto start = std::make_unique<Start>(Start{name, std::move(body)});
  auto* thread = new pthread_t{};
  if (err == 0) err = pthread_create(thread, &attr, &thread_main, start.get());
  pthread_attr_destroy(&attr);
  if (err != 0) {
    delete thread;
    return fail(system_error_text(err) + " (os error " + std::to_string(err) + ")");
  }
  start.release();  // the thread owns it now
  return static_cast<void*>(thread);
}

void join_thread(void* handle) {
  if (!handle) return;
  auto* thread = static_cast<pthread_t*>(handle);
  pthread_join(*thread, nullptr);
  delete thread;
}

}  // namespace shell::detail

namespace shell {

void set_thread_name(const std::string& name) {
  // The system keeps at most 15 characters of a thread's name.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

}  // namespace shell
