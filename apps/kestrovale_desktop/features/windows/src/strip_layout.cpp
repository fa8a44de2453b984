/*
 * Builds wrapped text layouts from styled pieces: `Spans` joins the pieces and records a format
 * range for each, and `layOut` breaks the result into evenly spaced lines.
 */
#include "strip_layout.h"

#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace kestrovale::strip_layout {

void Spans::add(const QString &piece, const QColor &color, int weight, std::optional<QColor> background)
{
    QTextLayout::FormatRange range;
    // The start is the text's length before the piece is appended: after a 2-unit mark, a 5-unit
    // word gets start 2 and length 5.
    range.start = int(text.size());
    range.length = int(piece.size());
    range.format.setForeground(color);
    range.format.setFontWeight(QFont::Weight(weight));
    if (background)
        range.format.setBackground(*background);
    text += piece;
    formats.append(range);
}

std::unique_ptr<QTextLayout> layOut(const Spans &spans, QFont font, const StripMetrics &metrics, double width,
                                    bool rightToLeft)
{
    font.setPixelSize(std::max(1, int(std::round(metrics.fontSize))));
    font.setWeight(QFont::Medium);
    auto layout = std::make_unique<QTextLayout>(spans.text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setAlignment(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setFormats(spans.formats);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    // `createLine` returns an invalid line once the text is used up, which ends the loop.
    for (int index = 0;; ++index) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, width));
        // With a line height of 30 and a natural height of 24, the line at index 2 sits at 60 + 3
        // = 63.
        line.setPosition(QPointF(0, index * metrics.lineHeight + (metrics.lineHeight - line.height()) / 2));
    }
    layout->endLayout();
    return layout;
}

} // namespace kestrovale::strip_layout
