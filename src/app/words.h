// The word tables: every shown text in ten languages, looked up by message name in the
// current language with no fallback (an empty entry shows as an empty text).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "messages.h"

namespace belvane {

// Values of the `Language` setting; the order of the word-table columns.
enum LanguageIndex : int {
  kEnglish = 0,
  kRussian = 1,
  kGerman = 2,
  kFrench = 3,
  kSpanish = 4,
  kChinese = 5,
  kItalian = 6,
  kCzech = 7,
  kJapanese = 8,
  kKorean = 9,
};

// The current language. A value outside 0..9 selects English.
void SetLanguage(int language);
int CurrentLanguage();

// The message in the current language (UTF-8), or in the language given.
std::string Text(Msg message);
std::string Text(Msg message, int language);

// Suffix of language-dependent picture names ("Cap" + code, "GFormOpt" + code); Japanese
// and Korean use the English pictures.
std::string_view LanguageCode(int language);
// Suffix of the spoken card names ("Ch09" + "Voice" + code); every language has its own.
std::string_view VoiceCode(int language);
// The language's own name as listed in the options dialog.
std::string_view LanguageListItem(int language);
// Name of the language's flag picture.
std::string FlagPictureName(int language);

// Header of the club table for `ClubColumn` 1 (score) or 2 (rating); other values give 1's.
Msg ClubHeader(int clubColumn);

// The message's name as written in the word table, and the reverse lookup.
std::string_view MessageName(Msg message);
std::optional<Msg> FindMessage(std::string_view name);

}  // namespace belvane
