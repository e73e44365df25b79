// File names cut to what the file system takes, keeping the extension and whole characters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/file_name.hpp"

namespace {

TEST(FitFileName, LongNamesKeepTheirExtensionAndWholeCharacters) {
  const std::string a300(300, 'a');
  std::string accented;  // "é" is two bytes
  for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"artigo.pdf", "artigo.pdf"},
      {std::string(255, 'a'), std::string(255, 'a')},
      {a300 + ".pdf", std::string(251, 'a') + ".pdf"},
      {a300, std::string(255, 'a')},
      // 251 bytes for the stem: 125 whole "é" (250 bytes), never half of the next one.
      {accented + ".pdf", accented.substr(0, 250) + ".pdf"},
      {"." + a300, "." + std::string(254, 'a')},  // a leading dot is no extension
      // An "extension" longer than a file type is cut with the rest.
      {"nome." + a300, ("nome." + a300).substr(0, 255)},
  };
  for (const auto& c : cases) {
    const std::string fitted = shell::fit_file_name(c.name);
    EXPECT_EQ(fitted, c.expected) << c.name.size();
    EXPECT_LE(fitted.size(), shell::max_file_name_bytes);
  }
}

TEST(FitFileName, ANumberTagFitsBesideTheExtension) {
  const std::string stem(300, 'b');
  EXPECT_EQ(shell::fit_file_name("mapa", " (1)", ".svg"), "mapa (1).svg");
  EXPECT_EQ(shell::fit_file_name(stem, " (12)", ".pdf"), std::string(246, 'b') + " (12).pdf");
  EXPECT_EQ(shell::fit_file_name(stem, " (1)", "", 10), "bbbbbb (1)");
}

}  // namespace
