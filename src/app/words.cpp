// Word-table lookup and the per-language names and codes.
#include "app/words.h"

#include <array>
#include <atomic>

// The table is generated from data/words.tsv into the build folder and compiled here, so
// that the lookup and its data live in one translation unit of this layer.
#include "words_table.cpp"

namespace belvane {
namespace {

// Starts as English until SetLanguage is called; the atomic lets any thread read the setting while
// another changes it, without a lock.
std::atomic<int> gLanguage{kEnglish};

// Guards every table index below; each lookup that fails it falls back to English, index 0.
constexpr bool Valid(int language) { return language >= 0 && language < kLanguageCount; }

// One entry per language in LanguageIndex order; Japanese and Korean reuse the English picture
// suffix, while kVoiceCodes gives them their own.
constexpr std::array<std::string_view, kLanguageCount> kCodes{
    "Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze", "Eng", "Eng"};
constexpr std::array<std::string_view, kLanguageCount> kVoiceCodes{
    "Eng", "Rus", "Deu", "Fra", "Spa", "Chi", "Ita", "Cze", "Jap", "Kor"};
constexpr std::array<std::string_view, kLanguageCount> kListItems{
    "English", "Русский", "Deutsche", "Français", "Español",
    "中文",     "Italiano", "Čeština",  "日本",      "한국인"};

}  // namespace

// Storing only valid values means CurrentLanguage always returns a usable column, e.g.
// SetLanguage(12) makes it return 0.
void SetLanguage(int language) { gLanguage.store(Valid(language) ? language : kEnglish); }

int CurrentLanguage() { return gLanguage.load(); }

std::string Text(Msg message) { return Text(message, CurrentLanguage()); }

std::string Text(Msg message, int language) {
  const auto index = static_cast<int>(message);
  // A Msg built from an out-of-range integer gives an empty string rather than reading past the
  // table.
  if (index < 0 || index >= kMessageCount) return {};
  // Row is the message, column the language; the char8_t text is reinterpreted byte for byte, so
  // the UTF-8 is passed on unchanged.
  const char8_t* text = words::kWordTable[index][Valid(language) ? language : kEnglish];
  return std::string(reinterpret_cast<const char*>(text));
}

std::string_view LanguageCode(int language) { return kCodes[Valid(language) ? language : 0]; }

std::string_view VoiceCode(int language) { return kVoiceCodes[Valid(language) ? language : 0]; }

std::string_view LanguageListItem(int language) {
  return kListItems[Valid(language) ? language : 0];
}

// Japanese and Korean are special-cased because LanguageCode gives "Eng" for them; kGerman gives
// "FlagODeu", and an invalid language ends as "FlagOEng".
std::string FlagPictureName(int language) {
  if (language == kJapanese) return "FlagOJap";
  if (language == kKorean) return "FlagOKor";
  return "FlagO" + std::string(LanguageCode(language));
}

// Only 2 selects the rating header; 0, 1 or any other value gives the score header.
Msg ClubHeader(int clubColumn) {
  return clubColumn == 2 ? Msg::ClubHeaderRating : Msg::ClubHeaderScore;
}

std::string_view MessageName(Msg message) {
  const auto index = static_cast<int>(message);
  if (index < 0 || index >= kMessageCount) return {};
  return words::kMessageNames[index];
}

// Linear search with exact comparison; a name not in the table gives nullopt.
std::optional<Msg> FindMessage(std::string_view name) {
  for (int i = 0; i < kMessageCount; ++i)
    if (name == words::kMessageNames[i]) return static_cast<Msg>(i);
  return std::nullopt;
}

}  // namespace belvane
