#pragma once

#include "kestrovale/design/formatted_text/formatted_text_controller.h"

#include <QFont>
#include <QTextCharFormat>

class QTextDocument;
class QWidget;

namespace kestrovale {

/// The look of a block's body text: size 16, letter spacing -0.05, line
/// height 1.7, in the primary text colour of the window.
struct BodyStyle {
    static constexpr qreal pixelSize = 16;
    static constexpr qreal letterSpacing = -0.05;
    static constexpr int lineHeightPercent = 170;
    /// The vertical inset of the text inside its field.
    static constexpr int verticalInset = 2;

    QFont font;
    QColor color;

    /// The style in the colours of the widget's window.
    static BodyStyle of(const QWidget *widget);
    QTextCharFormat charFormat() const;
};

/// Builds a body's document from its controller: the formatted text as the
/// formatting field lays it (`layFormattedText`), the body font as the
/// document's default and the line height on every paragraph. The field of
/// the current block and the painted view of every other block both build
/// through this one function, so a block that changes hands moves no pixel.
void buildBodyDocument(QTextDocument &document, const FormattedTextController &controller,
                       const QTextCharFormat &base);

} // namespace kestrovale
