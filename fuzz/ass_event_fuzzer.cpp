// A caption's text comes from the user's fields and from linked phones; in
// the ASS file it must stay letters. The input is one byte choosing the
// style kind, then UTF-16 units (lone surrogates included) of the text.
//
// The escaped text holds no line break, no brace without a backslash before
// it, and every backslash is followed by a word joiner, a brace or the "N"
// of a line break; undoing those gives the text with its line breaks made
// line feeds. An event line of any text is one line whose text part is the
// escaped text.
#include "fuzz_check.h"
#include "kestrovale/editor/caption_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

constexpr char16_t wordJoiner = u'\u2060';

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

QString lineBreaksAsLineFeeds(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : out) {
        if (isLineBreak(c))
            c = u'\n';
    }
    return out;
}

// The text libass draws from the escaped one, checking each escape.
QString drawn(const QString &escaped)
{
    QString out;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        KESTROVALE_FUZZ_CHECK(!isLineBreak(c), escaped);
        KESTROVALE_FUZZ_CHECK(c != u'{' && c != u'}', escaped);
        if (c != u'\\') {
            out += c;
            continue;
        }
        KESTROVALE_FUZZ_CHECK(i + 1 < escaped.size(), escaped);
        const QChar next = escaped[++i];
        if (next == wordJoiner)
            out += u'\\';
        else if (next == u'N')
            out += u'\n';
        else {
            KESTROVALE_FUZZ_CHECK(next == u'{' || next == u'}', escaped);
            out += next;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = CaptionStyleKind(data[0] % 4);
    QString text;
    for (size_t i = 1; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | (data[i + 1] << 8)));

    const QString escaped = captionEventText(text);
    KESTROVALE_FUZZ_CHECK(drawn(escaped) == lineBreaksAsLineFeeds(text), text);

    const BurnCaption caption{text, 250ms, 1500ms, kind, 1.0, 0.5, 0.86};
    const auto line = captionEventLine(caption, 1080, 1920);
    KESTROVALE_FUZZ_CHECK(line.has_value() == !text.trimmed().isEmpty(), text);
    if (!line)
        return 0;
    for (const QChar c : *line)
        KESTROVALE_FUZZ_CHECK(!isLineBreak(c), *line);
    const qsizetype overrideEnd = line->indexOf(u'}');
    KESTROVALE_FUZZ_CHECK(overrideEnd >= 0, *line);
    KESTROVALE_FUZZ_CHECK(line->mid(overrideEnd + 1)
                              == captionEventText(kind == CaptionStyleKind::word ? text.toUpper() : text),
                          *line);
    return 0;
}
