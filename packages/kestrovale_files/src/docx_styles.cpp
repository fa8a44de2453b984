#include "docx_styles.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/domain/script_format.h"

#include <QSet>

namespace kestrovale {
namespace {

bool isHeadingLevel(qint64 level)
{
    return level >= 0 && level <= 8;
}

bool matchesHeadingName(const QString &name)
{
    static const EcmaRegex pattern(u"^(heading\\s*\\d|title)$", EcmaRegex::CaseInsensitive);
    return pattern.test(name);
}

bool matchesHeadingId(const QString &id)
{
    static const EcmaRegex pattern(u"^(Heading\\d|Title)$");
    return pattern.test(id);
}

std::optional<bool> toggleOf(const XmlElement *toggle, const XmlElement *fallback)
{
    if (!toggle)
        toggle = fallback;
    if (!toggle)
        return std::nullopt;
    return isWordOn(*toggle);
}

} // namespace

std::optional<QStringView> wordValue(const XmlElement *element)
{
    if (!element)
        return std::nullopt;
    return element->attribute(u"w:val");
}

bool isWordOn(const XmlElement &element)
{
    const std::optional<QStringView> value = element.attribute(u"w:val");
    return !value || (*value != u"0" && *value != u"false" && *value != u"off");
}

std::optional<qint64> parseWordInteger(std::optional<QStringView> text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    QStringView digits = *text;
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits = digits.sliced(1);
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar unit : digits) {
        if (unit.unicode() < u'0' || unit.unicode() > u'9')
            return std::nullopt;
        value = value * 10 + (unit.unicode() - u'0');
    }
    return negative ? -value : value;
}

RunPropertyElements RunPropertyElements::of(const XmlElement *runProperties)
{
    RunPropertyElements found;
    if (!runProperties)
        return found;
    const auto keepFirst = [](const XmlElement *&slot, const XmlElement &element) {
        if (!slot)
            slot = &element;
    };
    for (const XmlElement &element : runProperties->elements()) {
        const QStringView name = element.name();
        if (name == u"w:rStyle")
            keepFirst(found.style, element);
        else if (name == u"w:b")
            keepFirst(found.bold, element);
        else if (name == u"w:bCs")
            keepFirst(found.boldComplex, element);
        else if (name == u"w:i")
            keepFirst(found.italic, element);
        else if (name == u"w:iCs")
            keepFirst(found.italicComplex, element);
        else if (name == u"w:u")
            keepFirst(found.underline, element);
        else if (name == u"w:highlight")
            keepFirst(found.highlight, element);
        else if (name == u"w:strike")
            keepFirst(found.strike, element);
        else if (name == u"w:dstrike")
            keepFirst(found.doubleStrike, element);
        else if (name == u"w:color")
            keepFirst(found.colour, element);
    }
    return found;
}

WordProps WordProps::of(const XmlElement *runProperties, bool linkStyle)
{
    if (!runProperties)
        return {};
    return of(RunPropertyElements::of(runProperties), linkStyle);
}

WordProps WordProps::of(const RunPropertyElements &elements, bool linkStyle)
{
    WordProps props;
    props.bold = toggleOf(elements.bold, elements.boldComplex);
    props.italic = toggleOf(elements.italic, elements.italicComplex);
    if (elements.underline && !linkStyle)
        props.underline = wordValue(elements.underline) != u"none";
    if (elements.highlight)
        props.highlight = wordValue(elements.highlight) != u"none";
    return props;
}

WordProps WordProps::under(const WordProps &top) const
{
    return WordProps{
        .bold = top.bold ? top.bold : bold,
        .italic = top.italic ? top.italic : italic,
        .underline = top.underline ? top.underline : underline,
        .highlight = top.highlight ? top.highlight : highlight,
    };
}

int WordProps::styleBits() const
{
    int bits = 0;
    if (bold.value_or(false) || underline.value_or(false) || highlight.value_or(false))
        bits |= FormatStyle::bold;
    if (italic.value_or(false))
        bits |= FormatStyle::italic;
    return bits;
}

