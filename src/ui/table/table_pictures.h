// Pictures of the table by name and size: card faces and backs, boards, plates, frames and
// the background. Every picture the table paints comes through here, cached by (name, size).
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include "engine/cards.h"

namespace belvane {

// A named picture scaled to `size`; a drawn stand-in when the picture is not available.
QPixmap TablePicture(const QString& name, QSize size);

QPixmap CardFace(TCardCode card, QSize size);
QPixmap CardBack(QSize size);

// The suit's sign picture ("Cher", "Bubi", "Kres", "Piki"; the big ones above 20 pixels).
QPixmap SuitSignPicture(std::uint8_t suit, QSize size);

// The suit's sign as text ("♥", "♦", "♣", "♠"); IsRed tells its colour.
QString SuitSign(std::uint8_t suit);

}  // namespace belvane
