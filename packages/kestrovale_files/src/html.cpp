#include "kestrovale/files/html.h"

#include "html_references.h"

#include "kestrovale/core/white_space.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace kestrovale {
namespace {

using Names = QSet<QStringView>;

const Names &rawTextElements()
{
    static const Names names{u"script", u"style",  u"title",  u"textarea", u"template", u"noscript",
                             u"xml",    u"iframe", u"object", u"svg",      u"math"};
    return names;
}

const Names &voidElements()
{
    static const Names names{u"area",  u"base", u"col",      u"embed", u"img",
                             u"input", u"link", u"meta",     u"param", u"source",
                             u"track", u"wbr",  u"basefont", u"frame", u"keygen"};
    return names;
}

const Names &blockElements()
{
    static const Names names{u"p",        u"div",     u"li",         u"ul",      u"ol",     u"dl",
                             u"dt",       u"dd",      u"blockquote", u"pre",     u"table",  u"thead",
                             u"tbody",    u"tfoot",   u"tr",         u"td",      u"th",     u"caption",
                             u"section",  u"article", u"header",     u"footer",  u"nav",    u"aside",
                             u"main",     u"figure",  u"figcaption", u"address", u"center", u"form",
                             u"fieldset", u"details", u"summary",    u"body",    u"html",   u"h1",
                             u"h2",       u"h3",      u"h4",         u"h5",      u"h6"};
    return names;
}

bool isHeading(QStringView name)
{
    return name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

bool isSectionOnEmpty(QStringView name)
{
    return name == u"p" || name == u"div" || isHeading(name);
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isTagNameEnd(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\t' || u == u'\n' || u == u'\r' || u == u' ' || u == u'/' || u == u'>';
}

// The characters of an attribute name (ECMAScript "[^\s=/>\"']").
bool isAttributeNameUnit(QChar c)
{
    const char16_t u = c.unicode();
    return !isEcmaSpace(u) && u != u'=' && u != u'/' && u != u'>' && u != u'"' && u != u'\'';
}

bool isBoldWeight(QStringView weight)
{
    if (weight == u"bold" || weight == u"bolder")
        return true;
    if (weight.isEmpty())
        return false;
    for (const QChar c : weight) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    // Beyond nine digits it is certainly 600 or more.
    return weight.size() > 9 || weight.toInt() >= 600;
}

QList<QStringView> splitAtSpace(QStringView text)
{
    QList<QStringView> parts;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isTrimSpace(text[i].unicode()))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !isTrimSpace(text[i].unicode()))
            ++i;
        if (i > start)
            parts.append(text.sliced(start, i - start));
    }
    return parts;
}

using Attributes = QHash<QString, QString>;

struct Frame {
    QString name;
    bool heading = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool note = false;
    bool link = false;
    bool skip = false;
    qsizetype textAtOpen = 0;
};

class HtmlReader
{
public:
    explicit HtmlReader(const QString &html) : m_html(html) {}

    FormattedText run()
    {
        const qsizetype size = m_html.size();
        qsizetype at = 0;
        if (m_html.startsWith(u"Version:")) { // the Windows clipboard header
            const qsizetype first = m_html.indexOf(u'<', 1);
            if (first >= 0)
                at = first;
        }
        while (at < size) {
            const qsizetype open = m_html.indexOf(u'<', at);
            if (open < 0) {
                text(QStringView(m_html).sliced(at));
                break;
            }
            if (open > at)
                text(QStringView(m_html).sliced(at, open - at));
            at = markup(open);
        }
        return m_builder.build();
    }

private:
    qsizetype skipPast(QStringView closing, qsizetype from) const
    {
        const qsizetype found = m_html.indexOf(closing, from);
        return found < 0 ? m_html.size() : found + closing.size();
    }

