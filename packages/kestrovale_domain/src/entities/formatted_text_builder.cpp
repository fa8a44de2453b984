#include "kestrovale/domain/formatted_text_builder.h"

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
    dropBullet();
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

void FormattedTextBuilder::dropBullet()
{
    qsizetype i = m_paragraphStart;
    while (i < m_units.size() && isBlankUnit(m_units[i].unicode()))
        ++i;
    // A bullet alone, or one glued to its text, is content: it stays.
    if (i + 1 >= m_units.size())
        return;
    if (isBulletCharacter(m_units[i].unicode()) && isBlankUnit(m_units[i + 1].unicode())) {
        m_units[i] = u' ';
        m_unitBits[i] = 0;
    }
}

FormattedText FormattedTextBuilder::build()
{
    if (m_hasContent)
        dropBullet();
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
