// The animated start screen: ovals, date, version and logos drawn once, the product name
// cycling through a ring of colours and four small pictures circling between the ovals.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace belvane {

class StartScreen : public QWidget {
  Q_OBJECT

 public:
  // `language` selects the release-date text (Language of the settings).
  explicit StartScreen(int language, QWidget* parent = nullptr);

  // Runs or stops the animation timer (it also stops while the widget is hidden).
  void setActive(bool active);

 signals:
  // A click or a key: the start screen is to be left.
  void finished();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Tick();
  void BuildStill();
  QRectF NameRect() const;
  QPointF MoverPos(int index, int tick) const;
  QRect ToWidget(const QRectF& design) const;

  int language_;
  QTimer timer_;
  int tick_ = 0;
  bool active_ = true;
  bool leaving_ = false;
  QPixmap still_;          // the static part at widget size
  QPixmap movers_[4];      // the four small pictures at drawn size
  double scale_ = 1.0;     // widget pixels per design unit
  QPointF origin_;         // widget position of design 0,0
};

}  // namespace belvane