    qsizetype markup(qsizetype i)
    {
        const QStringView rest = QStringView(m_html).sliced(i);
        // Word processors' list labels, in their fallback for other programs.
        if (rest.startsWith(u"<![if !supportLists]>"))
            return skipPast(u"<![endif]>", i + 21);
        if (rest.startsWith(u"<!--[if !supportLists]-->"))
            return skipPast(u"<!--[endif]-->", i + 25);
        if (rest.startsWith(u"<!--"))
            return skipPast(u"-->", i + 4);
        if (rest.startsWith(u"<!") || rest.startsWith(u"<?"))
            return skipPast(u">", i + 2);

        const qsizetype size = m_html.size();
        qsizetype close = i + 1;
        QChar quote;
        while (close < size) {
            const QChar c = m_html[close];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
            ++close;
        }
        const QStringView inner = QStringView(m_html).sliced(i + 1, close - i - 1);
        const qsizetype next = close < size ? close + 1 : size;
        if (inner.isEmpty() || (inner[0] != u'/' && !isAsciiLetter(inner[0]))) {
            text(u"<");
            return i + 1;
        }
        if (inner[0] == u'/') {
            closeElement(tagName(inner.sliced(1)).toString().toLower());
            return next;
        }
        const QStringView rawName = tagName(inner);
        const QString name = rawName.toString().toLower();
        const bool selfClosing = inner.endsWith(u'/');
        if (rawTextElements().contains(name)) {
            const qsizetype end = m_html.indexOf(QString(u"</" + name), next, Qt::CaseInsensitive);
            if (end < 0)
                return next; // only the start tag is dropped
            return skipPast(u">", end);
        }
        openElement(name, attributes(inner.sliced(rawName.size())), selfClosing);
        return next;
    }

    static QStringView tagName(QStringView inner)
    {
        qsizetype end = 0;
        while (end < inner.size() && !isTagNameEnd(inner[end]))
            ++end;
        return inner.first(end);
    }

    static Attributes attributes(QStringView text)
    {
        Attributes found;
        const qsizetype size = text.size();
        qsizetype i = 0;
        while (i < size) {
            if (!isAttributeNameUnit(text[i])) {
                ++i;
                continue;
            }
            const qsizetype nameStart = i;
            while (i < size && isAttributeNameUnit(text[i]))
                ++i;
            const QString name = text.sliced(nameStart, i - nameStart).toString().toLower();
            QString value;
            // Optional white space, "=", optional white space and a value; without a
            // value the name stands alone and scanning goes on after it.
            qsizetype j = i;
            while (j < size && isEcmaSpace(text[j].unicode()))
                ++j;
            if (j < size && text[j] == u'=') {
                ++j;
                while (j < size && isEcmaSpace(text[j].unicode()))
                    ++j;
                qsizetype valueEnd = -1;
                if (j < size && (text[j] == u'"' || text[j] == u'\'')) {
                    const qsizetype closing = text.indexOf(text[j], j + 1);
                    if (closing >= 0) {
                        value = text.sliced(j + 1, closing - j - 1).toString();
                        valueEnd = closing + 1;
                    }
                }
                if (valueEnd < 0) {
                    qsizetype k = j;
                    while (k < size && !isEcmaSpace(text[k].unicode()) && text[k] != u'>')
                        ++k;
                    if (k > j) {
                        value = text.sliced(j, k - j).toString();
                        valueEnd = k;
                    }
                }
                if (valueEnd >= 0)
                    i = valueEnd;
            }
            if (value.contains(u'&'))
                value = decodeHtmlReferences(value);
            found.insert(name, value);
        }
        return found;
    }

    static QHash<QString, QString> declarations(QStringView style)
    {
        QHash<QString, QString> found;
        if (style.isEmpty())
            return found;
        for (const QStringView piece : style.split(u';')) {
            const qsizetype colon = piece.indexOf(u':');
            if (colon <= 0)
                continue;
            const QString property = trimTextView(piece.first(colon)).toString().toLower();
            QStringView value = trimTextView(piece.sliced(colon + 1));
            if (value.toString().toLower().endsWith(u"!important"))
                value = trimTextView(value.first(value.size() - 10));
            found.insert(property, value.toString());
        }
        return found;
    }