WordStyles WordStyles::parse(const std::optional<QString> &stylePart)
{
    WordStyles styles;
    if (!stylePart)
        return styles;
    const XmlDocument document = parseXml(*stylePart);
    const XmlElement *container = document.root().find(u"w:styles");
    if (!container)
        container = &document.root();
    for (const XmlElement &element : container->childrenNamed(u"w:style")) {
        const std::optional<QStringView> idView = element.attribute(u"w:styleId");
        if (!idView)
            continue;
        const QString id = idView->toString();
        Style style;
        style.id = id;
        style.name = wordValue(element.child(u"w:name")).value_or(id).toString();
        if (const std::optional<QStringView> basedOn = wordValue(element.child(u"w:basedOn")))
            style.basedOn = basedOn->toString();
        if (const XmlElement *paragraphProperties = element.child(u"w:pPr"))
            style.outlineLevel = parseWordInteger(wordValue(paragraphProperties->child(u"w:outlineLvl")));
        style.props = WordProps::of(element.child(u"w:rPr"), style.name.toLower().contains(u"hyperlink"));
        styles.m_byId.insert(id, style);
        const QStringView type = element.attribute(u"w:type").value_or(u"paragraph");
        const QStringView isDefault = element.attribute(u"w:default").value_or(QStringView());
        if (type == u"paragraph" && (isDefault == u"1" || isDefault == u"true" || isDefault == u"on"))
            styles.m_defaultParagraphStyle = id;
    }
    if (const XmlElement *documentDefaults = container->child(u"w:docDefaults")) {
        if (const XmlElement *runDefaults = documentDefaults->child(u"w:rPrDefault"))
            styles.m_defaults = WordProps::of(runDefaults->child(u"w:rPr"));
    }
    return styles;
}

QList<const WordStyles::Style *> WordStyles::chain(const QString &id) const
{
    QList<const Style *> chain;
    QSet<QString> visited;
    std::optional<QString> next = id;
    while (next && chain.size() < maxChainLength && !visited.contains(*next)) {
        const auto found = m_byId.constFind(*next);
        if (found == m_byId.constEnd())
            break;
        visited.insert(*next);
        chain.prepend(&*found);
        next = found->basedOn;
    }
    return chain;
}

WordProps WordStyles::characterProps(std::optional<QStringView> idView)
{
    if (!idView)
        return {};
    const std::optional<QString> id = idView->toString();
    if (const auto known = m_characterProps.constFind(*id); known != m_characterProps.constEnd())
        return *known;
    WordProps props;
    if (m_byId.contains(*id)) {
        for (const Style *style : chain(*id))
            props = props.under(style->props);
    } else if (*id == u"Strong") {
        props.bold = true;
    } else if (*id == u"Emphasis") {
        props.italic = true;
    }
    m_characterProps.insert(*id, props);
    return props;
}

WordProps WordStyles::paragraphProps(std::optional<QStringView> idView)
{
    if (!idView)
        return m_defaults;
    const std::optional<QString> id = idView->toString();
    if (const auto known = m_paragraphProps.constFind(*id); known != m_paragraphProps.constEnd())
        return *known;
    WordProps props = m_defaults;
    for (const Style *style : chain(*id))
        props = props.under(style->props);
    m_paragraphProps.insert(*id, props);
    return props;
}

bool WordStyles::isHeading(std::optional<QStringView> idView)
{
    if (!idView)
        return false;
    const std::optional<QString> id = idView->toString();
    if (const auto known = m_headings.constFind(*id); known != m_headings.constEnd())
        return *known;
    const QList<const Style *> styles = chain(*id);
    bool heading = false;
    if (styles.isEmpty()) {
        heading = matchesHeadingId(*id);
    } else {
        for (auto style = styles.crbegin(); style != styles.crend(); ++style) {
            if ((*style)->outlineLevel) {
                heading = isHeadingLevel(*(*style)->outlineLevel);
                break;
            }
            if (matchesHeadingName((*style)->name) || matchesHeadingId((*style)->id)) {
                heading = true;
                break;
            }
        }
    }
    m_headings.insert(*id, heading);
    return heading;
}

} // namespace kestrovale
