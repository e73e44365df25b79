// The deleter of every holder of a C library's resource: std::unique_ptr<T, FreeWith<release>>
// calls the library's own release function, and never on null.
#pragma once

namespace shell {

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* p) const noexcept {
    if (p) Free(p);
  }
};

}  // namespace shell