    void openElement(const QString &name, const Attributes &attributes, bool selfClosing)
    {
        const QString className = attributes.value(QStringLiteral("class"));
        if (name == u"br") {
            if (className.contains(u"Apple-interchange-newline") || skipping())
                return;
            if (m_preDepth == 0) {
                if (m_builder.hasContent())
                    ++m_pendingBreaks;
                else if (m_textCount > 0)
                    m_builder.section(); // a line break between blocks marks a section boundary
            } else if (m_builder.hasContent()) {
                m_builder.write(u"\u2028");
            }
            return;
        }
        if (name == u"hr") {
            boundary();
            if (m_textCount > 0)
                m_builder.section();
            return;
        }
        if (voidElements().contains(name))
            return;
        if (blockElements().contains(name)) {
            if (name == u"li")
                closeOpen(QStringLiteral("li"), {u"ul", u"ol"}); // unless a nested list lies between
            else
                closeOpen(QStringLiteral("p"), {});
            boundary();
        }

        const Frame parent = m_stack.empty() ? Frame() : m_stack.back();
        Frame frame{.name = name};
        const bool heading = isHeading(name) || className.contains(u"MsoTitle");
        if (heading) {
            boundary();
            if (m_textCount > 0)
                m_builder.section();
        }
        frame.heading = heading || parent.heading;
        frame.link = name == u"a" || parent.link;
        frame.bold = parent.bold || name == u"b" || name == u"strong";
        frame.italic = parent.italic || name == u"i" || name == u"em" || name == u"cite" || name == u"var"
            || name == u"dfn";
        frame.underline = parent.underline || name == u"u" || name == u"ins" || name == u"mark";
        frame.note = parent.note;

        const QHash<QString, QString> style = declarations(attributes.value(QStringLiteral("style")));
        if (const auto font = style.constFind(QStringLiteral("font")); font != style.cend()) {
            const QString lower = font->toLower();
            const QList<QStringView> parts = splitAtSpace(lower);
            if (!parts.contains(u"inherit")) {
                frame.bold = false;
                frame.italic = false;
                for (const QStringView part : parts) {
                    frame.bold = frame.bold || isBoldWeight(part);
                    frame.italic = frame.italic || part == u"italic" || part == u"oblique";
                }
            }
        }
        if (const auto weight = style.constFind(QStringLiteral("font-weight")); weight != style.cend()) {
            const QString value = trimText(weight->toLower());
            if (value != u"inherit")
                frame.bold = isBoldWeight(value);
        }
        if (const auto fontStyle = style.constFind(QStringLiteral("font-style")); fontStyle != style.cend()) {
            const QString value = trimText(fontStyle->toLower());
            if (value == u"italic" || value.startsWith(u"oblique"))
                frame.italic = true;
            else if (value == u"normal")
                frame.italic = false;
        }
        auto decoration = style.constFind(QStringLiteral("text-decoration"));
        if (decoration == style.cend())
            decoration = style.constFind(QStringLiteral("text-decoration-line"));
        if (decoration != style.cend() && decoration->toLower().contains(u"underline"))
            frame.underline = true;
        if (const auto highlight = style.constFind(QStringLiteral("mso-highlight"));
            highlight != style.cend()) {
            if (trimText(highlight->toLower()) != u"none")
                frame.underline = true;
        }
        if (const auto note = attributes.constFind(QStringLiteral("data-kv-note"));
            note != attributes.cend()) {
            frame.note = true;
            frame.italic = parent.italic || note->contains(u'i');
        }
        if (frame.heading)
            frame.bold = true;
        frame.skip = parent.skip || attributes.contains(QStringLiteral("data-kv-bracket"))
            || trimText(style.value(QStringLiteral("mso-list")).toLower()) == u"ignore";

        if (selfClosing)
            return;
        if (name == u"pre")
            ++m_preDepth;
        if (frame.link)
            frame.underline = false; // links are underlined by habit, not for emphasis
        frame.textAtOpen = m_textCount;
        ++m_openCount[frame.name];
        m_stack.push_back(std::move(frame));
    }

