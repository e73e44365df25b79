// Who may use the microphone: audio alone, in the window the identity names (Quillmark's "main"),
// on the program's own origin.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "host_identity.hpp"
#include "shell/media_permission.hpp"

namespace {

// The dev server address is configured for both builds, so the row that refuses it in a release
// build shows that the development flag decides, not the mere presence of the address.
shell::ShellIdentity quillmark_identity(bool development) {
  shell::AppConfig config;
  config.build.dev_url = shell::parse_url(quillmark::kDevUrl).value();
  return quillmark::host_identity(config, development);
}

const shell::ShellIdentity kRelease = quillmark_identity(false);
const shell::ShellIdentity kDevelopment = quillmark_identity(true);

// One row of a table. The identity is only pointed to, so it has to outlive the table.
struct Case {
  const char* name;
  shell::MediaRequest request;
  const shell::ShellIdentity* identity;
  bool allowed;
};

// The baseline request that is expected to be granted; most rows change one thing about it. The
// requester's origin is left at its default, so these requests are judged by window label and page
// address.
shell::MediaRequest microphone(std::string label = "main", std::string url = "quillmark://localhost/index.html") {
  shell::MediaRequest request;
  request.window_label = std::move(label);
  request.page_url = std::move(url);
  request.audio = true;
  return request;
}

// Overwrites all three flags, including the audio that microphone() switched on, so three times
// false gives a request for nothing.
shell::MediaRequest with(shell::MediaRequest request, bool audio, bool video, bool display) {
  request.audio = audio;
  request.video = video;
  request.display = display;
  return request;
}

// Sets the origin of the document that asks while the page address stays that of the window, which
// is how a frame inside the program's page is represented.
shell::MediaRequest from(shell::MediaRequest request, std::string origin) {
  request.requester_origin = std::move(origin);
  return request;
}

TEST(MediaPermission, GrantsOnlyTheMicrophoneToTheMainWindowOnTheProgramsOrigin) {
  // The rows pin down exact comparison: "main2" is not "main", and localhost.example.com or
  // localhost:8080 is not localhost, while capitals in scheme and host make no difference. Audio
  // joined with video or display is refused as a whole, not cut down to the audio. The last row
  // uses an address that is accepted as a page in a development build, yet is refused as a frame
  // in a page of another origin.
  const std::vector<Case> cases = {
      {"the microphone on the main page", microphone(), &kRelease, true},
      {"a deep address with a hash route", microphone("main", "quillmark://localhost/#/assistant?x=1"), &kRelease, true},
      {"the origin written in capitals", microphone("main", "QUILLMARK://LOCALHOST/index.html"), &kRelease, true},
      {"camera and microphone together", with(microphone(), true, true, false), &kRelease, false},
      {"the camera alone", with(microphone(), false, true, false), &kRelease, false},
      {"the screen", with(microphone(), false, false, true), &kRelease, false},
      {"the screen with its sound", with(microphone(), true, false, true), &kRelease, false},
      {"nothing at all", with(microphone(), false, false, false), &kRelease, false},
      {"the focus widget window", microphone("focus", "quillmark://localhost/index.html#/focus-widget"), &kRelease, false},
      {"a window without a label", microphone("", "quillmark://localhost/"), &kRelease, false},
      {"a label that only starts like main", microphone("main2"), &kRelease, false},
      {"another site in the main window", microphone("main", "https://example.com/"), &kRelease, false},
      {"a look-alike host", microphone("main", "quillmark://localhost.example.com/"), &kRelease, false},
      {"another port on the same scheme", microphone("main", "quillmark://localhost:8080/"), &kRelease, false},
      {"a blank document", microphone("main", "about:blank"), &kRelease, false},
      {"no address yet", microphone("main", ""), &kRelease, false},
      {"a data document", microphone("main", "data:text/html,<p>x</p>"), &kRelease, false},
      {"the dev server in a release build", microphone("main", "http://127.0.0.1:5173/"), &kRelease, false},
      {"the dev server in a development build", microphone("main", "http://127.0.0.1:5173/#/game"), &kDevelopment, true},
      {"another loopback port in a development build", microphone("main", "http://127.0.0.1:5174/"), &kDevelopment, false},
      {"the page's own document", from(microphone(), "quillmark://localhost"), &kRelease, true},
      {"a frame of another origin", from(microphone(), "https://widgets.example.com"), &kRelease, false},
      {"a sandboxed frame (opaque origin)", from(microphone(), "null"), &kRelease, false},
      {"a frame of the dev server inside the app page", from(microphone(), "http://127.0.0.1:5173"), &kDevelopment, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::allow_media_request(c.request, *c.identity), c.allowed) << c.name;
  }
}

TEST(MediaPermission, TheIdentityNamesTheWindowAndTheOrigins) {
  // Built from an empty identity, so a grant here cannot come from any Quillmark name fixed in the
  // permission check.
  shell::ShellIdentity recorder;
  recorder.own_origins = {{"example://localhost"}};
  recorder.microphone_window = "recorder";
  shell::ShellIdentity no_window = kRelease;
  // With this name empty, a window with an empty label would match by plain string comparison; the
  // row with microphone("") requires a refusal all the same.
  no_window.microphone_window.clear();
  shell::ShellIdentity no_origins = kRelease;
  // An empty origin list has to mean that no page qualifies, not that there is no restriction.
  no_origins.own_origins.origins.clear();
  const std::vector<Case> cases = {
      {"its own window on its own origin", microphone("recorder", "example://localhost/"), &recorder, true},
      {"another identity's window", microphone("main", "example://localhost/"), &recorder, false},
      {"another identity's origin", microphone("recorder", "quillmark://localhost/"), &recorder, false},
      {"no microphone window", microphone(), &no_window, false},
      {"a window without a label and no microphone window", microphone(""), &no_window, false},
      {"no own origins", microphone(), &no_origins, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::allow_media_request(c.request, *c.identity), c.allowed) << c.name;
  }
}

}  // namespace
