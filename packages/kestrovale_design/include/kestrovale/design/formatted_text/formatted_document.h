#pragma once

#include "kestrovale/design/formatted_text/formatted_text_controller.h"

#include <QPointF>
#include <QTextCharFormat>

#include <functional>

class QPainter;
class QTextDocument;

namespace kestrovale {

/// Lays a formatted text into a document the way `FormattingField` shows
/// it: the controller's text (put in when the document holds another), the
/// character formats of `buildTextSpan` over `base`, the bracket room of
/// notes moved to the outside in right-to-left blocks, and a document margin
/// that leaves room for the "[" of a note that starts a line. A view that
/// paints the same text elsewhere lays it through this too, so the two
/// cannot drift by a pixel.
void layFormattedText(QTextDocument &document, const FormattedTextController &controller,
                      const QTextCharFormat &base);

/// What builds a field's document from its controller and base style;
/// `layFormattedText` unless a caller adds its own look around it.
using FormattedDocumentBuilder = std::function<void(
    QTextDocument &document, const FormattedTextController &controller, const QTextCharFormat &base)>;

/// Paints "[" and "]" around every note of a document laid out by
/// `layFormattedText`, the document's top left at `origin` on the painter.
/// Nothing when the document holds another text.
void paintNoteBrackets(QPainter &painter, const QTextDocument &document,
                       const FormattedTextController &controller, const QTextCharFormat &base,
                       QPointF origin);

} // namespace kestrovale
