// A row of pictures at fixed places: the four-card preview of the card sets and backs.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>
#include <array>

#include "app/options_rules.h"

namespace belvane {

class PicturePreview : public QWidget {
  Q_OBJECT

 public:
  explicit PicturePreview(QWidget* parent = nullptr);
  // The pictures of the four places (x = 0, 63, 126, 189; 71 x 96 each); null ones are drawn
  // as an empty outline.
  void SetPictures(const std::array<QImage, 4>& pictures);
  const std::array<QImage, 4>& Pictures() const { return pictures_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<QImage, 4> pictures_;
};

}  // namespace belvane
