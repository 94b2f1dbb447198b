// The accessible interface of painted buttons, handed out by a factory for marked widgets.
#include "ui/common/accessible_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace belvane {
namespace {

// The widget property that Factory checks; MarkAccessibleButton sets it to true.
constexpr char kMarker[] = "belvaneAccessibleButton";

class PaintedButtonAccessible : public QAccessibleWidget {
 public:
  explicit PaintedButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

  QStringList actionNames() const override { return {pressAction()}; }
  // Press is queued so that it runs from the event loop after the accessibility call returns.
  // Disabled widgets ignore the action.
  void doAction(const QString& name) override {
    if (name == pressAction() && widget()->isEnabled())
      QMetaObject::invokeMethod(widget(), "Press", Qt::QueuedConnection);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    return s;
  }
};

// For an unmarked object this returns nullptr, so Qt uses another factory or its default
// interface.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && widget->property(kMarker).toBool()) return new PaintedButtonAccessible(widget);
  return nullptr;
}

}  // namespace

void MarkAccessibleButton(QWidget* widget) {
  // The function-local static runs the installation on the first call only, so the factory is
  // installed once however many widgets are marked.
  static const bool installed = (QAccessible::installFactory(Factory), true);
  (void)installed;
  widget->setProperty(kMarker, true);
}

}  // namespace belvane
