#include "kestrovale/files/xml_lite.h"

#include "xml_scanning.h"

#include <QHash>

namespace kestrovale {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isAsciiLetter(QChar unit)
{
    const char16_t u = unit.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

int hexValue(QChar unit)
{
    const char16_t u = unit.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

void appendCodePoint(char32_t codePoint, QString &out)
{
    if (codePoint <= 0xFFFF) {
        // A surrogate value stays the single unit it names.
        out.append(QChar(char16_t(codePoint)));
        return;
    }
    out.append(QChar::highSurrogate(codePoint));
    out.append(QChar::lowSurrogate(codePoint));
}

// The reference beginning at text[0] ("&"): its length and what it stands
// for, or 0 when it is not one of the three shapes or names nothing known.
qsizetype decodeReference(QStringView text, QString &out)
{
    const qsizetype size = text.size();
    qsizetype i = 1;
    if (i < size && text[i] == u'#') {
        ++i;
        const bool hex = i < size && text[i] == u'x';
        if (hex)
            ++i;
        const qsizetype digitsStart = i;
        char32_t value = 0;
        bool tooLarge = false;
        for (; i < size; ++i) {
            const char16_t unit = text[i].unicode();
            const int digit = hex ? hexValue(text[i]) : (unit >= u'0' && unit <= u'9' ? unit - u'0' : -1);
            if (digit < 0)
                break;
            if (!tooLarge) {
                value = value * (hex ? 16 : 10) + char32_t(digit);
                tooLarge = value > kLastCodePoint;
            }
        }
        if (i == digitsStart || i >= size || text[i] != u';' || tooLarge)
            return 0;
        appendCodePoint(value, out);
        return i + 1;
    }
    while (i < size && isAsciiLetter(text[i]))
        ++i;
    if (i == 1 || i >= size || text[i] != u';')
        return 0;
    const QStringView name = text.sliced(1, i - 1);
    if (name == u"lt")
        out.append(u'<');
    else if (name == u"gt")
        out.append(u'>');
    else if (name == u"amp")
        out.append(u'&');
    else if (name == u"quot")
        out.append(u'"');
    else if (name == u"apos")
        out.append(u'\'');
    else
        return 0;
    return i + 1;
}

} // namespace

std::optional<TextSpan> findXmlTagName(QStringView inner)
{
    const qsizetype size = inner.size();
    qsizetype i = 0;
    const auto isNameUnit = [&](qsizetype at) {
        const char16_t u = inner[at].unicode();
        return !isXmlSpace(u) && u != u'/' && u != u'>';
    };
    while (i < size && !isNameUnit(i))
        ++i;
    if (i >= size)
        return std::nullopt;
    const qsizetype start = i;
    while (i < size && isNameUnit(i))
        ++i;
    return TextSpan{start, i};
}

void appendDecodedXml(QStringView text, QString &out)
{
    qsizetype done = 0;
    for (qsizetype amp = text.indexOf(u'&'); amp >= 0; amp = text.indexOf(u'&', done)) {
        out.append(text.sliced(done, amp - done));
        const qsizetype length = decodeReference(text.sliced(amp), out);
        if (length == 0) {
            out.append(u'&');
            done = amp + 1;
        } else {
            done = amp + length;
        }
    }
    out.append(text.sliced(done));
}

QString decodeXmlEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    appendDecodedXml(text, out);
    return out;
}

void XmlElementRange::Iterator::settle()
{
    while (m_at != m_end && (!m_at->element || (!m_name.isEmpty() && m_at->element->name() != m_name)))
        ++m_at;
}

std::optional<QStringView> XmlElement::attribute(QStringView name) const
{
    for (const Attribute &attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return std::nullopt;
}

XmlElementRange XmlElement::elements() const
{
    const XmlItem *items = m_children.data();
    return XmlElementRange(items, items + m_children.size(), {});
}

XmlElementRange XmlElement::childrenNamed(QStringView name) const
{
    const XmlItem *items = m_children.data();
    return XmlElementRange(items, items + m_children.size(), name);
}

const XmlElement *XmlElement::child(QStringView name) const
{
    for (const XmlItem &item : m_children) {
        if (item.element && item.element->m_name == name)
            return item.element;
    }
    return nullptr;
}

namespace {

// Depth-first walk in document order with a stack of its own, so that no
// nesting depth can exhaust the call stack. `visit` returns false to stop.
template <typename Visitor>
void walkItems(const XmlElement &element, Visitor &&visit)
{
    struct Frame {
        const XmlItem *at;
        const XmlItem *end;
    };
    std::vector<Frame> stack;
    const auto push = [&](const XmlElement &e) {
        const XmlItem *items = e.children().data();
        stack.push_back({items, items + e.children().size()});
    };
    push(element);
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.at == frame.end) {
            stack.pop_back();
            continue;
        }
        const XmlItem &item = *frame.at++;
        if (!visit(item))
            return;
        if (item.element)
            push(*item.element);
    }
}

} // namespace

const XmlElement *XmlElement::find(QStringView name) const
{
    const XmlElement *found = nullptr;
    walkItems(*this, [&](const XmlItem &item) {
        if (item.element && item.element->m_name == name) {
            found = item.element;
            return false;
        }
        return true;
    });
    return found;
}

QString XmlElement::text() const
{
    QString text;
    walkItems(*this, [&](const XmlItem &item) {
        if (!item.element)
            text.append(item.text);
        return true;
    });
    return text;
}

XmlDocument::XmlDocument(QString source)
    : m_source(std::move(source)), m_memory(std::make_unique<std::pmr::monotonic_buffer_resource>())
{
    m_elements.emplace_back(m_memory.get()).m_name = u"#document";
}

