#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

namespace shell {

// A failure text, as commands answer it. Kept distinct from a value of type std::string.
struct Failure {
  std::string text;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

// The English description of a system error number. Unlike strerror it is safe on any thread and
// does not follow the locale, so the text is always ASCII.
inline std::string system_error_text(int code) {
  const char* text = strerrordesc_np(code);
  return text ? std::string(text) : "os error " + std::to_string(code);
}

// Misuse of a result (the value of a failure) is a programming fault: it stops the process with
// a message instead of throwing through code that answers commands, in every build type.
[[noreturn]] inline void result_misuse(const char* what) noexcept {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

// A value or a failure text. g++ 12 has no std::expected in C++20, and the commands answer
// exactly this shape, so every module boundary uses it instead of exceptions. A failure passes up
// with `if (!x) return x.failure();`.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : data_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const noexcept { return data_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & noexcept { return *checked(); }
  const T& value() const& noexcept { return *checked(); }
  T&& value() && noexcept { return std::move(*checked()); }
  T* operator->() noexcept { return checked(); }
  const T* operator->() const noexcept { return checked(); }
  T& operator*() & noexcept { return value(); }
  const T& operator*() const& noexcept { return value(); }

  // The failure text; empty on a success.
  const std::string& error() const noexcept {
    static const std::string none;
    const Failure* f = std::get_if<1>(&data_);
    return f ? f->text : none;
  }
  // The failure itself, to hand up as the caller's own result.
  Failure failure() const { return Failure{error()}; }

 private:
  T* checked() noexcept {
    T* v = std::get_if<0>(&data_);
    if (!v) result_misuse("Result: value of a failure");
    return v;
  }
  const T* checked() const noexcept {
    const T* v = std::get_if<0>(&data_);
    if (!v) result_misuse("Result: value of a failure");
    return v;
  }

  std::variant<T, Failure> data_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), error_(std::move(failure.text)) {}

  bool ok() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return ok(); }
  const std::string& error() const noexcept { return error_; }
  Failure failure() const { return Failure{error_}; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace shell
