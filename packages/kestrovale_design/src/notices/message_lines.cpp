#include "notices/message_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrovale {

MessageLines breakMessage(const QString &text, const QFont &font, double lineHeight, double maxWidth,
                          int maxLines)
{
    MessageLines result;
    const QFontMetricsF metrics(font);
    const double width = std::isfinite(maxWidth) ? maxWidth : std::numeric_limits<double>::max() / 4;
    // QTextLayout breaks at line separators, not at line feeds.
    QString laid = text;
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0.0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (result.lines.size() + 1 == maxLines && line.textStart() + line.textLength() < laid.size()) {
            const QString rest = laid.mid(line.textStart()).simplified();
            const QString cut = metrics.elidedText(rest, Qt::ElideRight, width);
            result.lines.append(cut);
            widest = std::max(widest, metrics.horizontalAdvance(cut));
            result.cut = true;
            break;
        }
        const QString piece = laid.mid(line.textStart(), line.textLength()).trimmed();
        result.lines.append(piece);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (result.lines.isEmpty())
        result.lines.append(QString());
    result.size = QSizeF(std::ceil(std::min(widest, width)), lineHeight * result.lines.size());
    return result;
}

} // namespace kestrovale
