// Downloads a page starts, in a real webview: a `download` link to a blob address the page made
// lands in the user's download folder, a second one of the same name gets a numbered name, and a
// data address (which a sandboxed frame could make) saves nothing. The window stays on its page.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gtk/download.hpp"
#include "shell/builder.hpp"
#include "support/gtk_fixture.hpp"

namespace {

using namespace quillmark::test_support;
namespace fs = std::filesystem;

// Checks how the shell names and stores downloads, first through its naming helpers called
// directly, then through a real webview whose page clicks download links. A suggested name is
// turned into a plain file name, and that name into a reserved path in a folder, numbered when it
// is taken. The webview case has to point the desktop's download directory at a folder of its own
// before it asks the shell for that folder. It waits on file contents rather than on signals, so
// it sees what really reached the disk.
TEST(DownloadNames, SuggestedNamesBecomeSafeFileNames) {
  // The last case cuts the stem and keeps the extension: 251 letters and the four bytes of ".pdf"
  // make 255, the longest file name common Linux file systems take.
  struct Case {
    std::string suggested, expected;
  } cases[] = {
      {"mapa-da-aula.svg", "mapa-da-aula.svg"},
      {"../../etc/passwd", "passwd"},
      {"a\\b\\artigo.pdf", "artigo.pdf"},
      {".bashrc", "bashrc"},
      {"  nota\n.txt ", "nota.txt"},
      {"", "download"},
      {"..", "download"},
      {"dir/", "download"},
      {std::string(300, 'p') + ".pdf", std::string(251, 'p') + ".pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::gtk::download_file_name(c.suggested), c.expected) << c.suggested;
}

TEST(DownloadNames, ATakenNameGetsTheNextFreeNumber) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir_template[] = "/tmp/qm-download-names-XXXXXX";
  const fs::path dir = mkdtemp(dir_template);
  // The plain name and number 1 are taken on disk, so the first free number is 2.
  std::ofstream(dir / "mapa.svg") << "old";
  std::ofstream(dir / "mapa (1).svg") << "old";
  auto first = shell::gtk::reserve_download_path(dir, "mapa.svg");
  // Nothing is written between the two calls, so getting 3 here shows that reserving "mapa
  // (2).svg" already took that name.
  auto second = shell::gtk::reserve_download_path(dir, "mapa.svg");
  auto plain = shell::gtk::reserve_download_path(dir, "LEIA-ME");
  ASSERT_TRUE(first && second && plain);
  EXPECT_EQ(first->filename(), "mapa (2).svg");
  EXPECT_EQ(second->filename(), "mapa (3).svg");
  EXPECT_EQ(plain->filename(), "LEIA-ME");
  // Reserving must not truncate or replace the file that already held the name.
  std::ifstream kept(dir / "mapa.svg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
  fs::remove_all(dir);
}

TEST(DownloadNames, ALongNameIsSavedCutAndNumberedWithinTheLimit) {
  char dir_template[] = "/tmp/qm-download-long-XXXXXX";
  const fs::path dir = mkdtemp(dir_template);
  const std::string name = shell::gtk::download_file_name(std::string(400, 'x') + ".pdf");
  auto first = shell::gtk::reserve_download_path(dir, name);
  auto second = shell::gtk::reserve_download_path(dir, name);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename().string(), std::string(251, 'x') + ".pdf");
  // The number costs four bytes, so the stem shrinks from 251 to 247: 247 + 4 for " (1)" + 4 for
  // ".pdf" is again 255.
  EXPECT_EQ(second->filename().string(), std::string(247, 'x') + " (1).pdf");
  fs::remove_all(dir);
}

const char* kPage = "<!doctype html><html><head><meta charset=\"utf-8\"><title>downloads</title></head><body></body></html>";

// What the page does to save a file it made: a link with `download`, clicked.
const char* kSaveScript = R"JS(
  window.save = function (href, name) {
    var link = document.createElement('a');
    link.href = href;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
  };
  window.saveBlob = function (text, name) {
    save(URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' })), name);
  };
)JS";

// A file that does not exist reads as an empty string, which lets the waiting loops call this
// before the download has begun.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DownloadIntegration, BlobLinksLandInTheDownloadFolderAndDataLinksSaveNothing) {
  // A download folder of this test's own (each test runs in a process of its own under ctest).
  char dir_template[] = "/tmp/qm-downloads-XXXXXX";
  const fs::path home = mkdtemp(dir_template);
  fs::create_directories(home / "config");
  std::ofstream(home / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << (home / "Baixados").string() << "\"\n";
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  // GLib caches the special folders, so the new configuration counts only after this reload, which
  // must come before the folder is asked for.
  g_reload_user_special_dirs_cache();
  const fs::path folder = shell::gtk::download_folder();
  const std::string name = "qm-test-" + std::to_string(getpid()) + "-mapa.svg";

  auto built = build_on_gtk(shell::AppBuilder{},
                            test_context("app.quillmark.test.download", std::make_shared<MemoryAssets>(
                                                                            std::map<std::string, std::string>{{"/index.html", kPage}})));
  ASSERT_TRUE(built.app) << built.error;
  auto window = built.gtk->create_window(labelled("main"));
  ASSERT_TRUE(window);
  auto* webview = built.gtk->window_by_id(*window)->webview;
  // The helpers go onto the window object, which a page still loading would replace.
  ASSERT_TRUE(pump_until([&] { return !webkit_web_view_is_loading(webview); }));
  const std::string page = webkit_web_view_get_uri(webview);
  run_script(webview, kSaveScript);

  run_script(webview, "saveBlob('<svg>um</svg>', '" + name + "')");
  // Comparing the content keeps the wait going while the file is still empty or half written.
  ASSERT_TRUE(pump_until([&] { return read_file(folder / name) == "<svg>um</svg>"; })) << folder / name;

  // Only the last extension is split off, so "qm-test-42-mapa.svg" becomes "qm-test-42-mapa
  // (1).svg".
  const std::string numbered = fs::path(name).stem().string() + " (1).svg";
  run_script(webview, "saveBlob('<svg>dois</svg>', '" + name + "')");
  ASSERT_TRUE(pump_until([&] { return read_file(folder / numbered) == "<svg>dois</svg>"; })) << folder / numbered;
  EXPECT_EQ(read_file(folder / name), "<svg>um</svg>");

  run_script(webview, "save('data:text/plain,ola', 'qm-test-data.txt')");
  // A refused download leaves nothing to wait for, so the test gives it a fixed time to show up.
  pump_for(1500);
  EXPECT_FALSE(fs::exists(folder / "qm-test-data.txt"));

  EXPECT_EQ(webkit_web_view_get_uri(webview), page);
  fs::remove(folder / name);
  fs::remove(folder / numbered);
  fs::remove_all(home);
}

}  // namespace
