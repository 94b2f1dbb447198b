// The word tables' language (0..9) that a system locale asks for, if it is one of them.
#pragma once

#include <QLocale>
#include <optional>

namespace belvane {

std::optional<int> WordLanguageOf(const QLocale& locale);

// The first of the system's preferred languages that the word tables have.
std::optional<int> SystemWordLanguage();

}  // namespace belvane
