#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

namespace kestrovale {

/// A glyph beside a line of text that wraps: the status lines, the LAN note
/// and the footer's line of the sheet.
QWidget *handoffGlyphLine(const QString &glyph, QRgb glyphColor, const QString &text, QRgb textColor,
                          QWidget *parent);

/// A section heading of the receive list.
QWidget *handoffSectionHeading(const QString &text, QWidget *parent);

} // namespace kestrovale
