/*
 * Checks the answers that platform_info gives for its text keys, in two ways. Keys that depend on
 * nothing the user owns are asked directly in the test process through info(). Keys that depend on
 * the user's folders, the locale variables or the stored identifier are asked in a separate
 * system_probe process, whose environment points into a temporary folder. There the fixture's
 * options_ carries the environment from SetUp and set_env into each run(), which hands back the
 * probe's answer lines. Files left below root_ by one run are seen by the next run of the same
 * test, and some tests rely on that.
 */
#include "runtime/program/platform_info.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "runtime/platform/system_calls.h"
#include "tests/support/scoped_call.h"
#include "tests/support/test_support.h"

namespace zbx {
namespace {

using test::without_cr;

namespace fs = std::filesystem;

// Builds a new key for each call because platform_info upper-cases the key in place. The answer is
// copied into a std::string before out goes away.
std::string info(const std::string& key_text) {
  RtString key(key_text.c_str()), out;
  return platform_info(out, key).c_str();
}

using test::on_windows;

// regex_match must cover the whole text, so the patterns need no anchors and extra characters at
// either end fail.
bool matches(const std::string& text, const char* pattern) {
  return std::regex_match(text, std::regex(pattern));
}

// Near misses matter as much as hits: "GLEXT:" answers for whatever follows the colon, but "GLEXT"
// without it does not; "dpi " is not trimmed and "DEV" is not completed to "DEVICE". The key is
// upper-cased even when nothing matches.
TEST(PlatformInfo, FixedKeysIgnoreCaseAndTheKeyBecomesUpperCase) {
  struct Case {
    const char* key;
    const char* upper;
    const char* answer;
  };
  const Case cases[] = {
      {"device", "DEVICE", "DESKTOP"},
      {"Version", "VERSION", "000.001"},
      {"dpi", "DPI", "96"},
      {"hostid", "HOSTID", host_id},
      {"GLEXT:GL_ARB_shader", "GLEXT:GL_ARB_SHADER", "0"},
      {"glext:", "GLEXT:", "0"},
      {"GLEXT", "GLEXT", "NO_DATA"},
      {"TIMEX", "TIMEX", "NO_DATA"},
      {"dpi ", "DPI ", "NO_DATA"},
      {"DEV", "DEV", "NO_DATA"},
      {"whatever", "WHATEVER", "NO_DATA"},
  };
  for (const Case& c : cases) {
    // A non-empty out proves that the answer replaces the old text instead of being added to it.
    RtString key(c.key), out("stale");
    platform_info(out, key);
    EXPECT_EQ(std::string(out.c_str()), c.answer) << c.key;
    EXPECT_EQ(std::string(key.c_str()), c.upper) << c.key;
  }
}

TEST(PlatformInfo, EmptyKeyNamesThePlatform) {
  std::string name = info("");
  EXPECT_TRUE(name == "WIN32" || name == "LINUX") << name;
}

TEST(PlatformInfo, ZeroByteInsideAKeyIsNoMatch) {
  RtString key("time", 4);
  // "\0x" is a zero byte followed by the letter x, which makes the key six bytes long. A
  // comparison that stopped at the zero would see just TIME and answer with the date.
  key.append_bytes("\0x", 2);
  RtString out;
  EXPECT_EQ(std::string(platform_info(out, key).c_str()), "NO_DATA");
}

TEST(PlatformInfo, HostIdIsEightLowerCaseHexDigits) { EXPECT_TRUE(matches(host_id, "[0-9a-f]{8}")); }

TEST(PlatformInfo, TimeKeysGiveTheDateAndTimeNow) {
  for (const char* key : {"TIME", "utctime"}) {
    // The clock may tick while the answer is made, so each second from before to after is
    // accepted. With before = 100 and after = 101, the text may be that of either second.
    std::time_t before = std::time(nullptr);
    std::string text = info(key);
    std::time_t after = std::time(nullptr);
    ASSERT_TRUE(matches(text, "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")) << text;
    bool utc = key[0] == 'u';
    bool same = false;
    for (std::time_t t = before; t <= after && !same; ++t) {
      const std::tm* parts = utc ? std::gmtime(&t) : std::localtime(&t);
      char expected[32];
      std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", parts);
      same = text == expected;
    }
    EXPECT_TRUE(same) << key << ": " << text;
  }
}

// The day pattern allows a leading blank because __DATE__ pads a one-digit day that way.
TEST(PlatformInfo, CompiledIsTheBuildDateAndTime) {
  EXPECT_TRUE(matches(info("compiled"),
                      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] "
                      "[0-9]{4}-[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))
      << info("compiled");
}

TEST(PlatformInfo, BatteryIsAPercentage) {
  std::string text = info("battery");
  // At most three digits get past this check, so the stoi below can neither throw nor overflow.
  ASSERT_TRUE(matches(text, "[0-9]{1,3}")) << text;
  EXPECT_LE(std::stoi(text), 100);
}

TEST(PlatformInfo, TempUsesSlashesAndEndsWithOne) {
  std::string text = info("temp");
  // Must stop the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\\'), std::string::npos) << text;
  EXPECT_EQ(text.back(), '/') << text;
}

TEST(PlatformInfo, LocaleIsATwoLetterCode) {
  EXPECT_TRUE(matches(info("locale"), "[a-z]{2}")) << info("locale");
}

TEST(PlatformInfo, IdFromTheVolumeSerialIsItsMaskedBytesInMemoryOrder) {
  // The + turns the lambda into a plain function pointer, the type the call table's member holds.
  // The replacement lasts until serial goes out of scope, so both info calls below see it.
  test::ScopedCall serial(
      platform::machine_calls(), &platform::MachineCalls::volume_serial,
      +[]() -> std::uint32_t { return 0x12345678u; });
  // The lowest byte is printed first: a masked value of 0xAABBCCDD would read "DDCCBBAA".
  std::uint32_t v = 0x12345678u ^ device_id_mask;
  char expected[9];
  std::snprintf(expected, sizeof expected, "%02X%02X%02X%02X", v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff,
                v >> 24);
  EXPECT_EQ(info("ID"), expected);
  EXPECT_EQ(info("id"), expected);
}

// --- in a probe process with the user's folders in a sandbox ------------------

class PlatformInfoProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::make_temp_dir("platform_info");
    options_ = test::sandbox_options(root_);
    options_.cwd = root_;
    // Wine answers its prefix's own folder whatever the environment says, so
    // there the probe is told the sandbox's folder directly.
    if (on_windows()) options_.env.emplace_back("ZBX_PROBE_APPDATA", test::native_path(appdata_base()));
  }
  void TearDown() override { test::remove_tree(root_); }

