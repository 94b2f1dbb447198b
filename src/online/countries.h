// The six country tables of the account and passport windows, one per continent digit: the
// English name shown in the lists, the key name stored as Country1 and the ISO code whose flag
// the art generator draws at the same index. Header-only so the build tools can read it.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace belvane::online {

// One list row: the shown English name, the key stored as Country1 (for example "Isle of Man" is
// stored as "Isle_of_Man"), and the flag's ISO code. Unknown rows have no ISO code.
struct TCountry {
  std::string_view name, key, iso;
};

namespace countries_detail {
// Europe: 49 rows, indexes 0..48. Every table starts with Unknown at index 0. Flag codes refer to
// rows by index, so moving a row changes which country an existing code names; Russia is at 1 and
// the United Kingdom at 48.
constexpr TCountry kContinent1[] = {
    {"Unknown", "Unknown", ""},
    {"Russia", "Russia", "ru"},
    {"Albania", "Albania", "al"},
    {"Andorra", "Andorra", "ad"},
    {"Austria", "Austria", "at"},
    {"Belarus", "Belarus", "by"},
    {"Belgium", "Belgium", "be"},
    {"Bosnia & Herzegovina", "Bosnia_Herz.", "ba"},
    {"Bulgaria", "Bulgaria", "bg"},
    {"Croatia", "Croatia", "hr"},
    {"Czech Republic", "Czech_Republic", "cz"},
    {"Denmark", "Denmark", "dk"},
    {"Estonia", "Estonia", "ee"},
    {"Faroe Islands", "Faroe_Islands", "fo"},
    {"Finland", "Finland", "fi"},
    {"France", "France", "fr"},
    {"Germany", "Germany", "de"},
    {"Gibraltar", "Gibraltar", "gi"},
    {"Greece", "Greece", "gr"},
    {"Guernsey", "Guernsey", "gg"},
    {"Hungary", "Hungary", "hu"},
    {"Iceland", "Iceland", "is"},
    {"Ireland", "Ireland", "ie"},
    {"Isle of Man", "Isle_of_Man", "im"},
    {"Italy", "Italy", "it"},
    {"Jersey", "Jersey", "je"},
    {"Latvia", "Latvia", "lv"},
    {"Liechtenstein", "Liechtenstein", "li"},
    {"Lithuania", "Lithuania", "lt"},
    {"Luxembourg", "Luxembourg", "lu"},
    {"Macedonia", "Macedonia", "mk"},
    {"Malta", "Malta", "mt"},
    {"Moldova", "Moldova", "md"},
    {"Monaco", "Monaco", "mc"},
    {"Netherlands", "Netherlands", "nl"},
    {"Norway", "Norway", "no"},
    {"Poland", "Poland", "pl"},
    {"Portugal", "Portugal", "pt"},
    {"Romania", "Romania", "ro"},
    {"San Marino", "San_Marino", "sm"},
    {"Serbia-Montenegro", "Serbia-Mont.", "cs"},
    {"Slovakia", "Slovakia", "sk"},
    {"Slovenia", "Slovenia", "si"},
    {"Spain", "Spain", "es"},
    {"Sweden", "Sweden", "se"},
    {"Switzerland", "Switzerland", "ch"},
    {"Ukraine", "Ukraine", "ua"},
    {"Vatican City", "Vatican_City", "va"},
    {"United Kingdom", "United_Kingdom", "gb"},
};
// Asia: 52 rows, indexes 0..51.
constexpr TCountry kContinent2[] = {
    {"Unknown", "Unknown", ""},
    {"Afghanistan", "Afghanistan", "af"},
    {"Armenia", "Armenia", "am"},
    {"Azerbaijan", "Azerbaijan", "az"},
    {"Bahrain", "Bahrain", "bh"},
    {"Bangladesh", "Bangladesh", "bd"},
    {"Bhutan", "Bhutan", "bt"},
    {"British Indian Ocean Territory", "B.I.O.T.", "io"},
    {"Brunei", "Brunei", "bn"},
    {"Cambodia", "Cambodia", "kh"},
    {"China", "China", "cn"},
    {"Cyprus", "Cyprus", "cy"},
    {"East Timor", "East_Timor", "tl"},
    {"Georgia", "Georgia", "ge"},
    {"Hong Kong", "Hong_Kong", "hk"},
    {"India", "India", "in"},
    {"Indonesia", "Indonesia", "id"},
    {"Iran", "Iran", "ir"},
    {"Iraq", "Iraq", "iq"},
    {"Israel", "Israel", "il"},
    {"Japan", "Japan", "jp"},
    {"Jordan", "Jordan", "jo"},
    {"Kazakhstan", "Kazakhstan", "kz"},
    {"Kuwait", "Kuwait", "kw"},
    {"Kyrgyzstan", "Kyrgyzstan", "kg"},
    {"Laos", "Laos", "la"},
    {"Lebanon", "Lebanon", "lb"},
    {"Macau", "Macau", "mo"},
    {"Malaysia", "Malaysia", "my"},
    {"Maledives", "Maledives", "mv"},
    {"Mongolia", "Mongolia", "mn"},
    {"Myanmar", "Myanmar", "mm"},
    {"Nepal", "Nepal", "np"},
    {"North Korea", "North_Korea", "kp"},
    {"Oman", "Oman", "om"},
    {"Pakistan", "Pakistan", "pk"},
    {"Philippines", "Philippines", "ph"},
    {"Qatar", "Qatar", "qa"},
    {"Saudi Arabia", "Saudi_Arabia", "sa"},
    {"Singapore", "Singapore", "sg"},
    {"South Korea", "South_Korea", "kr"},
    {"Sri-Lanka", "Sri-Lanka", "lk"},
    {"Syria", "Syria", "sy"},
    {"Taiwan", "Taiwan", "tw"},
    {"Tajikistan", "Tajikistan", "tj"},
    {"Thailand", "Thailand", "th"},
    {"Turkey", "Turkey", "tr"},
    {"Turkmenistan", "Turkmenistan", "tm"},
    {"United Arab Emirates", "UAE", "ae"},
    {"Uzbekistan", "Uzbekistan", "uz"},
    {"Vietnam", "Vietnam", "vn"},
    {"Yemen", "Yemen", "ye"},
};
// North America: 36 rows, indexes 0..35.
constexpr TCountry kContinent3[] = {
    {"Unknown", "Unknown", ""},
    {"Anguilla", "Anguilla", "ai"},
    {"Antigua and Barbuda", "Antigua-Barbuda", "ag"},
    {"Aruba", "Aruba", "aw"},
    {"Bahamas", "Bahamas", "bs"},
    {"Barbados", "Barbados", "bb"},
    {"Belize", "Belize", "bz"},
    {"Bermuda", "Bermuda", "bm"},
    {"British Virgin Islands", "BVI", "vg"},
    {"Canada", "Canada", "ca"},
    {"Cayman Islands", "Cayman_Islands", "ky"},
    {"Costa Rica", "Costa_Rica", "cr"},
    {"Cuba", "Cuba", "cu"},
    {"Dominica", "Dominica", "dm"},
    {"Dominican Republic", "Dominican_Rep.", "do"},
    {"El Salvador", "El_Salvador", "sv"},
    {"Greenland", "Greenland", "gl"},
    {"Grenada", "Grenada", "gd"},
    {"Guatemala", "Guatemala", "gt"},
    {"Haiti", "Haiti", "ht"},
    {"Honduras", "Honduras", "hn"},
    {"Jamaica", "Jamaica", "jm"},
    {"Martinique", "Martinique", "mq"},
    {"Mexico", "Mexico", "mx"},
    {"Montserrat", "Montserrat", "ms"},
    {"Nicaragua", "Nicaragua", "ni"},
    {"Panama", "Panama", "pa"},
    {"Puerto Rico", "Puerto_Rico", "pr"},
    {"Saint Kitts and Nevis", "Saint_Kitts_N.", "kn"},
    {"Saint Lucia", "Saint_Lucia", "lc"},
    {"Saint Pierre and Miquelon", "Saint_Pierre_M.", "pm"},
    {"Saint Vincent and the Grenadines", "S.V._Grenadines", "vc"},
    {"Trinidad and Tobago", "Trinidad_Tobago", "tt"},
    {"Turks and Caicos Islands", "Turks_Caicos_I.", "tc"},
    {"USA", "USA", "us"},
    {"Virgin Islands", "Virgin_Islands", "vi"},
};
// South America: 15 rows, indexes 0..14. Keys are written as Country1 exactly as they stand, so
// editing one changes the stored values.
constexpr TCountry kContinent4[] = {
    {"Unknown", "Unknown", ""},
    {"Argentina", "Argentina", "ar"},
    {"Bolivia", "Bolivia", "bo"},
    {"Brazil", "Brazil", "br"},
    {"Chile", "Chile", "cl"},
    {"Colombia", "Colombia", "co"},
    {"Equador", "Equador", "ec"},
    {"Falkland Islands", "Falkland_Isl.", "fk"},
    {"Guyana", "Guyana", "gy"},
    {"Paraquay", "Paraquay", "py"},
    {"Peru", "Peru", "pe"},
    {"South Georgia", "South_Georgia", "gs"},
    {"Suriname", "Suriname", "sr"},
    {"Uruquay", "Uruquay", "uy"},
    {"Venezuela", "Venezuela", "ve"},
};
// Oceania: 24 rows, indexes 0..23.
constexpr TCountry kContinent5[] = {
    {"Unknown", "Unknown", ""},
    {"American Samoa", "American_Samoa", "as"},
    {"Australia", "Australia", "au"},
    {"Cook Islands", "Cook_Islands", "ck"},
    {"Fiji", "Fiji", "fj"},
    {"French Polynesia", "Fr._Polynesia", "pf"},
    {"Guam", "Guam", "gu"},
    {"Kiribati", "Kiribati", "ki"},
    {"Marshall Islands", "Marshall_Isl.", "mh"},
    {"Micronesia", "Micronesia", "fm"},
    {"Nauru", "Nauru", "nr"},
    {"New Zealand", "New_Zealand", "nz"},
    {"Niue", "Niue", "nu"},
    {"Norfolk Island", "Norfolk_Island", "nf"},
    {"Northern Mariana Islands", "N._Mariana_Isl.", "mp"},
    {"Palau", "Palau", "pw"},
    {"Papua New Guinea", "Papua_New_G.", "pg"},
    {"Pitcairn Islands", "Pitcairn_Isl.", "pn"},
    {"Samoa", "Samoa", "ws"},
    {"Solomon Islands", "Solomon_Islands", "sb"},
    {"Tonga", "Tonga", "to"},
    {"Tuvalu", "Tuvalu", "tv"},
    {"Vanuatu", "Vanuatu", "vu"},
    {"Wallis and Futuna", "Wallis-Futuna", "wf"},
};
// Africa: 55 rows, indexes 0..54.
constexpr TCountry kContinent6[] = {
    {"Unknown", "Unknown", ""},
    {"Algeria", "Algeria", "dz"},
    {"Angola", "Angola", "ao"},
    {"Benin", "Benin", "bj"},
    {"Botswana", "Botswana", "bw"},
    {"Burkina Faso", "Burkina_Faso", "bf"},
    {"Burundi", "Burundi", "bi"},
    {"Cameroon", "Cameroon", "cm"},
    {"Cape Verde", "Cape_Verde", "cv"},
    {"Central African Republic", "CAR", "cf"},
    {"Chad", "Chad", "td"},
    {"Comoros", "Comoros", "km"},
    {"Congo Republic", "", "cg"},
    {"Congo Democratic Republic", "Congo_DR", "cd"},
    {"Djibouti", "Djibouti", "dj"},
    {"Egypt", "Egypt", "eg"},
    {"Equatorial Guinea", "Eq._Guinea", "gq"},
    {"Eritrea", "Eritrea", "er"},
    {"Ethiopia", "Ethiopia", "et"},
    {"Gabon", "Gabon", "ga"},
    {"Gambia", "Gambia", "gm"},
    {"Ghana", "Ghana", "gh"},
    {"Guinea", "Guinea", "gn"},
    {"Guinea-Bissau", "Guinea-Bissau", "gw"},
    {"Ivory Coast (Cote Divoire)", "Cote_Divoire", "ci"},
    {"Kenya", "Kenya", "ke"},
    {"Lesotho", "Lesotho", "ls"},
    {"Liberia", "Liberia", "lr"},
    {"Libya", "Libya", "ly"},
    {"Madagascar", "Madagascar", "mg"},
    {"Malawi", "Malawi", "mw"},
    {"Mali", "Mali", "ml"},
    {"Mauretania", "Mauretania", "mr"},
    {"Mauritius", "Mauritius", "mu"},
    {"Morocco", "Morocco", "ma"},
    {"Mozambique", "Mozambique", "mz"},
    {"Namibia", "Namibia", "na"},
    {"Niger", "Niger", "ne"},
    {"Nigeria", "Nigeria", "ng"},
    {"Rwanda", "Rwanda", "rw"},
    {"Saint Helena", "Saint_Helena", "sh"},
    {"Sao Tome and Principe", "Sao_Tome_Pr.", "st"},
    {"Senegal", "Senegal", "sn"},
    {"Seychelles", "Seychelles", "sc"},
    {"Sierra Leone", "Sierra_Leone", "sl"},
    {"Somalia", "Somalia", "so"},
    {"South Africa", "South_Africa", "za"},
    {"Sudan", "Sudan", "sd"},
    {"Swaziland", "Swaziland", "sz"},
    {"Tanzania", "Tanzania", "tz"},
    {"Togo", "Togo", "tg"},
    {"Tunisia", "Tunisia", "tn"},
    {"Uganda", "Uganda", "ug"},
    {"Zambia", "Zambia", "zm"},
    {"Zimbabwe", "Zimbabwe", "zw"},
};
}  // namespace countries_detail

