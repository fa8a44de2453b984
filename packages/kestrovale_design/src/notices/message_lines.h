#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// A text broken into lines no wider than a width, the last allowed line cut with an ellipsis.
struct MessageLines {
    QStringList lines;
    QSizeF size; ///< widest line by the lines' count times the line height
    bool cut = false;
};

MessageLines breakMessage(const QString &text, const QFont &font, double lineHeight, double maxWidth,
                          int maxLines);

} // namespace kestrovale
