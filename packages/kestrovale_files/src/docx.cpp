#include "kestrovale/files/docx.h"

#include "docx_styles.h"
#include "reader_limits.h"

#include "kestrovale/core/white_space.h"

namespace kestrovale {
namespace {

constexpr QChar kLineSeparator(0x2028);

class WordReader
{
public:
    explicit WordReader(const std::optional<QString> &stylePart) : m_styles(WordStyles::parse(stylePart)) {}

    DocumentReading read(const QString &documentPart)
    {
        const XmlDocument document = parseXml(documentPart);
        const XmlElement *body = document.root().find(u"w:body");
        block(body ? *body : document.root(), 0);
        // Tables and pictures count as lost wherever they sit, also inside
        // content the walk skips.
        const bool lossy = m_lossy || documentPart.contains(u"<w:tbl") || documentPart.contains(u"<w:drawing")
            || documentPart.contains(u"<a:blip");
        return DocumentReading{.lossy = lossy, .formatted = m_builder.build()};
    }

private:
    // Nested containers (tables in cells, content controls, hyperlinks) are
    // followed to a fixed depth; anything deeper is dropped as lost, so no
    // document can exhaust the stack.
    bool tooDeep(int depth)
    {
        if (depth < kMaxMarkupNesting)
            return false;
        m_lossy = true;
        return true;
    }

    void block(const XmlElement &container, int depth)
    {
        if (tooDeep(depth))
            return;
        for (const XmlElement &element : container.elements()) {
            const QStringView name = element.name();
            if (name == u"w:p") {
                paragraph(element, depth + 1);
            } else if (name == u"w:tbl") {
                m_lossy = true;
                for (const XmlElement &row : element.childrenNamed(u"w:tr")) {
                    for (const XmlElement &cell : row.childrenNamed(u"w:tc"))
                        block(cell, depth + 1);
                }
            } else if (name == u"w:sdt") {
                if (const XmlElement *content = element.child(u"w:sdtContent"))
                    block(*content, depth + 1);
            } else if (name == u"w:customXml" || name == u"w:ins" || name == u"w:moveTo") {
                block(element, depth + 1);
            } else if (name == u"w:altChunk") {
                m_lossy = true;
            }
        }
    }

    void paragraph(const XmlElement &p, int depth)
    {
        const XmlElement *paragraphProperties = p.child(u"w:pPr");
        std::optional<QStringView> styleId;
        std::optional<qint64> outlineLevel;
        bool pageBreakBefore = false;
        bool endsSection = false;
        if (paragraphProperties) {
            styleId = wordValue(paragraphProperties->child(u"w:pStyle"));
            outlineLevel = parseWordInteger(wordValue(paragraphProperties->child(u"w:outlineLvl")));
            const XmlElement *breakBefore = paragraphProperties->child(u"w:pageBreakBefore");
            pageBreakBefore = breakBefore && isWordOn(*breakBefore);
            endsSection = paragraphProperties->child(u"w:sectPr") != nullptr;
        }
        if (!styleId && m_styles.defaultParagraphStyle())
            styleId = *m_styles.defaultParagraphStyle();
        const bool heading = outlineLevel ? (*outlineLevel >= 0 && *outlineLevel <= 8)
                                          : m_styles.isHeading(styleId);
        if (heading || pageBreakBefore)
            m_builder.section();
        WordProps props = m_styles.paragraphProps(styleId);
        if (heading)
            props = props.under(WordProps{.bold = true});
        inlineContent(p, props, false, depth);
        if (m_builder.hasContent())
            m_builder.paragraph();
        else
            m_builder.section();
        if (endsSection)
            m_builder.section();
    }

    void inlineContent(const XmlElement &container, const WordProps &props, bool link, int depth)
    {
        if (tooDeep(depth))
            return;
        for (const XmlElement &element : container.elements()) {
            const QStringView name = element.name();
            if (name == u"w:r") {
                run(element, props, link);
            } else if (name == u"w:hyperlink") {
                inlineContent(element, props, true, depth + 1);
            } else if (name == u"w:smartTag" || name == u"w:fldSimple" || name == u"w:ins"
                       || name == u"w:moveTo" || name == u"w:customXml" || name == u"w:dir"
                       || name == u"w:bdo") {
                inlineContent(element, props, link, depth + 1);
            } else if (name == u"w:sdt") {
                if (const XmlElement *content = element.child(u"w:sdtContent"))
                    inlineContent(*content, props, link, depth + 1);
            } else if (name == u"w:commentRangeStart" || name == u"w:commentReference"
                       || name == u"mc:AlternateContent") {
                m_lossy = true;
            }
        }
    }

    static bool isLostText(const XmlElement *runProperties, const RunPropertyElements &elements, bool link)
    {
        if (!runProperties)
            return false;
        const XmlElement *strike = elements.strike ? elements.strike : elements.doubleStrike;
        if (strike && isWordOn(*strike))
            return true;
        if (link)
            return false;
        const std::optional<QStringView> colour = wordValue(elements.colour);
        return colour && colour->compare(u"auto", Qt::CaseInsensitive) != 0 && *colour != u"000000";
    }

    // A "w:t" holds one text as a rule; that one is written as it stands.
    void writeText(const XmlElement &textElement, FormatStyle style, bool lost)
    {
        const auto &children = textElement.children();
        QString joined;
        const QStringView text = children.size() == 1 && !children.front().element
            ? children.front().text
            : QStringView(joined = textElement.text());
        m_builder.write(text, style);
        if (lost && !isBlankText(text))
            m_lossy = true;
    }

    void run(const XmlElement &r, const WordProps &paragraphProps, bool link)
    {
        const XmlElement *runProperties = r.child(u"w:rPr");
        const RunPropertyElements elements = RunPropertyElements::of(runProperties);
        const WordProps props = paragraphProps.under(m_styles.characterProps(wordValue(elements.style)))
                                    .under(WordProps::of(elements, link));
        const FormatStyle style{props.styleBits()};
        const bool lost = isLostText(runProperties, elements, link);
        for (const XmlElement &element : r.elements()) {
            const QStringView name = element.name();
            if (name == u"w:t") {
                writeText(element, style, lost);
            } else if (name == u"w:tab" || name == u"w:ptab") {
                m_builder.write(u"\t", style);
            } else if (name == u"w:br") {
                if (element.attribute(u"w:type") == u"page")
                    m_builder.section();
                else
                    m_builder.write(QStringView(&kLineSeparator, 1));
            } else if (name == u"w:cr") {
                m_builder.write(QStringView(&kLineSeparator, 1));
            } else if (name == u"w:noBreakHyphen") {
                m_builder.write(u"-", style);
            } else if (name == u"w:footnoteReference" || name == u"w:endnoteReference"
                       || name == u"w:commentReference" || name == u"w:drawing" || name == u"w:pict"
                       || name == u"w:object" || name == u"mc:AlternateContent") {
                m_lossy = true;
            }
        }
    }

    WordStyles m_styles;
    FormattedTextBuilder m_builder;
    bool m_lossy = false;
};

} // namespace

DocumentReading readWordDocument(const QString &document, const std::optional<QString> &styles)
{
    return WordReader(styles).read(document);
}

} // namespace kestrovale
