// The look shared by the options and speed dialogs: the four window designs, the owner-drawn
// buttons in their two styles, the language flags, the program's own cursors and the pictures
// of the window-graphics package.
#pragma once

#include <QCursor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include "app/settings.h"

class QPainter;

namespace belvane {

// The auxiliary windows' designs: DialogStyle 1..3 and, with PictureDialogs, the purple one
// drawn from the window-graphics package.
enum class DialogSkin { Concise, Aristocratic, Ribbons, Purple };
DialogSkin SkinFor(const Settings& s);
// Style sheet for the controls of a dialog in `skin`.
QString SkinStyleSheet(DialogSkin skin);
// The text and field colours of `skin`, on top of `base`.
QPalette SkinPalette(DialogSkin skin, QPalette base);
// Style sheet and palette of `skin` on a dialog and its controls.
void ApplySkin(QWidget* dialog, DialogSkin skin);
// The window's face: for the grey designs a heading band with `caption` (capital letters in
// the aristocratic design); for the purple one `background` stretched and `title` centred on top.
inline constexpr int kHeadingHeight = 46;
void PaintDialogFace(QPainter& p, const QRect& rect, DialogSkin skin, const QString& caption,
                     const QImage& background, const QImage& title);

// A picture of ZelCGraph1.dll (program folder, then its parent); null when missing.
QImage WindowGraphic(const QString& name, const QString& programDir);

// Owner-drawn push button: the classic bevelled plate or, with NewButtons, the new flat style;
// dimmed while disabled, the text yellow under the mouse.
class OptionsButton : public QPushButton {
  Q_OBJECT

 public:
  explicit OptionsButton(QWidget* parent = nullptr);
  void setNewStyle(bool newStyle);
  bool newStyle() const { return newStyle_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool newStyle_ = false;
  bool hover_ = false;
};
// Switches every OptionsButton under `root`.
void ApplyButtonStyle(QWidget* root, bool newButtons);

// The language's flag (FlagPictureName: "FlagOEng" ... "FlagOKor"): the built-in picture when
// there is one, else drawn.
QPixmap FlagPixmap(int language, QSize size);

// The four cursors of every window, the program's own red ones with OwnCursor, else the
// system's.
enum class CursorUse { Arrow, Hand, Wait, Edit };
QCursor ProgramCursor(CursorUse use, bool own);
// Sets the arrow on `root`, the hand on its buttons, lists and sliders and the edit cursor on
// its text fields.
void ApplyCursors(QWidget* root, bool own);

}  // namespace belvane
