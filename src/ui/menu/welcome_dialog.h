// The welcome dialog that every new game passes through (name and password), and the
// "To change a name" dialog of the table's popup menu.
#pragma once

#include <QString>

class QWidget;

namespace belvane {

// gameMode 1..5 (a club record): on entry `name` holds the record's name (shown, not
// editable) and `password` the record's stored password (decoded, as ReadRecord gives it);
// the typed password padded with blanks to 5 characters must equal it padded likewise, else
// "The incorrect password!". gameMode 6 (a new player): on entry `name` is the proposed name
// (the name at the table, or Settings::PlayerName); "Mr.X" is shown when it is empty or longer
// than 20 characters; the password must be typed twice alike. On confirmation `name` is the
// name typed without leading and trailing blanks and `password` the password typed
// (unpadded); the caller pads them to 20 and 5 for a new record and remembers the name as
// PlayerName. Returns false when cancelled.
bool ShowWelcomeDialog(QWidget* parent, int gameMode, QString& name, QString& password);

// Asks for the current password and the new name and password (twice). `name` and `password`
// hold the record's name and stored password on entry and the new ones (trimmed, unpadded)
// on confirmation. The caller rewrites the club record (RemoveRecord, InsertRecord) and then
// confirms with ChangedNameText(newName).
bool ShowChangeNameDialog(QWidget* parent, QString& name, QString& password);

// "Your name and/or the password were successfully changed!" + line break + "New name: " +
// name, in the current language.
QString ChangedNameText(const QString& name);

}  // namespace belvane
