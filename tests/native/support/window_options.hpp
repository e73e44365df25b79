#pragma once

// Window options as the tests ask for them: the shell's defaults with a label and a size.

#include <string>

#include "shell/platform.hpp"

namespace quillmark::test_support {

inline shell::HostWindowOptions labelled(const std::string& label, shell::LogicalSize size = {800, 600}) {
  shell::HostWindowOptions options;
  options.label = label;
  options.inner_size = size;
  return options;
}

}  // namespace quillmark::test_support
