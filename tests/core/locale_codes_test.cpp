/*
 * Checks how a numeric language identifier becomes a two-letter code and how a POSIX locale name
 * becomes such an identifier. Each step is tested alone over a table of cases, then the two are
 * chained, with the identifier found for a name going straight into the code lookup. The names are
 * passed in as text, so no test has to change the environment.
 */
#include "runtime/core/locale_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace zbx {
namespace {

std::string code_of(std::uint32_t id) {
  RtString out;
  return language_code(out, id).c_str();
}

TEST(LanguageCode, MapsIdentifiersByTheTable) {
  struct Case {
    std::uint32_t id;
    const char* code;
  };
  const Case cases[] = {
      {1033, "uk"}, {1058, "uk"},   // listed together in the table
      {2057, "us"}, {13321, "us"},  // "en" becomes "us"
      {1032, "gr"},                 // "el" becomes "gr"
      {1031, "de"}, {5127, "de"},  {1025, "ar"}, {16385, "ar"}, {1034, "es"}, {20490, "es"},
      {1028, "ch"}, {2052, "ch"},  {3076, "zh"}, {5124, "zh"},  {1041, "jp"}, {1057, "in"},
      {1093, "be"}, {1099, "ka"},  {1102, "ma"}, {1111, "kn"},  {1125, "di"}, {2074, "sr"},
      {3098, "sr"}, {2068, "no"},  {2070, "pt"}, {1046, "pt"},  {2087, "lt"}, {2115, "uz"},
  };
  for (const Case& c : cases) EXPECT_EQ(code_of(c.id), c.code) << c.id;
}

TEST(LanguageCode, UnlistedIdentifiersAnswerUs) {
  // Zero matters here because it is what an unknown locale name yields. 0x10409 is 1033 with one
  // more bit above the low sixteen, so it shows that the identifier is not cut down to 1033, which
  // would answer "uk".
  for (std::uint32_t id : {0u, 1047u, 1064u, 1070u, 9999u, 65535u, 0x10409u})
    EXPECT_EQ(code_of(id), "us") << id;
}

TEST(LanguageIdForLocale, TurnsLocaleNamesIntoIdentifiers) {
  struct Case {
    const char* name;
    std::uint32_t id;
  };
  // The codeset after the dot and the modifier after the at sign do not change the result:
  // "de_DE.UTF-8" gives 1031 just as "de_DE" does.
  const Case cases[] = {
      {"de_DE", 1031},
      {"de_DE.UTF-8", 1031},
      {"de_AT.ISO-8859-1@euro", 3079},
      {"en_GB.UTF-8", 2057},
      {"en_US", 1033},
      {"pt_BR", 1046},
      {"pt_PT", 2070},
      {"pt", 2070},
      {"fr_CA.utf8", 3084},
      {"de_BE", 1031},  // a country the table does not list: the language's main identifier
      {"zh_TW.UTF-8", 1028},
      {"sr_RS@latin", 3098},
      {"nb_NO", 1044},
      {"", 1033},
      {"C", 1033},
      {"C.UTF-8", 1033},
      {"POSIX", 1033},
      {"xx_YY", 0},
      {"english", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(language_id_for_locale(c.name), c.id) << c.name;
  EXPECT_EQ(language_id_for_locale(nullptr), 1033u);
}

TEST(LanguageIdForLocale, EndsInTheExpectedCodes) {
  // The whole road a POSIX locale takes to the answer of "LOCALE".
  struct Case {
    const char* name;
    const char* code;
  };
  const Case cases[] = {{"de_DE.UTF-8", "de"}, {"en_US.UTF-8", "uk"}, {"en_GB", "us"},
                        {"el_GR", "gr"},       {"C", "uk"},           {"xx", "us"}};
  for (const Case& c : cases) EXPECT_EQ(code_of(language_id_for_locale(c.name)), c.code) << c.name;
}

}  // namespace
}  // namespace zbx
