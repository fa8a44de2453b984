#pragma once

#include "kestrovale/editor/export_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace kestrovale {

/// The ASS file "caps.ass" that burns `captions` into a `width` by `height`
/// picture: UTF-8 without a byte-order mark, every line ending in a line
/// feed; the two styles "plain" and "clean", then one event per caption.
QByteArray captionFileText(const QList<BurnCaption> &captions, int width, int height);

/// One "Dialogue:" line (no line feed): centred at the anchor, the font
/// sized from the picture's height; none for a caption without text or
/// without length.
std::optional<QString> captionEventLine(const BurnCaption &caption, int width, int height);

/// A caption's text as libass draws it letter for letter: a backslash
/// becomes a backslash and a word joiner (U+2060), so that no typed "\N",
/// "\h" or override ever acts; braces become "\{" and "\}"; every line
/// break (CR LF, LF, a lone CR, U+2028, U+2029) becomes "\N".
QString captionEventText(const QString &text);

/// "H:MM:SS.CC": the whole milliseconds (the rest cut off) in hundredths,
/// halves away from zero; 1.005 s is "0:00:01.01".
QString captionTimeText(std::chrono::microseconds time);

} // namespace kestrovale
