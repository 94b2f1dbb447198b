// Help: the rules of the game and how to play, as an HTML document per language shown in the
// program's own help window, with a link that opens it in the system's browser.
#pragma once

#include <QString>

class QWidget;

namespace belvane {

// Opens the help of the current language in the help window (after the "not translated"
// excuse when that language has no help of its own, showing the English one then), at the
// section with the anchor `section` when one is given ("online": online play).
void OpenHelp(QWidget* parent, const QString& section = {});

// The help window showing `path` (one per run, raised when open again) at `section`; null
// without a path.
QWidget* ShowHelpWindow(QWidget* parent, const QString& path, const QString& section = {});

// The help document for `language`, else the English one (then *translated is false); an
// empty string when there is none at all.
QString HelpDocumentPath(int language, bool* translated = nullptr);

}  // namespace belvane
