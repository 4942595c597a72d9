#include "runtime/net/session/session_origin_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/net/session/session_commands.h"

namespace zbx {
namespace {

TEST(SessionOriginPolicy, TheHostOfAnAuthorityIsReadInLowerCaseWithoutItsPort) {
  const struct {
    const char* authority;
    const char* host;
  } cases[] = {
      {"127.0.0.1:27910", "127.0.0.1"},
      {"127.0.0.1", "127.0.0.1"},
      {"LocalHost:80", "localhost"},
      {"[::1]:27910", "[::1]"},
      {"[::FFFF:127.0.0.1]", "[::ffff:127.0.0.1]"},
      {"Games.Example:443", "games.example"},
      {"", ""},
      {":80", ""},
      {"host:", ""},
      {"host:65536", ""},
      {"host:8o", ""},
      {"host:80:81", ""},
      {"user@host", ""},
      {"host/path", ""},
      {"ho st", ""},
      {"[::1", ""},
      {"[::1]x", ""},
      {"[not:v6]:80", ""},
      {"[1:2:3:4:5:6:7:8:9]", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(authority_host(c.authority), c.host) << c.authority;
}

TEST(SessionOriginPolicy, OnlyIpLiteralsAndLocalhostAreAddresses) {
  const struct {
    const char* host;
    bool address;
  } cases[] = {
      {"127.0.0.1", true},
      {"192.168.1.20", true},
      {"0.0.0.0", true},
      {"localhost", true},
      {"[::1]", true},
      {"[::]", true},
      {"[fe80::1:2]", true},
      {"[1:2:3:4:5:6:7:8]", true},
      {"[::ffff:10.0.0.1]", true},
      {"[1::2::3]", false},
      {"[1:2:3:4:5:6:7]", false},
      {"[12345::]", false},
      {"[1.2.3.4::]", false},
      {"256.0.0.1", false},
      {"1.2.3", false},
      {"1.2.3.4.5", false},
      {"01234.0.0.1", false},
      {"localhost.", false},
      {"sub.localhost", false},
      {"rebind.test", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_address_host(c.host), c.address) << c.host;
}

TEST(SessionOriginPolicy, OriginsAreKeptInTheFormBrowsersSendThem) {
  const struct {
    const char* text;
    const char* canonical;
  } cases[] = {
      {"https://Games.Example", "https://games.example"},
      {"https://games.example:443", "https://games.example"},
      {"http://games.example:80", "http://games.example"},
      {"http://games.example:443", "http://games.example:443"},
      {"HTTP://127.0.0.1:8000", "http://127.0.0.1:8000"},
      {"http://[::1]:8000", "http://[::1]:8000"},
      {"http://[::1]:80", "http://[::1]"},
      {"https://games.example/", ""},
      {"https://games.example/play", ""},
      {"https://user@games.example", ""},
      {"games.example", ""},
      {"://games.example", ""},
      {"1http://games.example", ""},
      {"null", ""},
      {"*", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(canonical_origin(c.text), c.canonical) << c.text;
}

TEST(SessionOriginPolicy, APageGetsInFromTheSessionsAddressOrWhenAllowed) {
  const std::vector<std::string> none;
  const std::vector<std::string> games = {"https://games.example", "http://rebind.test:8000"};
  const std::vector<std::string> any = {"*"};
  const struct {
    bool has_origin;
    const char* origin;
    const char* host;
    const std::vector<std::string>& allowed;
    bool permitted;
    const char* why;
  } cases[] = {
      {false, "", "127.0.0.1:27910", none, true, "no Origin: not a browser"},
      {false, "", "anything.example", none, true, "no Origin, whatever the Host"},
      {true, "http://127.0.0.1:8000", "127.0.0.1:27910", none, true, "a page of the same address"},
      {true, "https://127.0.0.1", "127.0.0.1:27910", none, true, "same address, another scheme"},
      {true, "http://localhost:8000", "localhost:27910", none, true, "localhost to localhost"},
      {true, "http://[::1]:8000", "[::1]:27910", none, true, "IPv6 loopback"},
      {true, "http://192.168.1.20:8000", "192.168.1.20:27910", none, true, "a LAN address"},
      {true, "http://127.0.0.2:8000", "127.0.0.1:27910", none, false, "another address"},
      {true, "http://localhost:8000", "127.0.0.1:27910", none, false, "localhost is not 127.0.0.1"},
      {true, "https://evil.example", "127.0.0.1:27910", none, false, "a web site"},
      {true, "http://rebind.test:8000", "rebind.test:27910", none, false, "a name pointed at the session"},
      {true, "http://rebind.test:8000", "rebind.test:27910", games, true, "that name, allowed"},
      {true, "https://games.example", "127.0.0.1:27910", games, true, "an allowed origin"},
      {true, "https://games.example:443", "games.example", games, true, "its default port written out"},
      {true, "https://Games.Example", "games.example", games, true, "in another case"},
      {true, "http://games.example", "127.0.0.1:27910", games, false, "the allowed name, another scheme"},
      {true, "https://games.example:8443", "127.0.0.1:27910", games, false, "the allowed name, another port"},
      {true, "https://evil.example", "games.example", games, false, "a Host that is allowed says nothing"},
      {true, "null", "127.0.0.1:27910", none, false, "a file page or a sandboxed frame"},
      {true, "", "127.0.0.1:27910", none, false, "an empty Origin"},
      {true, "http://127.0.0.1:8000", "", none, false, "an empty Host"},
      {true, "http://127.0.0.1:8000/", "127.0.0.1:27910", none, false, "an origin with a path"},
      {true, "https://evil.example", "127.0.0.1:27910", any, true, "anything, when * is allowed"},
      {true, "null", "127.0.0.1:27910", any, true, "even null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(upgrade_permitted(UpgradeOrigin{c.has_origin, c.origin, c.host}, c.allowed), c.permitted)
        << c.why << ": Origin " << c.origin << ", Host " << c.host;
  }
}

TEST(SessionOriginPolicy, TheProgramsListTakesOnlyOriginsAndStar) {
  clear_allowed_origins();
  EXPECT_EQ(session_allow_origin(RtString("https://Games.Example:443")), 1);
  EXPECT_EQ(session_allow_origin(RtString("https://games.example")), 1);  // already there
  EXPECT_EQ(session_allow_origin(RtString("https://games.example/")), 0);
  EXPECT_EQ(session_allow_origin(RtString("games.example")), 0);
  EXPECT_EQ(session_allow_origin(RtString("")), 0);
  EXPECT_EQ(allowed_origins(), std::vector<std::string>{"https://games.example"});
  const UpgradeOrigin stranger{true, "https://evil.example", "127.0.0.1:27910"};
  EXPECT_TRUE(session_upgrade_permitted(UpgradeOrigin{true, "https://games.example", "127.0.0.1:1"}));
  EXPECT_FALSE(session_upgrade_permitted(stranger));
  EXPECT_EQ(session_allow_origin(RtString("*")), 1);
  EXPECT_TRUE(session_upgrade_permitted(stranger));
  clear_allowed_origins();
  EXPECT_FALSE(session_upgrade_permitted(stranger));
}

}  // namespace
}  // namespace zbx
