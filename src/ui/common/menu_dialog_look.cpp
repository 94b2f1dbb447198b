// Style sheet of the menu side's dialogs.
#include "ui/common/menu_dialog_look.h"

#include <QFont>
#include <QWidget>

#include "ui/common/menu_pictures.h"

namespace belvane {

// Sets a 15-pixel decor font and one style sheet on the dialog, which must not be null. Its
// children inherit both, because the selectors match any descendant of the dialog. Calling it
// again replaces the whole sheet rather than adding to it.
void ApplyDialogLook(QWidget* dialog) {
  QFont font(DecorFontFamily());
  font.setPixelSize(15);
  dialog->setFont(font);
  dialog->setStyleSheet(
      "QDialog { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f5a2a,"
      " stop:1 #0d3317); }"
      "QLabel { color: #f4ecd0; }"
      "QLabel:disabled { color: #8fa58f; }"
      "QLineEdit { background: #fffdf2; color: #1a1a1a; border: 1px solid #c8a640;"
      " border-radius: 3px; padding: 2px 4px; lineedit-password-character: 35; }"
      "QLineEdit:disabled { background: #d9d6c8; color: #505050; }"
      "QPushButton { color: white; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #b83a3a, stop:1 #6e1212); border: 1px solid #e0b860; border-radius: 5px;"
      " padding: 4px 18px; font-weight: bold; }"
      "QPushButton:hover { color: #ffff00; }"
      "QPushButton:pressed { background: #5a0e0e; }"
      "QListWidget, QTableWidget { background: #fffdf2; color: #1a1a1a;"
      " selection-background-color: #1f5a2a; selection-color: white; }"
      "QListWidget:disabled { color: #707070; }"
      "QHeaderView::section { background: #6e1212; color: white; padding: 2px;"
      " border: 1px solid #c8a640; }");
}

}  // namespace belvane
