// Shared drawing helpers of the build-time art generator: output, fonts, suit shapes, plates.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace artgen {

// Writes the generated pictures into one folder and remembers what was written.
class Output {
 public:
  explicit Output(QString dir);
  // Frame strips carry their frame count in a "Frames" text chunk.
  void Save(const QString& name, const QImage& image, int frames = 1);
  void SaveJpeg(const QString& name, const QImage& image, int quality);
  // The vector source of a picture, drawn by `draw` into a box of `size` units: the program
  // renders it at the size a screen needs. Written beside the pictures, into "vectors".
  void SaveVector(const QString& name, const QSizeF& size, const std::function<void(QPainter&)>& draw);
  const QString& Dir() const { return dir_; }
  bool Ok() const { return ok_; }

 private:
  QString dir_;
  bool ok_ = true;
};

enum class Suit { Hearts, Diamonds, Clubs, Spades };
constexpr Suit kSuits[] = {Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades};

// A suit sign filling the unit square (0,0)-(1,1).
QPainterPath SuitPath(Suit suit);
QColor SuitColour(Suit suit);
void DrawSuit(QPainter& p, Suit suit, const QRectF& box, const QColor& fill, const QColor& outline = {});

QImage NewImage(int w, int h, const QColor& fill = Qt::transparent);

QFont ComicFont(double pixelSize, bool bold = false);
QFont SerifFont(double pixelSize, bool bold = false);
QFont SansFont(double pixelSize, bool bold = false);

// Text with an outline and a soft shadow, centred in box.
void DrawOutlinedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                      const QColor& fill, const QColor& outline, double outlineWidth);
// Largest pixel size (down from start) at which text fits box.
QFont FitFont(QFont font, const QString& text, const QSizeF& box);

// A framed plate: gradient body, bevelled gold-ish rim.
void DrawPlate(QPainter& p, const QRectF& r, const QColor& body, const QColor& rim, double radius,
               double rimWidth);

// Deterministic noise source for textures.
class Noise {
 public:
  explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1u) {}
  double Next();  // uniform in [0, 1)
 private:
  unsigned state_;
};

// The club's quartered shield with the four suits under a small crown, in box (w = 0.8 h).
void DrawShield(QPainter& p, const QRectF& box);

void DrawCardFaces(Output& out, const QString& deckSvg);
void DrawCardBacks(Output& out);
void DrawSuitSigns(Output& out);
void DrawTableArt(Output& out);
void DrawMenuArt(Output& out);
void DrawEndGameArt(Output& out);
void DrawCountArt(Output& out);
void DrawExtrasArt(Output& out);
bool DrawAccountArt(Output& out);  // false when the flag set is missing
bool WriteMidiSong(const QString& path);
bool WriteQrc(const QString& root, const QString& qrcPath);
bool WriteContactSheet(const QString& root, const QString& sheetPath);

}  // namespace artgen
