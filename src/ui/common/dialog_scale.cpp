// Dialog scaling: one pass over a built dialog's widgets and layouts, and pictures that are
// drawn again at the new size rather than enlarged.
#include "ui/common/dialog_scale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/resources/assets.h"

namespace belvane {
namespace {

constexpr char kScaleProperty[] = "belvaneDialogScale";

double g_dialogScale = 1.0;

int Scaled(int value, double factor) { return std::max(0, int(std::lround(value * factor))); }

QSize Scaled(QSize size, double factor) { return {Scaled(size.width(), factor), Scaled(size.height(), factor)}; }

QFont ScaledFont(QFont font, double factor) {
  if (font.pixelSize() > 0) font.setPixelSize(std::max(1, Scaled(font.pixelSize(), factor)));
  else if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * factor);
  return font;
}

bool HasScaledPicture(const QWidget* w) {
  return !w->findChildren<ScaledPicture*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

// The scale for a dialog over `owner`: the dialogs' scale, but no larger than keeps the dialog
// inside its owner window (a dialog drawn larger than the small table would otherwise open
// larger than the big one); never below the drawn size.
double FittedScale(const QWidget* dialog, double scale) {
  const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  if (!owner || owner == dialog || owner->size().isEmpty()) return scale;
  const QVariant previous = dialog->property(kScaleProperty);
  const double from = previous.isValid() ? previous.toDouble() : 1.0;
  const QSizeF base = QSizeF(dialog->size()) / from;
  if (base.isEmpty()) return scale;
  const double fit = std::min(owner->width() / base.width(), owner->height() / base.height());
  return std::max(std::min(scale, fit), std::min(scale, 1.0));
}

class DialogScaler : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
        ScaleDialog(dialog, FittedScale(dialog, DialogScale()));
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void SetDialogScale(double scale) { g_dialogScale = scale > 0 ? scale : 1.0; }
double DialogScale() { return g_dialogScale; }

ScaledPicture::ScaledPicture(QWidget* target, QSize logical, Make make)
    : QObject(target), target_(target), logical_(logical), make_(std::move(make)) {
  Apply(1.0);
}

void ScaledPicture::Apply(double scale) {
  scale_ = scale;
  if (!make_ || logical_.isEmpty()) return;
  const qreal dpr = target_->devicePixelRatioF();
  const QSize shown = Scaled(logical_, scale);
  const QSize device = (QSizeF(shown) * dpr).toSize();
  QPixmap pm = make_(device);
  if (pm.isNull()) return;
  pm.setDevicePixelRatio(dpr);
  if (auto* label = qobject_cast<QLabel*>(target_)) {
    label->setPixmap(pm);
  } else if (auto* button = qobject_cast<QAbstractButton*>(target_)) {
    button->setIcon(QIcon(pm));
    button->setIconSize(shown);
  }
}

void ScaledPicture::SetMake(Make make) {
  make_ = std::move(make);
  Apply(scale_);
}

ScaledPicture* ShowPicture(QWidget* target, const QString& name, QSize logical) {
  return new ScaledPicture(target, logical, [name](QSize device) { return LoadPicture(name, device); });
}

void ScaleDialog(QWidget* dialog, double scale) {
  if (!dialog || scale <= 0) return;
  const QVariant previous = dialog->property(kScaleProperty);
  const double from = previous.isValid() ? previous.toDouble() : 1.0;
  const bool firstTime = !previous.isValid();
  dialog->setProperty(kScaleProperty, scale);
  const double factor = scale / from;
  QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
  widgets.prepend(dialog);
  // Pictures are drawn for the screen even at scale 1: the first pass may be the first time
  // the dialog knows its screen.
  if (firstTime || std::abs(factor - 1.0) > 1e-9) {
    for (ScaledPicture* picture : dialog->findChildren<ScaledPicture*>()) picture->Apply(scale);
  }
  if (std::abs(factor - 1.0) <= 1e-9) return;

  // Fonts first, all read before any is changed: children that set their own font keep it
  // explicitly, the rest inherit the dialog's.
  std::vector<std::pair<QWidget*, QFont>> fonts;
  for (QWidget* w : widgets)
    if (w == dialog || w->testAttribute(Qt::WA_SetFont)) fonts.emplace_back(w, w->font());
  for (auto& [w, font] : fonts) w->setFont(ScaledFont(font, factor));

  for (QWidget* w : widgets) {
    const QSize min = w->minimumSize(), max = w->maximumSize();
    if (min == max && max.width() < QWIDGETSIZE_MAX && max.height() < QWIDGETSIZE_MAX) {
      w->setFixedSize(Scaled(max, factor));
    } else if (!min.isNull()) {
      w->setMinimumSize(Scaled(min, factor));
    }
    if (HasScaledPicture(w)) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->icon().isNull()) {
      button->setIconSize(Scaled(button->iconSize(), factor));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      const QPixmap pm = label->pixmap();
      if (!pm.isNull()) {
        const QSize device = (QSizeF(Scaled(pm.deviceIndependentSize().toSize(), factor)) * label->devicePixelRatioF()).toSize();
        QPixmap big = pm.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        big.setDevicePixelRatio(label->devicePixelRatioF());
        label->setPixmap(big);
      }
    }
  }
  for (QLayout* layout : dialog->findChildren<QLayout*>()) {
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(Scaled(m.left(), factor), Scaled(m.top(), factor), Scaled(m.right(), factor),
                               Scaled(m.bottom(), factor));
    if (layout->spacing() > 0) layout->setSpacing(Scaled(layout->spacing(), factor));
  }
  // The dialog takes the size its scaled content needs, at most the screen's.
  if (dialog->isWindow() && dialog->minimumSize() != dialog->maximumSize()) {
    QSize size = Scaled(dialog->size(), factor).expandedTo(dialog->sizeHint());
    if (const QScreen* screen = dialog->screen()) size = size.boundedTo(screen->availableGeometry().size());
    dialog->resize(size);
  }
}

void InstallDialogScaler(QApplication* app) {
  static DialogScaler* scaler = nullptr;
  if (scaler || !app) return;
  scaler = new DialogScaler(app);
  app->installEventFilter(scaler);
}

}  // namespace belvane
