#pragma once

#include "kestrovale/core/white_space.h"

#include <QString>
#include <QStringView>

#include <optional>

// The scanners behind the XML reader's three patterns, hand-written because
// they run once per tag and per reference. Each stands for one ECMAScript
// pattern, and the tests hold them against it:
//   tag name    [^S/>]+                   (searched, not anchored)
//   attribute   ([^S=]+)S*=S*("[^"]*"|'[^']*')   (searched left to right)
//   reference   &(#x[0-9a-fA-F]+|#[0-9]+|[A-Za-z]+);
// where S is the reader's white space: the Unicode White_Space set and
// U+FEFF, which is exactly `isTrimSpace`.

namespace kestrovale {

constexpr bool isXmlSpace(char16_t unit) noexcept
{
    return isTrimSpace(unit);
}

/// The first run of units that are neither white space, "/" nor ">".
std::optional<TextSpan> findXmlTagName(QStringView inner);

/// Calls `visit(name, value)` for each attribute of the shape above, left to
/// right; the value comes without its enclosing marks and undecoded.
template <typename Visitor>
void forEachXmlAttribute(QStringView text, Visitor &&visit)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        // A name can start only at a unit that is neither white space nor
        // "=". Every start inside one run reaches the same end, so when the
        // run's start fails, the whole run fails.
        while (i < size && (isXmlSpace(text[i].unicode()) || text[i] == u'='))
            ++i;
        if (i >= size)
            return;
        const qsizetype nameStart = i;
        while (i < size && !isXmlSpace(text[i].unicode()) && text[i] != u'=')
            ++i;
        const qsizetype nameEnd = i;
        qsizetype j = i;
        while (j < size && isXmlSpace(text[j].unicode()))
            ++j;
        if (j >= size || text[j] != u'=')
            continue;
        ++j;
        while (j < size && isXmlSpace(text[j].unicode()))
            ++j;
        if (j >= size || (text[j] != u'"' && text[j] != u'\''))
            continue;
        const QChar quote = text[j];
        const qsizetype close = text.indexOf(quote, j + 1);
        if (close < 0)
            continue;
        visit(text.sliced(nameStart, nameEnd - nameStart), text.sliced(j + 1, close - j - 1));
        i = close + 1;
    }
}

/// `decodeXmlEntities` of a view, appended to `out`.
void appendDecodedXml(QStringView text, QString &out);

} // namespace kestrovale