    void closeElement(const QString &name)
    {
        if (m_openCount.value(name) == 0)
            return; // a stray end tag: no search through a deep stack
        for (qsizetype i = qsizetype(m_stack.size()) - 1; i >= 0; --i) {
            if (m_stack[size_t(i)].name == name) {
                while (qsizetype(m_stack.size()) > i)
                    pop();
                return;
            }
        }
    }

    void closeOpen(const QString &name, std::initializer_list<QStringView> stops)
    {
        if (m_openCount.value(name) == 0)
            return;
        for (qsizetype i = qsizetype(m_stack.size()) - 1; i >= 0; --i) {
            const QString &open = m_stack[size_t(i)].name;
            if (std::find(stops.begin(), stops.end(), QStringView(open)) != stops.end())
                return;
            if (open == name) {
                while (qsizetype(m_stack.size()) > i)
                    pop();
                return;
            }
        }
    }

    void pop()
    {
        const Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        --m_openCount[frame.name];
        if (frame.name == u"pre" && m_preDepth > 0)
            --m_preDepth;
        if (blockElements().contains(frame.name)) {
            const bool empty = m_textCount == frame.textAtOpen;
            boundary();
            // An empty paragraph, division or heading marks a section boundary.
            if (empty && isSectionOnEmpty(frame.name) && m_textCount > 0)
                m_builder.section();
        }
    }

    void boundary()
    {
        m_pendingBreaks = 0; // line breaks at the end of a block are dropped
        m_builder.paragraph();
    }

    bool skipping() const { return !m_stack.empty() && m_stack.back().skip; }

    void text(QStringView raw)
    {
        if (skipping())
            return;
        QString decoded = decodeHtmlReferences(raw.toString());
        if (m_preDepth == 0) {
            for (QChar &c : decoded) {
                if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f')
                    c = u' ';
            }
        } else {
            decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            decoded.replace(u'\r', u'\n');
        }
        decoded.replace(QChar(0xA0), u' ');

        int bits = 0;
        if (!m_stack.empty()) {
            const Frame &inner = m_stack.back();
            if (inner.note)
                bits |= FormatStyle::note;
            if (inner.italic)
                bits |= FormatStyle::italic;
            if (inner.bold || inner.underline)
                bits |= FormatStyle::bold;
        }
        if (m_preDepth == 0) {
            write(decoded, bits);
            return;
        }
        bool first = true;
        for (const QStringView piece : QStringView(decoded).split(u'\n')) {
            if (!first && m_builder.hasContent())
                m_builder.write(u"\u2028");
            first = false;
            write(piece, bits);
        }
    }

    void write(QStringView text, int bits)
    {
        qsizetype count = 0;
        for (const QChar c : text) {
            if (c != u' ')
                ++count;
        }
        if (count > 0 && m_pendingBreaks > 0) {
            const int breaks = m_pendingBreaks;
            m_pendingBreaks = 0;
            if (breaks >= 3)
                m_builder.section();
            else if (breaks == 2)
                m_builder.paragraph();
            else
                m_builder.write(u"\u2028");
        }
        m_builder.write(text, FormatStyle{bits});
        m_textCount += count;
    }

    const QString &m_html;
    FormattedTextBuilder m_builder;
    std::vector<Frame> m_stack;
    QHash<QString, int> m_openCount; ///< open frames by name
    qsizetype m_textCount = 0;
    int m_pendingBreaks = 0;
    int m_preDepth = 0;
};

} // namespace

FormattedText readHtml(const QString &html)
{
    return HtmlReader(html).run();
}

} // namespace kestrovale
