// Qt's own texts (the standard buttons "Yes", "No", "Cancel", input boxes, the text
// browser's menu) in the game's language, from Qt's translation files.
#pragma once

namespace belvane {

// Replaces the Qt translation in use by the one for `language` (the word tables' 0..9);
// English, or a language whose file is missing, leaves Qt's own English. True when loaded.
bool UseQtTranslations(int language);

}  // namespace belvane
