#pragma once

#include "kestrovale/files/xml_lite.h"

#include <QHash>
#include <QString>

#include <optional>

namespace kestrovale {

/// The children of a "w:rPr" element that the reader asks about: the first
/// of each name, found in one pass.
struct RunPropertyElements {
    const XmlElement *style = nullptr;
    const XmlElement *bold = nullptr;
    const XmlElement *boldComplex = nullptr;
    const XmlElement *italic = nullptr;
    const XmlElement *italicComplex = nullptr;
    const XmlElement *underline = nullptr;
    const XmlElement *highlight = nullptr;
    const XmlElement *strike = nullptr;
    const XmlElement *doubleStrike = nullptr;
    const XmlElement *colour = nullptr;

    static RunPropertyElements of(const XmlElement *runProperties);
};

/// The run properties a Word document can set at any layer; each of the four
/// is unset, on or off.
struct WordProps {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> highlight;

    /// The properties of a "w:rPr" element (none: all unset). Underline never
    /// counts inside hyperlinks or hyperlink styles (`linkStyle`).
    static WordProps of(const XmlElement *runProperties, bool linkStyle = false);
    static WordProps of(const RunPropertyElements &elements, bool linkStyle = false);
    /// These properties with each value that `top` sets taken from `top`.
    WordProps under(const WordProps &top) const;
    /// The builder's style bits: bold for bold, underline or highlight.
    int styleBits() const;
};

/// The "w:val" attribute of an element.
std::optional<QStringView> wordValue(const XmlElement *element);
/// A toggle: on without "w:val", off for "0", "false" and "off".
bool isWordOn(const XmlElement &element);
/// A decimal integer, optionally signed; none for anything else.
std::optional<qint64> parseWordInteger(std::optional<QStringView> text);

/// The styles of a document and what the reader asks of them. Answers are
/// remembered per style id, as every run asks again.
class WordStyles
{
public:
    struct Style {
        QString id;
        QString name; ///< the display name, or the id when it has none
        std::optional<QString> basedOn;
        std::optional<qint64> outlineLevel;
        WordProps props;
    };

    /// Style chains longer than this are cut, ancestors beyond it unread.
    static constexpr int maxChainLength = 32;

    static WordStyles parse(const std::optional<QString> &stylePart);

    const std::optional<QString> &defaultParagraphStyle() const { return m_defaultParagraphStyle; }
    WordProps characterProps(std::optional<QStringView> id);
    WordProps paragraphProps(std::optional<QStringView> id);
    bool isHeading(std::optional<QStringView> id);
    /// The style and its ancestors, the most distant first; stops at a
    /// missing or unknown parent, a cycle, or `maxChainLength` styles.
    QList<const Style *> chain(const QString &id) const;

private:
    QHash<QString, Style> m_byId;
    WordProps m_defaults;
    std::optional<QString> m_defaultParagraphStyle;
    QHash<QString, WordProps> m_characterProps;
    QHash<QString, WordProps> m_paragraphProps;
    QHash<QString, bool> m_headings;
};

} // namespace kestrovale
