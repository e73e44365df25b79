/*
 * Sends named commands through invoke_handler as if from a given window and checks the reply, the
 * thread context it came from and what reached the fake platform's log. Most tests go through
 * dispatch, which waits for background work and folds the result into an Outcome. A new TestHost
 * is built for each case, so a saved session, a scripted failure or a logged call cannot leak into
 * the next. Where a test expects an empty log, it clears the log after opening its windows,
 * because opening them may write to it.
 */
#include "commands.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_fixture.hpp"

namespace quillmark {
namespace {

using shell::Json;
using shell::fake::FakeApp;
using shell::fake::ProcessExit;
using test_support::TestHost;

// A declined name leaves taken false and reply "unanswered". A relaunch is also "unanswered" but
// has taken and exited true.
struct Outcome {
  bool taken = false;
  bool exited = false;
  std::string reply;  // RecordedReply::summary()
  std::string reply_context;
};

Outcome dispatch(TestHost& host, const std::string& name, const std::string& label, Json args = Json::object()) {
  auto call = shell::fake::make_call(name, host.caller(label), std::move(args));
  Outcome out;
  // In the fake, ending the process surfaces as a ProcessExit exception, so the test survives it.
  // The exception means invoke_handler never returned, hence taken is set by hand; exited stays
  // false for a nonzero status.
  try {
    out.taken = invoke_handler(host.app, call.request);
  } catch (const ProcessExit& e) {
    out.taken = true;
    out.exited = e.status == 0;
  }
  // A command may answer from a worker after invoke_handler has returned, so the reply is read
  // only once the app is idle.
  host.app.wait_idle();
  out.reply = call.reply->summary();
  out.reply_context = call.reply->context();
  return out;
}

// Every command from each kind of window, with the capability check out of the way. Arguments are
// valid and harmless, so the answer shows the command's own window rule.
TEST(Dispatcher, WindowRules) {
  struct Case {
    std::string command;
    Json args;
    std::string from_main;  // "restart" for a relaunch
    std::string from_focus;
  };
  const std::vector<Case> cases = {
      {"read_session", Json::object(), "ok null", "err Session access denied"},
      {"write_session", {{"value", "{\"token\":\"t\"}"}}, "ok null", "err Session access denied"},
      {"delete_session", Json::object(), "ok null", "err Session access denied"},
      {"set_focus_widget", {{"active", false}}, "ok null", "err Denied"},
      // The caller check comes before the action check.
      {"focus_widget_action", {{"action", "launch"}}, "err Denied", "err Unknown action"},
      {"schedule_focus", {{"deadline", nullptr}}, "ok null", "err Denied"},
      {"restart_app", Json::object(), "restart", "err Denied"},
  };
  for (const auto& c : cases) {
    // No window is opened under "settings"; it serves only as the caller's label, standing for a
    // window that is neither of the two known ones.
    for (const std::string label : {"main", "focus", "settings"}) {
      SCOPED_TRACE(c.command + " from " + label);
      TestHost host;
      host.open("main");
      host.open("focus");
      const Outcome out = dispatch(host, c.command, label, c.args);
      EXPECT_TRUE(out.taken);
      std::string expected = label == "main" ? c.from_main : c.from_focus;
      // A window that is neither gets the refusal that "focus" gets, except where "focus" is the
      // allowed caller.
      if (label == "settings" && c.command == "focus_widget_action") expected = "err Denied";
      // The process ends before an answer can be sent, so a relaunch is recognised by its exit and
      // its lack of a reply.
      if (expected == "restart") {
        EXPECT_TRUE(out.exited);
        EXPECT_EQ(out.reply, "unanswered");
      } else {
        EXPECT_FALSE(out.exited);
        EXPECT_EQ(out.reply, expected);
      }
    }
  }
}

TEST(Dispatcher, DeclinesEveryOtherName) {
  // Names must match exactly: a different case, a trailing space or newline, another spelling or a
  // mere part of a name is declined, with no reply and no platform call.
  for (const std::string name : {"Read_session", "read_session ", "readSession", "", "restart", "notification.notify",
                                 "schedule_focus\n"}) {
    SCOPED_TRACE("[" + name + "]");
    TestHost host;
    host.open("main");
    host.platform().clear_log();
    const Outcome out = dispatch(host, name, "main");
    EXPECT_FALSE(out.taken);
    EXPECT_EQ(out.reply, "unanswered");
    EXPECT_TRUE(host.platform().log().empty());
  }
}

TEST(Dispatcher, WriteSessionSizeTestPrecedesCallerTest) {
  // One byte more than 16 KiB. From "focus" and "settings" a short value gets "Session access
  // denied", so seeing the size error there proves which test comes first.
  const std::string big(16385, 'a');
  for (const std::string label : {"main", "focus", "settings"}) {
    SCOPED_TRACE(label);
    TestHost host;
    host.open("main");
    host.platform().clear_log();
    EXPECT_EQ(dispatch(host, "write_session", label, {{"value", big}}).reply, "err Session too large");
    EXPECT_TRUE(host.platform().log().empty());
  }
}

// Arguments are read before any check of the command, so a bad one fails with the shell's text
// even from a window the command would refuse, and nothing happens.
TEST(Dispatcher, MissingOrMistypedArgumentsFailBeforeTheCommandRuns) {
  struct Case {
    std::string command;
    std::string label;
    Json args;
    std::string key;
  };
  // Nothing is converted: 1 and "true" are not booleans, 42 is not a string, and a deadline may
  // not be negative, fractional or a boolean. The "focus" rows for set_focus_widget and
  // schedule_focus would get "Denied" with good arguments, so they show that the argument error
  // wins. A missing deadline has no row because it is accepted.
  const std::vector<Case> cases = {
      {"set_focus_widget", "main", Json::object(), "active"},
      {"set_focus_widget", "main", {{"active", "true"}}, "active"},
      {"set_focus_widget", "main", {{"active", nullptr}}, "active"},
      {"set_focus_widget", "main", {{"active", 1}}, "active"},
      {"set_focus_widget", "focus", {{"active", "yes"}}, "active"},
      {"write_session", "main", Json::object(), "value"},
      {"write_session", "main", {{"value", 42}}, "value"},
      {"write_session", "main", {{"value", nullptr}}, "value"},
      {"focus_widget_action", "focus", Json::object(), "action"},
      {"focus_widget_action", "focus", {{"action", Json::array({"open"})}}, "action"},
      {"schedule_focus", "main", {{"deadline", "soon"}}, "deadline"},
      {"schedule_focus", "main", {{"deadline", -5}}, "deadline"},
      {"schedule_focus", "main", {{"deadline", 1.5}}, "deadline"},
      {"schedule_focus", "focus", {{"deadline", true}}, "deadline"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + " " + c.args.dump());
    TestHost host;
    host.open("main");
    host.open("focus");
    host.platform().clear_log();
    const Outcome out = dispatch(host, c.command, c.label, c.args);
    EXPECT_TRUE(out.taken);
    // rfind with position 0 can match only at the start, so this is a prefix test. The reply must
    // begin, for example, with "err invalid args `active` for command `set_focus_widget`: ", and
    // whatever detail follows is left open.
    EXPECT_EQ(out.reply.rfind("err invalid args `" + c.key + "` for command `" + c.command + "`: ", 0), 0u)
        << out.reply;
    EXPECT_TRUE(host.platform().log().empty());
    if (c.command == "schedule_focus") {
      // The counter goes up when schedule_focus runs, so zero shows that the command was not
      // reached.
      EXPECT_EQ(host.alert->generation->load(), 0u);
    }
  }
}

TEST(Dispatcher, ScheduleFocusTreatsAMissingDeadlineAsNull) {
  TestHost host;
  host.open("main");
  EXPECT_EQ(dispatch(host, "schedule_focus", "main").reply, "ok null");
  // The count of 1 shows that the command really ran, and that even a null deadline moves the
  // generation on.
  EXPECT_EQ(host.alert->generation->load(), 1u);
}

// The two quick commands answer on the delivering thread before invoke_handler returns; the
// five others answer from an async worker.
TEST(Dispatcher, WhereEachCommandRuns) {
  struct Case {
    std::string command;
    Json args;
    std::string context;
  };
  // "test" is the context of the thread that runs the test itself. restart_app has no row because
  // it ends the process without a reply, so it has no reply context to compare.
  const std::vector<Case> cases = {
      {"schedule_focus", {{"deadline", nullptr}}, "test"},
      {"read_session", Json::object(), "async"},
      {"write_session", {{"value", "v"}}, "async"},
      {"delete_session", Json::object(), "async"},
      {"set_focus_widget", {{"active", false}}, "async"},
      {"focus_widget_action", {{"action", "seal"}}, "async"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Real threads are needed here, so that an answer given before the return can be told from one
    // given by a worker.
    TestHost host(FakeApp::Executors::threads);
    host.open("main");
    host.open("focus");
    // The call is made directly because dispatch waits for idle, which would hide whether the
    // reply was already there when invoke_handler returned.
    auto call = shell::fake::make_call(c.command, host.caller(c.command == "focus_widget_action" ? "focus" : "main"),
                                       c.args);
    ASSERT_TRUE(invoke_handler(host.app, call.request));
    if (c.context == "test") {
      EXPECT_TRUE(call.reply->answered());
    }
    call.reply->wait();
    // The reply can arrive before the worker has finished, so the app is left to go idle before
    // the loop violations are read.
    host.app.wait_idle();
    EXPECT_TRUE(call.reply->ok()) << call.reply->payload();
    EXPECT_EQ(call.reply->context(), c.context);
    EXPECT_TRUE(host.platform().loop_violations().empty());
  }
}

TEST(Dispatcher, RestartRelaunchesWithTheSameArgumentsAndExitsZero) {
  for (const bool spawn_fails : {false, true}) {
    SCOPED_TRACE(spawn_fails);
    TestHost host;
    host.open("main");
    host.platform().set_process("/usr/bin/quillmark", {"--automation", "two words"});
    // A failed spawn changes nothing in the outcome: the attempt is still logged and the process
    // still exits with 0.
    if (spawn_fails) host.platform().fail("spawn_detached");
    host.platform().clear_log();
    const Outcome out = dispatch(host, "restart_app", "main");
    EXPECT_TRUE(out.exited);
    EXPECT_EQ(out.reply, "unanswered");
    EXPECT_EQ(host.platform().log(),
              (std::vector<std::string>{"spawn /usr/bin/quillmark --automation two words", "exit 0"}));
  }
}

}  // namespace
}  // namespace quillmark
