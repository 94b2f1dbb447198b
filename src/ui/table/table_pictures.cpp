// The table's picture seam: the built-in pictures by name, with drawn stand-ins for names the
// resources lack; either way cached at the size drawn.
#include "ui/table/table_pictures.h"

#include "app/card_sizes.h"
#include "ui/resources/assets.h"

#include <functional>

#include <QDate>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace belvane {

namespace {

QString RankText(std::uint8_t rank) {
  switch (rank) {
    case kRankNine: return QStringLiteral("9");
    case kRankTen: return QStringLiteral("10");
    case kRankJack: return QStringLiteral("J");
    case kRankQueen: return QStringLiteral("Q");
    case kRankKing: return QStringLiteral("K");
    case kRankAce: return QStringLiteral("A");
    default: return {};
  }
}

QColor PlateColour(QChar c) {
  switch (c.unicode()) {
    case 'b': return QColor(30, 60, 170);
    case 'g': return QColor(20, 120, 40);
    case 'r': return QColor(170, 30, 30);
    case 'y': return QColor(170, 140, 20);
    default: return QColor(110, 40, 150);
  }
}

// Draws a placeholder chosen by the picture name's prefix, so each family of names gets its own
// look (green felt, board, frame, coloured plate, pointer triangle, button) and any other name
// gets a grey box. The rectangle is inset by half a pixel so that one-pixel pens fall on whole
// pixels.
QPixmap DrawStandIn(const QString& name, QSize size) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  if (name.startsWith(QLatin1String("FonG"))) {
    QRadialGradient g(r.center(), std::max(r.width(), r.height()) * 0.7);
    g.setColorAt(0, QColor(20, 120, 50));
    g.setColorAt(1, QColor(5, 60, 25));
    p.fillRect(r, g);
  } else if (name.startsWith(QLatin1String("Tablo"))) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(240, 230, 200));
    g.setColorAt(1, QColor(200, 185, 150));
    p.setPen(QPen(QColor(110, 70, 30), 3));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 10, 10);
  } else if (name.startsWith(QLatin1String("Ramka"))) {
    p.setPen(QPen(QColor(160, 120, 40), 4));
    p.setBrush(QColor(250, 245, 225));
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 12, 12);
  } else if (name.startsWith(QLatin1String("SP"))) {
    // Blue is matched by its two exact names, and the other colours by prefix; any other "SP" name
    // gets the default colour from PlateColour.
    const QChar c = name == QLatin1String("SPBlue") || name == QLatin1String("SPBlueB") ? 'b'
                    : name.startsWith(QLatin1String("SPGreen"))                         ? 'g'
                    : name.startsWith(QLatin1String("SPRed"))                           ? 'r'
                    : name.startsWith(QLatin1String("SPYellow"))                        ? 'y'
                                                                                        : 'o';
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, PlateColour(c).lighter(140));
    g.setColorAt(1, PlateColour(c));
    p.setPen(QPen(PlateColour(c).darker(160), 1.5));
    p.setBrush(g);
    // A corner radius of half the height gives the plate rounded ends.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  } else if (name == QLatin1String("Hand_Up")) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 40, 40));
    QPainterPath path;
    // An upward triangle: apex at the top centre, base along the bottom edge.
    path.moveTo(r.center().x(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
  } else if (name.startsWith(QLatin1String("GM"))) {
    // Only the exact name "GMRed" gets the red border; every other "GM" name is blue.
    p.setPen(QPen(name == QLatin1String("GMRed") ? QColor(170, 30, 30) : QColor(30, 50, 150), 3));
    p.setBrush(QColor(250, 248, 240));
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
  } else {
    p.setPen(QPen(Qt::gray, 1));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(r);
  }
  return pm;
}


}  // namespace

// Unknown suits give an empty string, so callers draw nothing rather than a wrong sign.
QString SuitSign(std::uint8_t suit) {
  switch (suit) {
    case kHearts: return QString(QChar(0x2665));
    case kDiamonds: return QString(QChar(0x2666));
    case kClubs: return QString(QChar(0x2663));
    case kSpades: return QString(QChar(0x2660));
    default: return {};
  }
}

