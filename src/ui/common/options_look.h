// The look shared by the options and speed dialogs: the four window designs, the owner-drawn
// buttons in their two styles, the language flags, the program's own cursors and the pictures
// of the window-graphics package.
#pragma once

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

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
// system's. The own hand, wait and edit cursors are animated; ProgramCursor gives their first
// frame.
enum class CursorUse { Arrow, Hand, Wait, Edit };
QCursor ProgramCursor(CursorUse use, bool own);
// Frames of the own cursor for `use` (1 for the arrow); every frame has the same hot spot.
int CursorFrameCount(CursorUse use);
QCursor ProgramCursorFrame(CursorUse use, int frame);
inline constexpr int kCursorFrameMs = 120;
// Sets the arrow on `root`, the hand on its buttons, lists and sliders and the edit cursor on
// its text fields; with `own` their animation is handed to the CursorAnimator, without it
// they leave it.
void ApplyCursors(QWidget* root, bool own);
// The application's wait cursor (QApplication::setOverrideCursor), animated when `own`; it is
// taken down with QApplication::restoreOverrideCursor as usual.
void SetWaitCursor(bool own);

// Cycles the frames of the animated own cursors. A watched widget is followed by its enter
// and leave events, and the one timer runs only while the mouse is over such a widget or the
// own wait cursor is the application's override cursor; otherwise nothing runs.
class CursorAnimator : public QObject {
  Q_OBJECT

 public:
  // One per application, made on first use and owned by the application object.
  static CursorAnimator& Instance();
  void Watch(QWidget* widget, CursorUse use);
  void Unwatch(QWidget* widget);
  void AnimateOverrideWait();

  bool Running() const { return timer_.isActive(); }
  QWidget* Hovered() const { return hovered_; }
  int Frame() const { return frame_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit CursorAnimator(QObject* parent);
  void Tick();
  void Forget(QObject* object);
  void Leave(QWidget* widget);
  void Enter(QWidget* widget);
  bool OverrideIsOwnWait() const;

  QHash<QObject*, CursorUse> watched_;
  QPointer<QWidget> hovered_;
  CursorUse hoveredUse_ = CursorUse::Arrow;
  bool overrideWait_ = false;
  int frame_ = 0;
  QTimer timer_;
};

}  // namespace belvane