// Continents are numbered 1..kContinentCount, the digit before the '-' in a flag code.
inline constexpr int kContinentCount = 6;

// Continent 1..6 (Europe, Asia, North America, South America, Oceania, Africa); empty otherwise.
constexpr std::span<const TCountry> CountryTable(int continent) {
  using namespace countries_detail;
  // Each array becomes a span of its full length. Any other continent, including 0 and 7..9, gives
  // an empty span, and ReadFlagCode uses that to reject the code.
  switch (continent) {
    case 1: return kContinent1;
    case 2: return kContinent2;
    case 3: return kContinent3;
    case 4: return kContinent4;
    case 5: return kContinent5;
    case 6: return kContinent6;
    default: return {};
  }
}

// A flag code such as "1-001" taken apart; nothing when it is not one of the tables' entries.
struct FlagCode {
  // The defaults name Europe's Unknown row.
  int continent = 1, index = 0;
};
inline std::optional<FlagCode> ReadFlagCode(std::string_view code) {
  // Exactly five characters: a continent digit, '-', then three index digits.
  if (code.size() != 5 || code[1] != '-') return std::nullopt;
  for (char c : {code[0], code[2], code[3], code[4]})
    if (c < '0' || c > '9') return std::nullopt;
  // "1-001" gives continent 1 and index 0*100 + 0*10 + 1 = 1, the Russia row.
  FlagCode f{code[0] - '0', (code[2] - '0') * 100 + (code[3] - '0') * 10 + (code[4] - '0')};
  // The index lies in 0..999, so only the upper bound needs a check. "1-048" is accepted but
  // "1-049" is not, since Europe has 49 rows. "7-001" fails against the empty span.
  if (f.index >= static_cast<int>(CountryTable(f.continent).size())) return std::nullopt;
  return f;
}
inline std::string WriteFlagCode(int continent, int index) {
  // Overwrites the tail of "<continent>-000" with the index digits: continent 2 with index 7 gives
  // "2-007", and with index 48 gives "2-048".
  std::string s = std::to_string(continent) + "-000";
  const std::string n = std::to_string(index);
  s.replace(s.size() - n.size(), n.size(), n);
  return s;
}

}  // namespace belvane::online
