#pragma once

// Reading a command's JSON arguments by name and type. A missing or mistyped argument fails the
// call with the shell's own text, before the command runs any check of its own:
//   invalid args `active` for command `set_focus_widget`: command set_focus_widget missing required key active
//   invalid args `active` for command `set_focus_widget`: invalid type: string "yes", expected a boolean
// An optional argument (std::optional<T>) accepts null and a missing key as none.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "shell/ipc.hpp"
#include "shell/result.hpp"

namespace shell {

namespace args_detail {

inline std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + v.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case Json::value_t::string:
      return "string " + v.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

inline Failure invalid(const CommandRequest& req, std::string_view key, const std::string& detail) {
  return fail("invalid args `" + std::string(key) + "` for command `" + req.name + "`: " + detail);
}

inline Failure mistyped(const CommandRequest& req, std::string_view key, const Json& v, const char* expected) {
  return invalid(req, key, "invalid type: " + describe(v) + ", expected " + expected);
}

template <typename T>
struct Reader;

template <>
struct Reader<bool> {
  static Result<bool> read(const CommandRequest& req, std::string_view key, const Json& v) {
    if (!v.is_boolean()) return mistyped(req, key, v, "a boolean");
    return v.get<bool>();
  }
};

template <>
struct Reader<std::string> {
  static Result<std::string> read(const CommandRequest& req, std::string_view key, const Json& v) {
    if (!v.is_string()) return mistyped(req, key, v, "a string");
    return v.get<std::string>();
  }
};

template <>
struct Reader<std::uint64_t> {
  static Result<std::uint64_t> read(const CommandRequest& req, std::string_view key, const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer()) {
      return invalid(req, key, "invalid value: integer `" + v.dump() + "`, expected u64");
    }
    return mistyped(req, key, v, "u64");
  }
};

template <typename T>
struct Reader<std::optional<T>> {
  static Result<std::optional<T>> read(const CommandRequest& req, std::string_view key, const Json& v) {
    if (v.is_null()) return std::optional<T>{};
    auto inner = Reader<T>::read(req, key, v);
    if (!inner) return inner.failure();
    return std::optional<T>(std::move(inner).value());
  }
};

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

}  // namespace args_detail

template <typename T>
Result<T> read_arg(const CommandRequest& req, std::string_view key) {
  const Json* value = nullptr;
  if (req.args.is_object()) {
    auto it = req.args.find(std::string(key));
    if (it != req.args.end()) value = &*it;
  }
  if (!value) {
    if constexpr (args_detail::is_optional<T>::value) return T{};
    return args_detail::invalid(req, key,
                                "command " + req.name + " missing required key " + std::string(key));
  }
  return args_detail::Reader<T>::read(req, key, *value);
}

}  // namespace shell