// A suit with no index, or an empty size, gives a null pixmap. Widths above 20 pixels ask for the
// large variant of the built-in sign. When no built-in picture exists, the sign is drawn as text
// and cached under "Sign" plus the suit index, so every size of one suit shares that name.
QPixmap SuitSignPicture(std::uint8_t suit, QSize size) {
  const int index = SuitIndex(suit);
  if (index < 0 || size.isEmpty()) return {};
  const QString name = QString::fromStdString(SuitSignPictureName(index, 0, size.width() > 20));
  if (HasPicture(name)) return LoadPicture(name, size);
  return DrawnPicture(QStringLiteral("Sign") + QString::number(index), size, [&] {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("DejaVu Sans"));
    // The glyph fills the full height of the picture, coloured by IsRed.
    f.setPixelSize(size.height());
    p.setFont(f);
    p.setPen(IsRed(suit) ? QColor(210, 0, 0) : Qt::black);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, SuitSign(suit));
    return pm;
  });
}


QPixmap TablePicture(const QString& name, QSize size) {
  if (size.isEmpty()) return {};
  if (HasPicture(name)) return LoadPicture(name, size);
  return DrawnPicture(name, size, [&] { return DrawStandIn(name, size); });
}

// Non-cards and empty sizes give a null pixmap. Without a built-in face, a face is drawn from the
// rank text and the suit sign.
QPixmap CardFace(TCardCode card, QSize size) {
  if (size.isEmpty() || !IsCard(card)) return {};
  const QString name = QString::fromStdString(CardPictureName(card));
  if (HasPicture(name)) return LoadPicture(name, size);
  return DrawnPicture(name, size, [&] {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, size.width() * 0.08, size.width() * 0.08);
    const QColor ink = IsRed(card.suit) ? QColor(200, 20, 20) : QColor(20, 20, 20);
    p.setPen(ink);
    QFont f(QStringLiteral("DejaVu Sans"));
    // The corner text is one sixth of the card height, at least 8 px; for example a 96 px card
    // gives 16 px. The centre sign below is two fifths of the height, at least 10 px, which is 38
    // px for the same card.
    f.setPixelSize(std::max(8, size.height() / 6));
    f.setBold(true);
    p.setFont(f);
    const QString corner = RankText(card.rank) + QLatin1Char('\n') + SuitSign(card.suit);
    p.drawText(r.adjusted(size.width() * 0.07, size.height() * 0.04, 0, 0),
               Qt::AlignLeft | Qt::AlignTop, corner);
    // The same corner text is drawn again, turned 180 degrees about the centre, so it lands in the
    // bottom-right corner upside down, as on a printed card.
    p.save();
    p.translate(r.center());
    p.rotate(180);
    p.translate(-r.center());
    p.drawText(r.adjusted(size.width() * 0.07, size.height() * 0.04, 0, 0),
               Qt::AlignLeft | Qt::AlignTop, corner);
    p.restore();
    f.setPixelSize(std::max(10, size.height() * 2 / 5));
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, SuitSign(card.suit));
    return pm;
  });
}

// The drawn fallback is cached under the single name "Back", so it does not change from day to
// day, unlike the built-in backs.
QPixmap CardBack(QSize size) {
  if (size.isEmpty()) return {};
  // The built-in backs change with the day of the week, Monday first.
  const QString name = QString::fromStdString(BackPictureName(0, QDate::currentDate().dayOfWeek(), false, true));
  if (HasPicture(name)) return LoadPicture(name, size);
  return DrawnPicture(QStringLiteral("Back"), size, [&] {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, size.width() * 0.08, size.width() * 0.08);
    const QRectF inner = r.adjusted(4, 4, -4, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(QColor(30, 60, 150), Qt::DiagCrossPattern));
    p.fillRect(inner, QColor(60, 90, 190));
    p.drawRect(inner);
    return pm;
  });
}

}  // namespace belvane
