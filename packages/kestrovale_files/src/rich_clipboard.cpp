#include "kestrovale/files/rich_clipboard.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/files/html.h"
#include "kestrovale/files/rtf.h"

#include <QStringBuilder>

namespace kestrovale {
namespace {

std::optional<FormattedFragment> fragmentOf(const ScriptFormat &format, const QString &text)
{
    if (isBlankText(text))
        return std::nullopt;
    FormattedFragment fragment{.text = text, .sections = format.sections()};
    fragment.runs = format.runs();
    return fragment;
}

// Paragraphs are the pieces between blank lines ("\n[ \t]*\n\s*"), each
// without the carriage returns and line feeds at its ends.
QList<TextSpan> paragraphsOf(QStringView text)
{
    QList<TextSpan> paragraphs;
    const qsizetype size = text.size();
    auto add = [&](qsizetype start, qsizetype end) {
        while (start < end && (text[start] == u'\r' || text[start] == u'\n'))
            ++start;
        while (end > start && (text[end - 1] == u'\r' || text[end - 1] == u'\n'))
            --end;
        if (end > start)
            paragraphs.append({start, end});
    };
    qsizetype pieceStart = 0;
    qsizetype at = 0;
    while (true) {
        const qsizetype feed = text.indexOf(u'\n', at);
        if (feed < 0)
            break;
        qsizetype j = feed + 1;
        while (j < size && (text[j] == u' ' || text[j] == u'\t'))
            ++j;
        if (j >= size || text[j] != u'\n') {
            at = feed + 1;
            continue;
        }
        ++j;
        while (j < size && isEcmaSpace(text[j].unicode()))
            ++j;
        add(pieceStart, feed);
        pieceStart = j;
        at = j;
    }
    add(pieceStart, size);
    return paragraphs;
}

QString escapeHtml(QStringView text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    // Runs of spaces survive as alternating spaces and no-break spaces; tabs
    // become plain spaces only afterwards, as HTML has no tab.
    escaped.replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
    escaped.replace(u'\t', u' ');
    return escaped;
}

QString rtfText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += u'\\';
            out += c;
        } else if (unit == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (unit > 127) {
            out += u"\\u" % QString::number(qint16(unit)) % u'?';
        } else {
            out += c;
        }
    }
    return out;
}

class ClipboardWriter
{
public:
    ClipboardWriter(const QString &text, const QList<FormatRun> &runs) : m_text(text), m_bits(text.size(), 0)
    {
        const qsizetype size = text.size();
        for (const FormatRun &run : runs) {
            const qsizetype start = qBound<qsizetype>(0, run.start, size);
            const qsizetype end = qBound<qsizetype>(0, run.end, size);
            for (qsizetype i = start; i < end; ++i)
                m_bits[i] |= run.style.bits;
        }
    }

    ClipboardForms write(const QList<qsizetype> &sections)
    {
        m_forms.html = QStringLiteral("<meta charset=\"utf-8\">");
        m_forms.rtf = QStringLiteral(
            "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\n"
            "\\pard\\sa240\\f0\\fs24 ");
        bool first = true;
        for (const TextSpan &paragraph : paragraphsOf(m_text)) {
            if (!first) {
                m_forms.plain += QStringLiteral("\n\n");
                if (sections.contains(paragraph.start)) {
                    // An empty paragraph marks the section break.
                    m_forms.html += QStringLiteral("<p><br></p>");
                    m_forms.rtf += QStringLiteral("\\par\n");
                }
            }
            first = false;
            m_forms.html += QStringLiteral("<p>");
            qsizetype lineStart = paragraph.start;
            while (true) {
                qsizetype lineEnd = m_text.indexOf(u'\n', lineStart);
                if (lineEnd < 0 || lineEnd > paragraph.end)
                    lineEnd = paragraph.end;
                if (lineEnd > lineStart)
                    line(lineStart, lineEnd);
                if (lineEnd >= paragraph.end)
                    break;
                m_forms.html += QStringLiteral("<br>");
                m_forms.rtf += QStringLiteral("\\line ");
                m_forms.plain += u'\n';
                lineStart = lineEnd + 1;
            }
            m_forms.html += QStringLiteral("</p>");
            m_forms.rtf += QStringLiteral("\\par\n");
        }
        m_forms.rtf += u'}';
        return m_forms;
    }

private:
    QStringView slice(qsizetype start, qsizetype end) const
    {
        return QStringView(m_text).sliced(start, end - start);
    }

