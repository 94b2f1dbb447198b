// The game's dialogs follow the window-size setting: their fonts, fixed sizes, spacing and
// pictures grow with the table's Scale, and pictures are drawn at the device pixels of the
// screen, so that a dialog over a large table is in proportion and crisp at any screen scale.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <functional>

class QApplication;
class QWidget;

namespace belvane {

// The scale the dialogs are shown at: the table's Scale (1 for the small window). The main
// window sets it whenever it applies a window size.
void SetDialogScale(double scale);
double DialogScale();

// A picture of a label or a button, kept as a maker so that it can be drawn again at any size:
// `make` gets the size in device pixels and returns the picture at that size. Owned by the
// target widget.
class ScaledPicture : public QObject {
  Q_OBJECT

 public:
  using Make = std::function<QPixmap(QSize device)>;
  ScaledPicture(QWidget* target, QSize logical, Make make);

  // Draws the picture at logical size x scale in the target's device pixels.
  void Apply(double scale);
  // A new maker (the next frame of an animation), drawn at the current scale.
  void SetMake(Make make);
  QSize LogicalSize() const { return logical_; }

 private:
  QWidget* target_;
  QSize logical_;
  Make make_;
  double scale_ = 1.0;
};

// A named built-in picture for a label or button (see ScaledPicture).
ScaledPicture* ShowPicture(QWidget* target, const QString& name, QSize logical);

// Scales a built dialog once: fonts, fixed sizes, icon sizes, layout spacing and pictures.
// A second call with the dialog already at `scale` changes nothing.
void ScaleDialog(QWidget* dialog, double scale);

// Scales every dialog once, when it is first shown, by DialogScale().
void InstallDialogScaler(QApplication* app);

}  // namespace belvane
