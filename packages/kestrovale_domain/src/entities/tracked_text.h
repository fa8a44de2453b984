#pragma once

#include "markdown_patterns.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// What replaces one match in `TrackedText::rewrite`: a text, or the part
/// [keepStart, keepEnd) of the tracked text (nothing when keepStart is not
/// below keepEnd).
struct Replacement {
    std::optional<QString> text;
    qsizetype keepStart = 0;
    qsizetype keepEnd = 0;
};

/// A text and, for each of its units, the offset in the original text of
/// the unit it came from. Every edit keeps the two aligned.
struct TrackedText {
    QString text;
    QList<qsizetype> offsets;

    /// The text itself, with offsets 0, 1, 2 and so on.
    static TrackedText of(const QString &text);
    static TrackedText join(const QList<TrackedText> &pieces);

    TrackedText slice(qsizetype start, qsizetype end) const;
    /// Without leading and trailing white space (the trim set); empty when
    /// nothing else is left.
    TrackedText trimmed() const;

    /// Each match (found in this text, left to right, not overlapping)
    /// replaced as the replacer says. Inserted units take the offset of the
    /// unit where their match starts.
    TrackedText rewrite(const PatternMatches &matches,
                        const std::function<Replacement(const PatternMatch &)> &replacer) const;
    TrackedText substitute(const PatternMatches &matches, const QString &replacement) const;
    TrackedText removing(const PatternMatches &matches) const;

    void append(QChar unit, qsizetype offset);
    void append(const TrackedText &other, qsizetype start, qsizetype end);
};

/// Fills a tracked text of a size known up front with one allocation, for
/// passes over long texts that would otherwise append unit by unit.
class TrackedWriter
{
public:
    explicit TrackedWriter(qsizetype capacity);
    qsizetype size() const { return m_size; }
    void put(QChar unit, qsizetype offset)
    {
        m_textData[m_size] = unit;
        m_offsetData[m_size] = offset;
        ++m_size;
    }
    /// The units [start, end) of another tracked text, with their offsets.
    void put(const TrackedText &from, qsizetype start, qsizetype end);
    TrackedText finish();

private:
    QString m_text;
    QList<qsizetype> m_offsets;
    QChar *m_textData = nullptr;
    qsizetype *m_offsetData = nullptr;
    qsizetype m_size = 0;
};

using TrackedEdit = std::function<TrackedText(const TrackedText &)>;

/// The edit applied as if the text did not start a line, so that patterns
/// anchored at a line start cannot match at its first unit.
TrackedText editMidLine(const TrackedText &tracked, const TrackedEdit &edit);

/// The edit applied everywhere except inside cue-mark prefixes ("##>2",
/// "##>"hint"", ...), which stay exactly as written.
TrackedText editOutsideMarkers(const TrackedText &tracked, const TrackedEdit &edit);

} // namespace kestrovale