XmlDocument::~XmlDocument() = default;

// One forward pass over the input with a stack of open elements.
class XmlParser
{
public:
    explicit XmlParser(const QString &input) : m_document(input), m_input(m_document.m_source)
    {
        m_open.push_back(&m_document.m_elements.front());
    }

    XmlDocument run()
    {
        const qsizetype size = m_input.size();
        qsizetype p = 0;
        while (p < size) {
            const qsizetype lt = m_input.indexOf(u'<', p);
            if (lt < 0) {
                appendCharacterData(m_input.sliced(p));
                break;
            }
            appendCharacterData(m_input.sliced(p, lt - p));
            const QStringView markup = m_input.sliced(lt);
            if (markup.startsWith(u"<!--")) {
                p = after(m_input.indexOf(u"-->", lt + 4), 3);
            } else if (markup.startsWith(u"<![CDATA[")) {
                const qsizetype start = lt + 9;
                const qsizetype end = m_input.indexOf(u"]]>", start);
                appendItem(XmlItem{.text = m_input.sliced(start, (end < 0 ? size : end) - start)});
                p = after(end, 3);
            } else if (markup.startsWith(u"<?")) {
                p = after(m_input.indexOf(u"?>", lt + 2), 2);
            } else if (markup.startsWith(u"<!")) {
                p = after(m_input.indexOf(u'>', lt + 2), 1);
            } else {
                p = readTag(lt);
            }
        }
        return std::move(m_document);
    }

private:
    qsizetype after(qsizetype found, qsizetype length) const
    {
        return found < 0 ? m_input.size() : found + length;
    }

    XmlElement &top() { return *m_open.back(); }

    void appendItem(XmlItem item) { top().m_children.push_back(item); }

    // The text as it stands, or its decoded copy kept by the document.
    QStringView decoded(QStringView raw)
    {
        if (!raw.contains(u'&'))
            return raw;
        QString &text = m_document.m_decoded.emplace_back();
        text.reserve(raw.size());
        appendDecodedXml(raw, text);
        return text;
    }

    void appendCharacterData(QStringView data)
    {
        if (!data.isEmpty())
            appendItem(XmlItem{.text = decoded(data)});
    }

    // The tag at `lt`; returns where parsing goes on.
    qsizetype readTag(qsizetype lt)
    {
        const qsizetype size = m_input.size();
        qsizetype gt = lt + 1;
        QChar quote;
        for (; gt < size; ++gt) {
            const QChar unit = m_input[gt];
            if (!quote.isNull()) {
                if (unit == quote)
                    quote = QChar();
            } else if (unit == u'"' || unit == u'\'') {
                quote = unit;
            } else if (unit == u'>') {
                break;
            }
        }
        const QStringView inner = m_input.sliced(lt + 1, gt - lt - 1);
        if (inner.startsWith(u'/'))
            closeElement(trimTextView(inner.sliced(1)));
        else
            openElement(inner);
        return gt < size ? gt + 1 : size;
    }

    // Closes the nearest open element of that name and all opened inside it.
    // Counting the open elements of each name makes a stray end tag cost
    // nothing, and a matching one as much as the elements it closes.
    void closeElement(QStringView name)
    {
        const auto open = m_openCounts.find(name);
        if (open == m_openCounts.end() || *open == 0)
            return;
        while (m_open.size() > 1) {
            XmlElement *closing = m_open.back();
            m_open.pop_back();
            --m_openCounts[closing->m_name];
            if (closing->m_name == name)
                return;
        }
    }

    void openElement(QStringView inner)
    {
        const bool selfClosing = inner.endsWith(u'/');
        if (selfClosing)
            inner.chop(1);
        const std::optional<TextSpan> nameSpan = findXmlTagName(inner);
        if (!nameSpan)
            return;
        XmlElement &element = m_document.m_elements.emplace_back(m_document.m_memory.get());
        element.m_name = inner.sliced(nameSpan->start, nameSpan->length());
        readAttributes(inner.sliced(nameSpan->end), element.m_attributes);
        appendItem(XmlItem{.element = &element});
        if (!selfClosing) {
            m_open.push_back(&element);
            ++m_openCounts[element.m_name];
        }
    }

    void readAttributes(QStringView text, XmlElement::List<XmlElement::Attribute> &attributes)
    {
        // Few attributes are looked up by a scan; many through an index, so
        // that a tag with a huge number of them stays linear.
        constexpr size_t kScanLimit = 16;
        QHash<QStringView, size_t> index;
        forEachXmlAttribute(text, [&](QStringView name, QStringView rawValue) {
            const QStringView value = decoded(rawValue);
            std::optional<size_t> existing;
            if (attributes.size() < kScanLimit) {
                for (size_t i = 0; i < attributes.size(); ++i) {
                    if (attributes[i].first == name) {
                        existing = i;
                        break;
                    }
                }
            } else {
                if (index.isEmpty()) {
                    for (size_t i = 0; i < attributes.size(); ++i)
                        index.insert(attributes[i].first, i);
                }
                if (const auto found = index.constFind(name); found != index.constEnd())
                    existing = *found;
            }
            if (existing) {
                attributes[*existing].second = value;
                return;
            }
            attributes.emplace_back(name, value);
            if (!index.isEmpty())
                index.insert(name, attributes.size() - 1);
        });
    }

    XmlDocument m_document;
    QStringView m_input; ///< the document's own copy
    std::vector<XmlElement *> m_open;
    QHash<QStringView, int> m_openCounts;
};

XmlDocument parseXml(const QString &text)
{
    return XmlParser(text).run();
}

} // namespace kestrovale
