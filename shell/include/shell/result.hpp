#pragma once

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

// A value or a failure text. g++ 12 has no std::expected in C++20, and the commands answer
// exactly this shape, so every module boundary uses it instead of exceptions.
template <typename T>
class Result {
 public:
  Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : data_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(data_).text; }

 private:
  std::variant<T, Failure> data_;
};

template <>
class Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), error_(std::move(failure.text)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_; }

 private:
  bool failed_ = false;
  std::string error_;
};

}  // namespace shell
