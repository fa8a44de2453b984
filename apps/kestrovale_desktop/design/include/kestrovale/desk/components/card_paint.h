#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <optional>

namespace kestrovale {

struct DeskColors;

// The pieces painted cards are drawn with (the library's texts, the projects
// page).

/// A font of the widget's family at a logical pixel size and weight.
QFont cardFont(const QFont &base, double pixels, QFont::Weight weight = QFont::Normal);
/// A desk icon drawn in a square at `topLeft`.
void paintCardIcon(QPainter &painter, const QString &name, QPointF topLeft, double size, QRgb color,
                   std::optional<bool> fill = std::nullopt, double stroke = 1.7);
/// One line of text from `topLeft`, elided to `width`; answers the width used.
double paintCardLine(QPainter &painter, const QString &text, const QFont &font, QRgb color, QPointF topLeft,
                     double width);
/// The inside of a card that makes something: the accent circle with a white
/// "plus" over `title` and `sub`, the three centred in `box` as one block.
void paintMakeCardContent(QPainter &painter, const QRectF &box, const DeskColors &colors, const QFont &base,
                          const QString &title, const QString &sub);

} // namespace kestrovale
