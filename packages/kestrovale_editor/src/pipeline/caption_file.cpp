/*
 * Writes captions as an ASS subtitle script. `captionFileText` puts the header first and then one
 * line per drawable caption from `captionEventLine`, which places the text by its centre and
 * passes times and text through `captionTimeText` and `captionEventText`. The header declares the
 * same width and height that the lines are computed from, so their positions and font sizes count
 * in pixels of that picture.
 */
#include "kestrovale/editor/caption_file.h"

#include "kestrovale/editor/time_range.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

// A fraction of the picture that is no number stands at its left or top edge.
double limitedFraction(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

qint64 nearest(double value)
{
    return std::llround(value);
}

// Sizes follow the picture height: at 1920 and scale 1 the word kind gives 144, the others 61
// (61.44 rounded).
int fontSize(const BurnCaption &caption, int height)
{
    const double factor = caption.kind == CaptionStyleKind::word ? 0.075 : 0.032;
    const double size = factor * double(height) * caption.sizeScale;
    // A scale that is no number or beyond reason still draws legible text.
    if (!(size >= 8.0))
        return 8;
    // The cap comes before rounding, so even an infinite size becomes a number that fits an int.
    return int(nearest(std::min(size, 100000.0)));
}

// The style names "plain" and "clean" are the ones `captionEventLine` writes, so they must change
// together. This text goes through `arg`, so a further percent sign followed by a digit would be
// taken as a placeholder.
const char *const header
    = "[Script Info]\n"
      "ScriptType: v4.00+\n"
      "PlayResX: %1\n"
      "PlayResY: %2\n"
      "WrapStyle: 0\n"
      "ScaledBorderAndShadow: yes\n"
      "\n"
      "[V4+ Styles]\n"
      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
      "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
      "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
      "Style: plain,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&HE6000000,-1,0,0,0,100,100,0,0,"
      "1,3,1,5,10,10,10,1\n"
      "Style: clean,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,-1,0,0,0,100,100,0,0,"
      "3,0,0,5,10,10,10,1\n"
      "\n"
      "[Events]\n"
      "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";

} // namespace

QByteArray captionFileText(const QList<BurnCaption> &captions, int width, int height)
{
    QString text = QString::fromLatin1(header).arg(width).arg(height);
    for (const BurnCaption &caption : captions) {
        if (const auto line = captionEventLine(caption, width, height))
            text += *line + u'\n';
    }
    return text.toUtf8();
}

std::optional<QString> captionEventLine(const BurnCaption &caption, int width, int height)
{
    // Blank text and captions without a positive length give no line.
    if (caption.text.trimmed().isEmpty() || caption.start >= caption.end)
        return std::nullopt;
    const bool word = caption.kind == CaptionStyleKind::word;
    const QString style = caption.kind == CaptionStyleKind::clean ? QStringLiteral("clean")
                                                                  : QStringLiteral("plain");
    const qint64 x = nearest(limitedFraction(caption.anchorX) * double(width));
    const qint64 y = nearest(limitedFraction(caption.anchorY) * double(height));
    // The caption's text is appended after the `arg` calls, so a "%1" typed in it is not replaced.
    return QStringLiteral("Dialogue: 0,%1,%2,%3,,0,0,0,,{\\an5\\pos(%4,%5)\\fs%6}")
               .arg(captionTimeText(caption.start), captionTimeText(caption.end), style)
               .arg(x)
               .arg(y)
               .arg(fontSize(caption, height))
        + captionEventText(word ? caption.text.toUpper() : caption.text);
}

QString captionEventText(const QString &text)
{
    // One pass does the replacements in their order: none of them makes a
    // character that a later one would replace again.
    static constexpr char16_t wordJoiner = u'\u2060';
    QString out;
    out.reserve(text.size() + text.size() / 8 + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        switch (unit) {
        case u'\\':
            // The joiner parts the backslash from the next character, so a typed "\N" shows as
            // text instead of breaking the line.
            out += u'\\';
            out += wordJoiner;
            break;
        case u'{':
        case u'}':
            out += u'\\';
            out += QChar(unit);
            break;
        case u'\r':
            // A CR LF pair counts as one break.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u"\\N";
            break;
        case u'\n':
        case u'\u2028':
        case u'\u2029':
            out += u"\\N";
            break;
        default:
            out += QChar(unit);
        }
    }
    return out;
}

QString captionTimeText(std::chrono::microseconds time)
{
    // The format has no sign; a caption never starts before its output does.
    const qint64 milliseconds = std::max<qint64>(0, wholeMilliseconds(time));
    // Rounds once and splits afterwards, so a carry reaches the higher places: 3,599,995 ms gives
    // 360000 hundredths and "1:00:00.00".
    const qint64 hundredths = (milliseconds + 5) / 10;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hundredths / 360000)
        .arg(hundredths / 6000 % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace kestrovale
