// The word tables' languages by Qt's language codes.
#include "ui/common/system_language.h"

#include <array>
#include <utility>

#include "app/words.h"

namespace belvane {
namespace {

constexpr std::array<std::pair<QLocale::Language, int>, 10> kWordLanguages{{
    {QLocale::English, kEnglish},
    {QLocale::Russian, kRussian},
    {QLocale::German, kGerman},
    {QLocale::French, kFrench},
    {QLocale::Spanish, kSpanish},
    {QLocale::Chinese, kChinese},
    {QLocale::Italian, kItalian},
    {QLocale::Czech, kCzech},
    {QLocale::Japanese, kJapanese},
    {QLocale::Korean, kKorean},
}};

}  // namespace

std::optional<int> WordLanguageOf(const QLocale& locale) {
  for (const auto& [language, word] : kWordLanguages) {
    if (locale.language() == language) return word;
  }
  return std::nullopt;
}

std::optional<int> SystemWordLanguage() {
  // LANGUAGE may list several ("de:en"); the locale's own language comes first.
  if (auto own = WordLanguageOf(QLocale::system())) return own;
  for (const QString& name : QLocale::system().uiLanguages()) {
    if (auto word = WordLanguageOf(QLocale(name))) return word;
  }
  return std::nullopt;
}

}  // namespace belvane
