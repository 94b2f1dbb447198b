// Help: the rules of the game and how to play, as an HTML document per language opened in
// the system's viewer.
#pragma once

#include <QString>

class QWidget;

namespace belvane {

// Opens the help of the current language (after the "not translated" excuse when that
// language has no help of its own, showing the English one then).
void OpenHelp(QWidget* parent);

// The help document for `language`, else the English one (then *translated is false); an
// empty string when there is none at all.
QString HelpDocumentPath(int language, bool* translated = nullptr);

}  // namespace belvane
