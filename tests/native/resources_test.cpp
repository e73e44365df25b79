/*
 * Checks a table that hands out numeric ids for shared objects of differing types, first by
 * calling it directly and then through the close command a page would send. The direct tests cover
 * lookup by type, ids that stay unique after a close and under concurrent adds, and objects that
 * outlive their entry. The command test builds requests whose reply writes into a local Answer,
 * then reads that answer and the table's size.
 */
#include "shell/resources.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

struct Held {
  std::string name;
};
// Never stored; it exists to ask for a held id under the wrong type.
struct Other {};

struct Answer {
  // Empty until the reply runs, which keeps "no answer" apart from a refusal.
  std::optional<bool> ok;
  std::string payload;
};

// The reply keeps a reference to `answer`, so `answer` must outlive the request and any late
// reply.
CommandRequest request_with(Json args, Answer& answer) {
  return CommandRequest{"resources.close", {}, std::move(args),
                        CommandReply([&answer](bool ok, std::string payload) {
                          answer.ok = ok;
                          answer.payload = std::move(payload);
                        }),
                        {}};
}

TEST(ResourceTable, AddGetCloseRoundTrip) {
  ResourceTable table;
  auto first = table.add(std::make_shared<Held>(Held{"a"}));
  auto second = table.add(std::make_shared<Held>(Held{"b"}));
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  ASSERT_TRUE(table.get<Held>(first));
  EXPECT_EQ(table.get<Held>(first)->name, "a");
  EXPECT_EQ(table.get<Held>(second)->name, "b");

  EXPECT_TRUE(table.close(first));
  EXPECT_FALSE(table.get<Held>(first));
  EXPECT_FALSE(table.close(first));
  EXPECT_TRUE(table.get<Held>(second));
}

TEST(ResourceTable, WrongTypeIsNotHandedOut) {
  ResourceTable table;
  auto id = table.add(std::make_shared<Held>());
  EXPECT_FALSE(table.get<Other>(id));
  EXPECT_TRUE(table.get<Held>(id));
}

TEST(ResourceTable, IdsAreNotReusedAfterClose) {
  ResourceTable table;
  auto id = table.add(std::make_shared<Held>(Held{"old"}));
  table.close(id);
  auto next = table.add(std::make_shared<Held>(Held{"new"}));
  EXPECT_NE(id, next);
  EXPECT_FALSE(table.get<Held>(id));
}

TEST(ResourceTable, AHolderKeepsTheObjectAfterClose) {
  ResourceTable table;
  auto id = table.add(std::make_shared<Held>(Held{"kept"}));
  // The pointer from get shares ownership, so closing the id drops the table's hold but not the
  // object.
  auto held = table.get<Held>(id);
  table.close(id);
  EXPECT_EQ(held->name, "kept");
}

TEST(ResourceTable, ConcurrentAddsGetDistinctIds) {
  ResourceTable table;
  std::vector<std::vector<ResourceId>> ids(4);
  std::vector<std::thread> threads;
  // Each thread writes only to its own inner vector; `ids` is sized beforehand because growing it
  // would invalidate these references.
  for (auto& mine : ids)
    threads.emplace_back([&table, &mine] {
      for (int i = 0; i < 200; ++i) {
        auto id = table.add(std::make_shared<Held>());
        mine.push_back(id);
        // Odd rounds close their id at once, so adds race with closes. Each thread leaves 100 of
        // its 200 entries, 400 over four threads.
        if (i % 2) table.close(id);
      }
    });
  for (auto& t : threads) t.join();
  std::vector<ResourceId> all;
  for (auto& mine : ids) all.insert(all.end(), mine.begin(), mine.end());
  // adjacent_find sees only equal neighbours, so the ids are sorted first.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(table.size(), 400u);
}

TEST(ResourcesClose, AnswersNullForAHeldIdAndRefusesTheRest) {
  struct Case {
    const char* name;
    Json args;
    bool ok;
  };
  ResourceTable table;
  auto id = table.add(std::make_shared<Held>());
  auto second = table.add(std::make_shared<Held>());
  // Order matters: "same id again" is refused because the first case closed that id. 1 << 33 has
  // all its low 32 bits zero, so a narrowing cast would turn it into 0.
  std::vector<Case> cases = {
      {"held id", Json{{"rid", id}}, true},
      {"held id as a signed number", Json{{"rid", static_cast<int>(second)}}, true},
      {"same id again", Json{{"rid", id}}, false},
      {"never handed out", Json{{"rid", 9999}}, false},
      {"zero", Json{{"rid", 0}}, false},
      {"negative", Json{{"rid", -1}}, false},
      {"beyond 32 bits", Json{{"rid", 1ull << 33}}, false},
      {"text", Json{{"rid", "1"}}, false},
      {"fraction", Json{{"rid", 1.5}}, false},
      {"missing", Json::object(), false},
      {"not an object", Json::array({1}), false},
  };
  for (auto& c : cases) {
    Answer answer;
    resources_close(table, request_with(c.args, answer));
    ASSERT_TRUE(answer.ok.has_value()) << c.name;
    EXPECT_EQ(*answer.ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(answer.payload, "null") << c.name;
    }
  }
  // Both held ids were closed by the two accepted cases.
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
}  // namespace shell
