// The notification plug-in: the permission answers and showing a notification.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/notification.hpp"
#include "shell/fake/fake_app.hpp"

namespace {

using shell::Json;

class Notifications : public ::testing::Test {
 protected:
  struct Answer {
    bool ok = false;
    std::string payload;
  };

  Answer call(const std::string& op, const Json& args = Json::object()) {
    Answer answer;
    bool replied = false;
    shell::CommandRequest request{op, {1, "main"}, args, shell::CommandReply([&](bool ok, std::string payload) {
                                    answer = {ok, std::move(payload)};
                                    replied = true;
                                  }),
                                  {}};
    plugin_.operations.at(op)(app_, std::move(request));
    app_.wait_idle();
    EXPECT_TRUE(replied) << op;
    return answer;
  }

  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const auto& line : app_.fake().log())
      if (line.rfind("notify ", 0) == 0) out.push_back(line);
    return out;
  }

  shell::Plugin plugin_ = shell::notification_plugin();
  shell::fake::FakeApp app_;
};

TEST_F(Notifications, PermissionIsAlwaysGranted) {
  EXPECT_EQ(call("notification.is_permission_granted").payload, "true");
  EXPECT_EQ(call("notification.request_permission").payload, "\"granted\"");
}

TEST_F(Notifications, ShowsTitleAndBodyInEitherArgumentShape) {
  struct Case {
    Json args;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{{"title", "Foco encerrado"}, {"body", "Hora de descansar"}}, "notify \"Foco encerrado\" \"Hora de descansar\""},
      {{{"options", {{"title", "Lembrete"}, {"body", "Revisar"}}}}, "notify \"Lembrete\" \"Revisar\""},
      {{{"title", "Só título"}}, "notify \"Só título\" \"\""},
      {{{"title", "Sem corpo"}, {"body", nullptr}}, "notify \"Sem corpo\" \"\""},
  };
  for (const auto& c : cases) {
    app_.fake().clear_log();
    const auto answer = call("notification.notify", c.args);
    EXPECT_TRUE(answer.ok) << c.args.dump() << ": " << answer.payload;
    EXPECT_EQ(shown(), std::vector<std::string>{c.line}) << c.args.dump();
  }
}

TEST_F(Notifications, ShowsFromTheBlockingPool) {
  call("notification.notify", {{"title", "t"}, {"body", "b"}});
  const auto entries = app_.fake().entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].context, "blocking");
}

TEST_F(Notifications, RefusesBadArgumentsAndReportsTheServicesFailure) {
  for (const Json& args : {Json::object(), Json{{"title", 1}}, Json{{"title", "t"}, {"body", 2}}}) {
    EXPECT_FALSE(call("notification.notify", args).ok) << args.dump();
  }
  EXPECT_TRUE(shown().empty());

  app_.fake().fail("notify", "The name org.freedesktop.Notifications was not provided", 1);
  const auto answer = call("notification.notify", {{"title", "t"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.payload, "The name org.freedesktop.Notifications was not provided");
}

}  // namespace
