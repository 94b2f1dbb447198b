// Painting of the card preview.
#include "ui/options/options_preview.h"

#include <QPainter>

namespace belvane {

// The size is fixed to sizeHint, so layouts cannot stretch the widget and the fixed card places
// always fit inside it.
PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
}

QSize PicturePreview::sizeHint() const {
  // Room for the last place's card plus a 2-pixel margin on each side; with the header's places
  // (last x 189, cards 71 x 96) this gives 264 x 100.
  return {kPreviewX.back() + kPreviewCardWidth + 4, kPreviewCardHeight + 4};
}

void PicturePreview::SetPictures(const std::array<QImage, 4>& pictures) {
  pictures_ = pictures;
  update();
}

void PicturePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    // Shifted by 2 to leave the margin that sizeHint reserves.
    const QRectF place(kPreviewX[i] + 2, 2, kPreviewCardWidth, kPreviewCardHeight);
    // A soft shadow keeps overlapping cards apart.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(place.translated(2, 2), 5, 5);
    // A null picture still gets a shadow and a dashed outline, so an empty place stays visible.
    if (pictures_[i].isNull()) {
      p.setBrush(QColor(240, 240, 240, 160));
      p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
      p.drawRoundedRect(place, 5, 5);
      continue;
    }
    p.drawImage(place, pictures_[i]);
  }
}

}  // namespace belvane
