#pragma once

#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// A finished text and the format made for it.
struct FormattedText {
    ScriptFormat format;
    QString text;
};

/// The one sink of the document readers: they stream text into it with its
/// style and mark paragraph and section breaks in document order, then
/// `build` once. Empty paragraphs vanish, the bullet characters that open a
/// paragraph (with the invisible characters around them) become plain space,
/// and the text is laid out like every other imported text (the plain source
/// projection), with formatting and sections kept on it. Building is
/// idempotent: the built text, read again paragraph by paragraph, comes out
/// unchanged.
class FormattedTextBuilder
{
public:
    FormattedTextBuilder() = default;

    /// Appends the text unit by unit with the style's bits (none: 0). A line
    /// separator (U+2028) becomes a line feed; a paragraph separator
    /// (U+2029) ends the paragraph.
    void write(QStringView text, std::optional<FormatStyle> style = std::nullopt);
    /// Ends the current paragraph, if it has content.
    void paragraph();
    /// Ends the current paragraph; a section begins at the next content.
    void section();
    /// True when the current paragraph has received a unit that is not
    /// blank; readers ask it to tell an empty paragraph from a real one.
    bool hasContent() const { return m_hasContent; }
    FormattedText build();

private:
    /// Blanks the bullets that open the current paragraph, and any that
    /// open a paragraph after a blank line inside it.
    void dropBullets();
    void dropBulletsAt(qsizetype at);

    QString m_units;
    QList<int> m_unitBits;
    QList<qsizetype> m_sectionStarts;
    qsizetype m_paragraphStart = 0;
    bool m_hasContent = false;
    bool m_sectionPending = false;
};

} // namespace kestrovale
