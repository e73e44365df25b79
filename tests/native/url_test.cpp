// Addresses: which hosts are this machine, in every form the parser accepts for them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/url.hpp"

namespace {

TEST(Url, LoopbackHostsInEveryForm) {
  struct Case {
    std::string address;
    bool loopback;
  };
  const std::vector<Case> cases = {
      {"http://localhost:8080/", true},
      {"http://LOCALHOST/", true},
      {"http://127.0.0.1:5173/", true},
      {"http://127.255.1.2/", true},
      {"http://127.1/", true},           // short form of 127.0.0.1
      {"http://0x7f.0.0.1/", true},      // hexadecimal
      {"http://2130706433/", true},      // one number
      {"http://127.000.000.001/", true},
      {"http://[::1]:3000/", true},
      {"http://[0:0:0:0:0:0:0:1]/", true},
      {"http://[::0001]/", true},
      {"http://128.0.0.1/", false},
      {"http://10.0.0.1/", false},
      {"http://127.example.com/", false},
      {"http://localhost.example.com/", false},
      {"http://[::2]/", false},
      {"http://[::ffff:127.0.0.1]/", false},  // a mapped address is not the IPv6 loopback
      {"http://[2001:db8::1]/", false},
      {"https://example.com/", false},
  };
  for (const auto& c : cases) {
    auto url = shell::parse_url(c.address);
    ASSERT_TRUE(url) << c.address;
    EXPECT_EQ(shell::is_loopback(*url), c.loopback) << c.address << " (host " << url->host << ")";
  }
}

}  // namespace
