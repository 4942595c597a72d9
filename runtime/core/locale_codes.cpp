/*
 * Translates in two directions through constant tables: a Windows language identifier to a
 * two-letter code, and a POSIX locale name to such an identifier. Both lookups are linear scans
 * that change no shared state, so calls need no order. The tables are not inverses of each other:
 * "en_US" gives 1033, which the code table lists under "UK", so feeding one result into the other
 * answers "uk". An identifier of 0 means an unknown locale and comes out of the code lookup as
 * "us".
 */
#include "runtime/core/locale_codes.h"

#include <cstring>
#include <string>

namespace zbx {

namespace {

// --- identifiers to codes ---------------------------------------------------
// The first row that lists an identifier wins; rows keep the table's order.

struct CodeRow {
  // Exactly two ASCII letters: language_code reads the first two characters and lowers them with a
  // bit operation that is right only for letters.
  const char* code;
  // The "ES" row fills all 20 places and so has no closing zero; there the array bound ends the
  // scan. A longer row needs a larger array.
  std::uint16_t ids[20];  // zero-terminated when shorter
};

// Laid out by hand, a language a line.
// clang-format off
const CodeRow code_rows[] = {
    {"AR", {1025, 2049, 3073, 4097, 5121, 6145, 7169, 8193, 9217, 10241, 11265, 12289, 13313, 14337, 15361, 16385}},
    {"BG", {1026}},
    {"CA", {1027}},
    {"CH", {1028, 2052}},
    {"CS", {1029}},
    {"DA", {1030}},
    {"DE", {1031, 2055, 3079, 4103, 5127}},
    {"EL", {1032}},
    {"UK", {1033, 1058}},
    {"ES", {1034, 2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370,
            16394, 17418, 18442, 19466, 20490}},
    {"FI", {1035}},
    {"FR", {1036, 2060, 3084, 4108, 5132, 6156}},
    {"HE", {1037}},
    {"HU", {1038}},
    {"IS", {1039}},
    {"IT", {1040, 2064}},
    {"JP", {1041}},
    {"KO", {1042}},
    {"NL", {1043, 2067}},
    {"NO", {1044, 2068}},
    {"PL", {1045}},
    {"PT", {1046, 2070}},
    {"RO", {1048}},
    {"RU", {1049}},
    {"HR", {1050}},
    {"SK", {1051}},
    {"SQ", {1052}},
    {"SV", {1053, 2077}},
    {"TH", {1054}},
    {"TR", {1055}},
    {"UR", {1056, 2080}},
    {"IN", {1057}},
    {"BE", {1059, 1093}},
    {"SL", {1060}},
    {"ET", {1061}},
    {"LV", {1062}},
    {"LT", {1063, 2087}},
    {"FA", {1065}},
    {"VI", {1066}},
    {"HY", {1067}},
    {"AZ", {1068, 2092}},
    {"EU", {1069}},
    {"MK", {1071}},
    {"AF", {1078}},
    {"KA", {1079, 1099}},
    {"FO", {1080}},
    {"HI", {1081}},
    {"MS", {1086, 2110}},
    {"KK", {1087}},
    {"KY", {1088}},
    {"SW", {1089}},
    {"UZ", {1091, 2115}},
    {"TT", {1092}},
    {"PA", {1094}},
    {"GU", {1095}},
    {"OR", {1096}},
    {"TA", {1097}},
    {"TE", {1098}},
    {"MA", {1100, 1102}},
    {"AS", {1101}},
    {"SA", {1103}},
    {"MO", {1104}},
    {"GL", {1110}},
    {"KN", {1111}},
    {"SY", {1114}},
    {"DI", {1125}},
    {"EN", {2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273, 12297, 13321}},
    {"SR", {2074, 3098}},
    {"ZH", {3076, 4100, 5124}},
};
// clang-format on

const char* table_code(std::uint32_t id) {
  // Row order decides only when an identifier is listed twice; a new row placed earlier would take
  // over an identifier that a later row also lists.
  for (const CodeRow& row : code_rows)
    for (std::uint16_t listed : row.ids) {
      // Tested before the comparison, so an id of 0 cannot match the zero padding of a short row
      // and falls through to "US".
      if (listed == 0) break;
      // The listed value is widened to 32 bits, so an id above 65535 matches nothing; it is not
      // cut down to its low half.
      if (listed == id) return row.code;
    }
  // Upper case like the table's codes, because language_code lowers whatever it gets from here.
  return "US";  // not listed
}

// --- locale names to identifiers --------------------------------------------
// "ll_CC" rows for a language in a country, "ll" rows for the language's main
// identifier when the country is missing or not listed.

struct LocaleRow {
  // Compared whole and case-sensitively: "de_DE" matches its row, "de_de" does not.
  const char* name;
  // Must not be 0, which locale_row_id returns for a name without a row.
  std::uint16_t id;
};

// Laid out by hand, a language a line.
// clang-format off
const LocaleRow locale_rows[] = {
    {"ar", 1025}, {"ar_SA", 1025}, {"ar_IQ", 2049}, {"ar_EG", 3073}, {"ar_LY", 4097}, {"ar_DZ", 5121},
    {"ar_MA", 6145}, {"ar_TN", 7169}, {"ar_OM", 8193}, {"ar_YE", 9217}, {"ar_SY", 10241}, {"ar_JO", 11265},
    {"ar_LB", 12289}, {"ar_KW", 13313}, {"ar_AE", 14337}, {"ar_BH", 15361}, {"ar_QA", 16385},
    {"bg", 1026}, {"ca", 1027}, {"cs", 1029}, {"da", 1030},
    {"de", 1031}, {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103}, {"de_LI", 5127},
    {"el", 1032},
    {"en", 1033}, {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153}, {"en_ZA", 7177}, {"en_JM", 8201}, {"en_BZ", 10249}, {"en_TT", 11273}, {"en_ZW", 12297},
    {"en_PH", 13321},
    {"es", 3082}, {"es_ES", 3082}, {"es_MX", 2058}, {"es_GT", 4106}, {"es_CR", 5130}, {"es_PA", 6154},
    {"es_DO", 7178}, {"es_VE", 8202}, {"es_CO", 9226}, {"es_PE", 10250}, {"es_AR", 11274}, {"es_EC", 12298},
    {"es_CL", 13322}, {"es_UY", 14346}, {"es_PY", 15370}, {"es_BO", 16394}, {"es_SV", 17418}, {"es_HN", 18442},
    {"es_NI", 19466}, {"es_PR", 20490},
    {"fi", 1035},
    {"fr", 1036}, {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132},
    {"fr_MC", 6156},
    {"he", 1037}, {"iw", 1037}, {"hu", 1038}, {"is", 1039},
    {"it", 1040}, {"it_CH", 2064},
    {"ja", 1041}, {"ko", 1042},
    {"nl", 1043}, {"nl_BE", 2067},
    {"nb", 1044}, {"no", 1044}, {"nn", 2068},
    {"pl", 1045},
    {"pt", 2070}, {"pt_PT", 2070}, {"pt_BR", 1046},
    {"ro", 1048}, {"ru", 1049}, {"hr", 1050}, {"sk", 1051}, {"sq", 1052},
    {"sv", 1053}, {"sv_FI", 2077},
    {"th", 1054}, {"tr", 1055},
    {"ur", 1056}, {"ur_IN", 2080},
    {"id", 1057}, {"in", 1057}, {"uk", 1058}, {"be", 1059}, {"sl", 1060}, {"et", 1061}, {"lv", 1062},
    {"lt", 1063}, {"fa", 1065}, {"vi", 1066}, {"hy", 1067}, {"az", 1068}, {"eu", 1069}, {"mk", 1071},
    {"af", 1078}, {"ka", 1079}, {"fo", 1080}, {"hi", 1081},
    {"ms", 1086}, {"ms_BN", 2110},
    {"kk", 1087}, {"ky", 1088}, {"sw", 1089}, {"uz", 1091}, {"tt", 1092}, {"bn", 1093}, {"pa", 1094},
    {"gu", 1095}, {"or", 1096}, {"ta", 1097}, {"te", 1098}, {"kn", 1099}, {"ml", 1100}, {"as", 1101},
    {"mr", 1102}, {"sa", 1103}, {"mn", 1104}, {"gl", 1110}, {"kok", 1111}, {"syr", 1114}, {"dv", 1125},
    {"sr", 3098}, {"sr_CS", 2074},
    {"zh", 2052}, {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124},
};
// clang-format on

std::uint32_t locale_row_id(const std::string& name) {
  // The whole name has to match, so "de" never stops at "de_DE" and the order of the rows does not
  // affect the result while names stay unique.
  for (const LocaleRow& row : locale_rows)
    if (name == row.name) return row.id;
  return 0;
}

}  // namespace

// Looks the code up, lowers it, then replaces two results. For 2057 the table gives "EN", which
// becomes "en" and then "us"; for 1031 "DE" becomes "de" and is kept.
RtString& language_code(RtString& out, std::uint32_t language_id) {
  const char* code = table_code(language_id);
  // Setting bit 0x20 turns an ASCII capital into its small letter: 'D' is 0x44 and 'd' is 0x64.
  // The closing 0 makes the array a C text for strcmp and assign_text.
  char lower[3] = {static_cast<char>(code[0] | 0x20), static_cast<char>(code[1] | 0x20), 0};
  if (std::strcmp(lower, "el") == 0)
    out.assign_text("gr");
  else if (std::strcmp(lower, "en") == 0)
    out.assign_text("us");
  else
    out.assign_text(lower);
  return out;
}

// Cuts the name down to language and country, answers the default names, then tries the most
// specific row first. "fr_CA.UTF-8" becomes "fr_CA" and gives 3084; "fr_XX" has no row of its own,
// so "fr" gives 1036.
std::uint32_t language_id_for_locale(const char* locale_name) {
  // A std::string must not be built from null, so null becomes the empty name and ends at the 1033
  // default.
  std::string name = locale_name != nullptr ? locale_name : "";
  name = name.substr(0, name.find_first_of(".@"));  // codeset and modifier do not matter
  // Has to follow the cut above: "C.UTF-8" is "C" only by now, and ".UTF-8" has become empty.
  if (name.empty() || name == "C" || name == "POSIX") return 1033;
  // Without an underscore this is the whole name again, and the second lookup then merely repeats
  // the first.
  std::string language = name.substr(0, name.find('_'));
  // The full name goes first because a country can differ from the main identifier: "pt_BR" is
  // 1046, while "pt" alone is 2070.
  if (std::uint32_t id = locale_row_id(name)) return id;
  return locale_row_id(language);
}

}  // namespace zbx
