#include "kestrovale/domain/formatted_text_builder.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/source_projection.h"

#include <algorithm>

namespace kestrovale {
namespace {

// The builder's own blank units: what does not give a paragraph content.
constexpr bool isBlankUnit(char16_t unit)
{
    return unit == 9 || unit == 10 || unit == 13 || unit == 32 || unit == 160;
}

// The bullet characters that documents put before list items.
constexpr bool isBulletCharacter(char16_t unit)
{
    switch (unit) {
    case 0x2022:
    case 0x25E6:
    case 0x25AA:
    case 0x25AB:
    case 0x2023:
    case 0x2043:
    case 0x25CF:
    case 0x25CB:
    case 0x25A0:
    case 0x25A1:
    case 0x2219:
    case 0x00B7:
    case 0xF0B7:
        return true;
    default:
        return false;
    }
}

// Unicode's default-ignorable code points: what shows nothing wherever it
// stands (the byte order mark, zero-width spaces and joiners, bidi marks,
// embeddings and isolates, soft hyphens, variation selectors, fillers and
// tags). Before a bullet or between it and its blank they hide nothing.
constexpr bool isInvisibleCharacter(char32_t c)
{
    if (c > 0xFFFF)
        return (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A)
            || (c >= 0xE0000 && c <= 0xE0FFF);
    switch (c) {
    case 0x00AD:
    case 0x034F:
    case 0x061C:
    case 0x115F:
    case 0x1160:
    case 0x17B4:
    case 0x17B5:
    case 0x3164:
    case 0xFEFF:
    case 0xFFA0:
        return true;
    default:
        return (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
            || (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFFF0 && c <= 0xFFF8);
    }
}

// The first unit at or after `at` that starts neither an invisible
// character nor, when asked, a unit the projection trims.
qsizetype pastHidden(const QString &units, qsizetype at, bool blanksToo)
{
    while (at < units.size()) {
        const QChar unit = units[at];
        if (blanksToo && isTrimSpace(unit.unicode())) {
            ++at;
            continue;
        }
        const bool pair = unit.isHighSurrogate() && at + 1 < units.size() && units[at + 1].isLowSurrogate();
        if (!isInvisibleCharacter(pair ? QChar::surrogateToUcs4(unit, units[at + 1]) : unit.unicode()))
            return at;
        at += pair ? 2 : 1;
    }
    return at;
}

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

} // namespace

void FormattedTextBuilder::write(QStringView text, std::optional<FormatStyle> style)
{
    const int bits = style ? style->bits : 0;
    m_units.reserve(m_units.size() + text.size());
    m_unitBits.reserve(m_unitBits.size() + text.size());
    for (const QChar unit : text) {
        if (unit.unicode() == kLineSeparator) {
            m_units.append(u'\n');
            m_unitBits.append(0);
            continue;
        }
        if (unit.unicode() == kParagraphSeparator) {
            paragraph();
            continue;
        }
        if (!m_hasContent && !isBlankUnit(unit.unicode())) {
            m_hasContent = true;
            if (m_sectionPending) {
                m_sectionStarts.append(m_units.size());
                m_sectionPending = false;
            }
        }
        m_units.append(unit);
        m_unitBits.append(bits);
    }
}

void FormattedTextBuilder::paragraph()
{
    if (!m_hasContent)
        return;
    dropBullets();
    m_units.append(QStringLiteral("\n\n"));
    m_unitBits.append(0);
    m_unitBits.append(0);
    m_paragraphStart = m_units.size();
    m_hasContent = false;
}

void FormattedTextBuilder::section()
{
    paragraph();
    m_sectionPending = true;
}

void FormattedTextBuilder::dropBullets()
{
    // A blank line inside what was written as one paragraph starts another
    // paragraph of the text, which can open with a bullet too.
    bool opensParagraph = true;
    bool lineBroken = false;
    bool lineBlank = true;
    for (qsizetype i = m_paragraphStart; i < m_units.size(); ++i) {
        const char16_t unit = m_units[i].unicode();
        if (unit == u'\n' || unit == u'\r') {
            if (unit == u'\n' && i > m_paragraphStart && m_units[i - 1] == u'\r')
                continue; // one line end
            opensParagraph = opensParagraph || (lineBroken && lineBlank);
            lineBroken = true;
            lineBlank = true;
            continue;
        }
        if (isTrimSpace(unit))
            continue;
        if (opensParagraph)
            dropBulletsAt(i);
        opensParagraph = false;
        lineBlank = false;
    }
}

void FormattedTextBuilder::dropBulletsAt(qsizetype at)
{
    // Every bullet in a row that has a blank after it goes, with the
    // invisible characters among them: otherwise the projection, trimming
    // what stood before, would leave a bullet for the next reading to drop.
    // A bullet alone, or one glued to its text, is content: it stays.
    qsizetype markerEnd = at;
    for (qsizetype i = at;;) {
        i = pastHidden(m_units, i, true);
        if (i >= m_units.size() || !isBulletCharacter(m_units[i].unicode()))
            break;
        const qsizetype after = pastHidden(m_units, i + 1, false);
        if (after >= m_units.size() || !isTrimSpace(m_units[after].unicode()))
            break;
        markerEnd = after;
        i = after;
    }
    for (qsizetype i = at; i < markerEnd; ++i) {
        if (!isTrimSpace(m_units[i].unicode())) {
            m_units[i] = u' ';
            m_unitBits[i] = 0;
        }
    }
}

FormattedText FormattedTextBuilder::build()
{
    if (m_hasContent)
        dropBullets();
    const SourceProjection projection = SourceProjection::of(m_units, SourceTextFormat::plain);
    const QString &text = projection.text();
    const QList<qsizetype> &offsets = projection.sourceOffsets();

    QList<qsizetype> sections;
    for (const qsizetype start : m_sectionStarts) {
        const qsizetype p = std::lower_bound(offsets.cbegin(), offsets.cend(), start) - offsets.cbegin();
        if (p > 1 && p < text.size() && text[p - 1] == u'\n' && text[p - 2] == u'\n')
            sections.append(p);
    }
    const ScriptFormat format = formatFromCharacterBits(
        text, [&](qsizetype i) { return m_unitBits[projection.sourceOffsetOf(i)]; }, sections);
    return FormattedText{format, text};
}

} // namespace kestrovale