  // The probe's "KEY=answer" lines.
  std::vector<std::string> run(const std::vector<std::string>& args) {
    // Expects the probe to end normally with a last line "exit", which is checked and removed so
    // that callers see answers only. Text after the final newline is not collected. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value; callers therefore
    // check the line count before indexing.
    test::ProgramResult result = test::run_program("system_probe", args, options_);
    EXPECT_EQ(result.exit_code, 0);
    std::vector<std::string> lines;
    std::string out = without_cr(result.out);
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(out.substr(start, end - start));
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), "exit");
      lines.pop_back();
    }
    return lines;
  }

  // Overwrites an existing entry so a name set repeatedly, as in the locale loop, keeps one value.
  // Settings stay in options_ for later runs of the same test.
  void set_env(const std::string& name, const std::string& value) {
    for (auto& entry : options_.env)
      if (entry.first == name) {
        entry.second = value;
        return;
      }
    options_.env.emplace_back(name, value);
  }

  // The sandbox's local application-data base folder as the runtime answers it.
  std::string appdata_base() const {
    return on_windows() ? root_ + "/home/AppData/Local" : root_ + "/home/.local/share";
  }

  std::string root_;
  test::ProgramOptions options_;
};

TEST_F(PlatformInfoProcess, AppdataIsCreatedBelowTheUsersFolder) {
  std::vector<std::string> lines = run({"info", "appdata", "APPDATA"});
  ASSERT_EQ(lines.size(), 2u);
  const std::string folder = appdata_base() + "/Zembrix";
  EXPECT_TRUE(fs::is_directory(folder));
  // "APPDATA=" is eight characters, so substr(8) leaves the answer alone.
  EXPECT_EQ(lines[0], "APPDATA=" + lines[1].substr(8));  // the same answer, the key upper-cased
  std::string answer = lines[0].substr(8);
  EXPECT_EQ(answer.find('\\'), std::string::npos) << answer;
  // Compares the folders themselves, not their spelling, which may differ.
  EXPECT_TRUE(fs::equivalent(answer, folder)) << answer;
}

TEST_F(PlatformInfoProcess, DocumentsIsTheUsersDocumentsFolder) {
  std::vector<std::string> lines = run({"info", "documents"});
  ASSERT_EQ(lines.size(), 1u);
  std::string answer = lines[0].substr(std::string("DOCUMENTS=").size());
  EXPECT_EQ(answer.find('\\'), std::string::npos) << answer;
  if (!on_windows()) {
    EXPECT_EQ(answer, root_ + "/home/Documents");
  }
}