    void line(qsizetype start, qsizetype end)
    {
        qsizetype i = start;
        while (i < end) {
            const int bits = m_bits[i];
            qsizetype j = i;
            if (bits & FormatStyle::note) {
                bool allItalic = true;
                while (j < end && (m_bits[j] & FormatStyle::note)) {
                    allItalic = allItalic && (m_bits[j] & FormatStyle::italic);
                    ++j;
                }
                note(i, j, allItalic);
            } else {
                while (j < end && m_bits[j] == bits)
                    ++j;
                plainStretch(i, j, bits);
            }
            i = j;
        }
    }

    // Bold inside a note is not written: a note reads as an aside.
    void note(qsizetype start, qsizetype end, bool allItalic)
    {
        m_forms.html += u"<i data-kv-note=\"" % QString(allItalic ? QStringLiteral("i") : QString())
            % u"\"><span data-kv-bracket=\"\">[</span>";
        m_forms.rtf += QStringLiteral("{\\i [");
        m_forms.plain += u'[';
        qsizetype i = start;
        while (i < end) {
            const int italic = m_bits[i] & FormatStyle::italic;
            qsizetype j = i;
            while (j < end && (m_bits[j] & FormatStyle::italic) == italic)
                ++j;
            const QString escaped = escapeHtml(slice(i, j));
            m_forms.html += (italic && !allItalic) ? u"<i>" % escaped % u"</i>" : escaped;
            m_forms.rtf += rtfText(slice(i, j));
            m_forms.plain += slice(i, j);
            i = j;
        }
        m_forms.html += QStringLiteral("<span data-kv-bracket=\"\">]</span></i>");
        m_forms.rtf += QStringLiteral("]}");
        m_forms.plain += u']';
    }

    void plainStretch(qsizetype start, qsizetype end, int bits)
    {
        const bool bold = bits & FormatStyle::bold;
        const bool italic = bits & FormatStyle::italic;
        QString html = escapeHtml(slice(start, end));
        if (italic)
            html = u"<i>" % html % u"</i>";
        if (bold)
            html = u"<b>" % html % u"</b>";
        m_forms.html += html;
        if (bold || italic) {
            m_forms.rtf += u'{';
            if (bold)
                m_forms.rtf += QStringLiteral("\\b");
            if (italic)
                m_forms.rtf += QStringLiteral("\\i");
            m_forms.rtf += u' ' % rtfText(slice(start, end)) % u'}';
        } else {
            m_forms.rtf += rtfText(slice(start, end));
        }
        m_forms.plain += slice(start, end);
    }

    const QString &m_text;
    QList<int> m_bits;
    ClipboardForms m_forms;
};

} // namespace

std::optional<FormattedFragment> readRichClipboard(const ClipboardContent &content)
{
    if (content.html && !isBlankText(*content.html)) {
        const FormattedText read = readHtml(*content.html);
        if (auto fragment = fragmentOf(read.format, read.text))
            return fragment;
    }
    if (content.rtf && !content.rtf->isEmpty()) {
        const DocumentReading read = readRtf(QString::fromLatin1(*content.rtf)); // one unit per byte
        if (auto fragment = fragmentOf(read.formatted.format, read.formatted.text))
            return fragment;
    }
    return std::nullopt;
}

ClipboardForms writeRichClipboard(const FormattedFragment &fragment)
{
    return ClipboardWriter(fragment.text, fragment.runs).write(fragment.sections);
}

} // namespace kestrovale
