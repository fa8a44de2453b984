#include "joined_paragraphs.h"

#include "kestrovale/core/white_space.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// How far past the asked count a piece may look for the end of a word,
/// and how far into it for the start of one.
constexpr qsizetype wordSlack = 40;

bool isSpace(QChar unit)
{
    return isEcmaSpace(unit.unicode());
}

/// The UTF-8 size of the character at `at` and the units it takes; a
/// surrogate pair counts only when both halves are there.
std::pair<qsizetype, qsizetype> characterAt(QStringView text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size())
        return {4, 2};
    if (unit < 0x80)
        return {1, 1};
    if (unit < 0x800)
        return {2, 1};
    return {3, 1};
}

} // namespace

JoinedParagraphs::JoinedParagraphs(QStringList texts) : m_texts(std::move(texts))
{
    m_starts.reserve(m_texts.size());
    qsizetype start = 0;
    for (const QString &text : std::as_const(m_texts)) {
        m_starts.append(start);
        start += text.size() + 1;
    }
    m_length = m_texts.isEmpty() ? 0 : start - 1;
}

QString JoinedParagraphs::slice(qsizetype from, qsizetype to) const
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, m_length);
    QString out;
    if (from >= to)
        return out;
    out.reserve(to - from);
    // The last paragraph that starts at or before `from`.
    qsizetype index = std::upper_bound(m_starts.begin(), m_starts.end(), from) - m_starts.begin() - 1;
    for (qsizetype at = from; at < to && index < m_texts.size(); ++index) {
        const qsizetype start = m_starts[index];
        const qsizetype end = start + m_texts[index].size();
        if (at < end) {
            const qsizetype until = std::min(end, to);
            out += QStringView(m_texts[index]).sliced(at - start, until - at);
            at = until;
        }
        if (at < to && at == end) {
            out += u'\n';
            ++at;
        }
    }
    return out;
}

JoinedParagraphs::Piece JoinedParagraphs::piece(qsizetype start, qsizetype count, qsizetype maxBytes) const
{
    const QString window = slice(start, start + count + wordSlack);
    qsizetype skip = 0;
    if (start > 0 && !isSpace(slice(start - 1, start).front())) {
        const auto space = std::find_if(window.begin(), window.end(), isSpace);
        if (space != window.end() && space - window.begin() < wordSlack)
            skip = space - window.begin();
    }
    // A window cut inside the text may end with the first half of a pair,
    // and a cut may start at the second half: such a half is no character
    // and stays out of the piece.
    qsizetype usable = window.size();
    if (usable > 0 && start + usable < m_length && window[usable - 1].isHighSurrogate())
        --usable;
    if (skip == 0 && !window.isEmpty() && window.front().isLowSurrogate())
        skip = 1;
    qsizetype taken = 0;
    qsizetype bytes = 0;
    qsizetype lastSpace = -1;
    qsizetype at = skip;
    while (at < usable && taken < count) {
        const auto [cost, units] = characterAt(window, at);
        if (bytes + cost > maxBytes)
            break;
        bytes += cost;
        if (isSpace(window[at]))
            lastSpace = at;
        at += units;
        ++taken;
    }
    qsizetype end = at;
    if (start + end < m_length && lastSpace > skip + (end - skip) / 2)
        end = lastSpace;
    return Piece{.end = start + end, .text = tidyExcerpt(window.sliced(skip, end - skip))};
}

QString tidyExcerpt(const QString &text)
{
    static const QRegularExpression blanks(u"[ \\t\\x{00A0}]+"_s);
    static const QRegularExpression lineBreaks(u" ?\\n[\\s]*"_s,
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString tidied = text;
    tidied.replace(blanks, u" "_s);
    tidied.replace(lineBreaks, u"\n"_s);
    return trimText(tidied);
}

qsizetype utf8Bytes(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < text.size();) {
        const char16_t unit = text[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size()
            && QChar::isLowSurrogate(text[at + 1].unicode())) {
            bytes += 4;
            at += 2;
            continue;
        }
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        ++at;
    }
    return bytes;
}

} // namespace kestrovale
