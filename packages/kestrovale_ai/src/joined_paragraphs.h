#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// The paragraph texts of one script as if joined with one line break
/// between them, read in slices without building the whole text: a long
/// script costs only the piece that is read. Offsets count UTF-16 units.
class JoinedParagraphs
{
public:
    /// One cut of the text: where it ended, and its tidied text.
    struct Piece {
        qsizetype end = 0;
        QString text;
    };

    explicit JoinedParagraphs(QStringList texts);

    qsizetype length() const { return m_length; }
    /// The joined text from `from` to `to` (clamped to the length).
    QString slice(qsizetype from, qsizetype to) const;
    /// At most `count` code points and `maxBytes` UTF-8 bytes from `start`,
    /// moved past a word it would begin inside and ended at a word end when
    /// one lies in its second half.
    Piece piece(qsizetype start, qsizetype count, qsizetype maxBytes) const;

private:
    QStringList m_texts;
    QList<qsizetype> m_starts;
    qsizetype m_length = 0;
};

/// Runs of spaces, tabs and no-break spaces made one space, a line break
/// with the white space around it one line break, and the ends trimmed.
QString tidyExcerpt(const QString &text);
/// The UTF-8 size of a text; a lone surrogate counts as three bytes.
qsizetype utf8Bytes(QStringView text);

} // namespace kestrovale