TEST_F(PlatformInfoProcess, PosixFoldersWithoutHomeAnswerNoData) {
  if (on_windows()) GTEST_SKIP() << "the folders come from the system there";
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"}) set_env(name, "");
  std::vector<std::string> lines = run({"info", "appdata", "documents"});
  EXPECT_EQ(lines, (std::vector<std::string>{"APPDATA=NO_DATA", "DOCUMENTS=NO_DATA"}));
  EXPECT_EQ(run({"id", "0"}), (std::vector<std::string>{"ID=FA17ED", "ID=FA17ED"}));  // nowhere to keep one
}

TEST_F(PlatformInfoProcess, PosixLocaleComesFromTheLocaleVariables) {
  if (on_windows()) GTEST_SKIP() << "the language comes from the system there";
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* code;
  };
  // The first non-empty variable decides, in the order LC_ALL, LC_MESSAGES, LANG. In the third row
  // it_IT hides both others and gives "it"; "C" in LC_ALL likewise keeps de_DE from being used.
  const Case cases[] = {
      {"", "", "de_DE.UTF-8", "de"},
      {"", "fr_CA", "de_DE", "fr"},
      {"it_IT", "fr_CA", "de_DE", "it"},
      {"", "", "en_GB.UTF-8", "us"},
      {"", "", "en_US.UTF-8", "uk"},
      {"", "", "el_GR", "gr"},
      {"", "", "", "uk"},
      {"C", "", "de_DE", "uk"},
      {"", "", "xx_YY", "us"},
  };
  for (const Case& c : cases) {
    // All three are set for every row, as a value left from the row before would otherwise take
    // part.
    set_env("LC_ALL", c.lc_all);
    set_env("LC_MESSAGES", c.lc_messages);
    set_env("LANG", c.lang);
    EXPECT_EQ(run({"info", "locale"}), std::vector<std::string>{std::string("LOCALE=") + c.code})
        << c.lc_all << "/" << c.lc_messages << "/" << c.lang;
  }
}

TEST_F(PlatformInfoProcess, IdWithASerialNeverTouchesTheIdentifierFile) {
  std::vector<std::string> lines = run({"id", "0x12345678"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(matches(lines[0], "ID=[0-9A-F]{8}")) << lines[0];
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_FALSE(fs::exists(appdata_base() + "/Zembrix"));  // not even the folder was made
}

TEST_F(PlatformInfoProcess, IdWithoutSerialIsCreatedOnceAndThenReadFromItsFile) {
  std::vector<std::string> first = run({"id", "0"});
  ASSERT_EQ(first.size(), 2u);
  const std::string file = appdata_base() + "/Zembrix/zembrix.deviceid";
  std::string id = test::read_file(file);
  ASSERT_TRUE(matches(id, "[0-9A-F]{32}")) << id;
  // A fresh process: the C library's first numbers 41 and 18467 and the
  // generator's first words after the seed 0 fill the first and third words.
  EXPECT_EQ(id.substr(0, 8), "DA322900");
  // Each word is eight digits, so the third starts at 16. The second and fourth are held only to
  // the hex pattern above.
  EXPECT_EQ(id.substr(16, 8), "23489E20");
  EXPECT_EQ(first, (std::vector<std::string>{"ID=" + id, "ID=" + id}));
  EXPECT_EQ(run({"id", "0"}), first);  // a later run reads the file
}

TEST_F(PlatformInfoProcess, IdFileContentIsTrimmedAndABlankFileReplaced) {
  const std::string folder = appdata_base() + "/Zembrix";
  fs::create_directories(folder);
  const std::string file = folder + "/zembrix.deviceid";
  // White space goes from both ends while the blank inside stays, and the content need not look
  // like a generated identifier.
  test::write_file(file, " \t MY-DEVICE 7\r\n\f\v");
  EXPECT_EQ(run({"id", "0"}), (std::vector<std::string>{"ID=MY-DEVICE 7", "ID=MY-DEVICE 7"}));
  EXPECT_EQ(test::read_file(file), " \t MY-DEVICE 7\r\n\f\v");  // read, never rewritten

  // A file with nothing but white space counts as having no identifier: a new one is made and
  // stored, and substr(3) drops "ID=" to compare it with the file.
  test::write_file(file, "  \n\n \r\n");
  std::vector<std::string> lines = run({"id", "0"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(matches(lines[0], "ID=[0-9A-F]{32}")) << lines[0];
  EXPECT_EQ(test::read_file(file), lines[0].substr(3));
}

}  // namespace
}  // namespace zbx
