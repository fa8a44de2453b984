#include "kestrovale/files/rtf.h"

#include "rtf_code_pages.h"
#include "rtf_control_word.h"

#include "kestrovale/core/white_space.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <vector>

namespace kestrovale {
namespace {

enum class Destination : quint8 { body, skip, fonts, colors };

// Where a group goes when its first control word is one of these.
struct DestinationWord {
    Destination destination;
    bool lossy; ///< what the group holds cannot be carried into a script
};

const QHash<QStringView, DestinationWord> &destinationWords()
{
    static const QHash<QStringView, DestinationWord> words = [] {
        QHash<QStringView, DestinationWord> w;
        w.insert(u"fonttbl", {Destination::fonts, false});
        w.insert(u"colortbl", {Destination::colors, false});
        for (const QStringView skipped : {u"stylesheet",
                                          u"info",
                                          u"header",
                                          u"headerl",
                                          u"headerr",
                                          u"headerf",
                                          u"footer",
                                          u"footerl",
                                          u"footerr",
                                          u"footerf",
                                          u"filetbl",
                                          u"listtable",
                                          u"listoverridetable",
                                          u"revtbl",
                                          u"rsidtbl",
                                          u"generator",
                                          u"datastore",
                                          u"themedata",
                                          u"colorschememapping",
                                          u"latentstyles",
                                          u"xmlnstbl",
                                          u"listtext",
                                          u"pntext",
                                          u"pntxta",
                                          u"pntxtb",
                                          u"pn",
                                          u"fldinst",
                                          u"xe",
                                          u"tc",
                                          u"bkmkstart",
                                          u"bkmkend",
                                          u"nonshppict",
                                          u"private",
                                          u"docvar",
                                          u"userprops",
                                          u"template",
                                          u"pgdsctbl",
                                          u"mmathPr",
                                          u"expandedcolortbl"})
            w.insert(skipped, {Destination::skip, false});
        for (const QStringView lost :
             {u"pict", u"object", u"shp", u"shppict", u"footnote", u"annotation", u"atnid", u"atnauthor"})
            w.insert(lost, {Destination::skip, true});
        return w;
    }();
    return words;
}

// What a control word does in the body.
enum class BodyWord {
    ansiCodePage,
    mac,
    defaultFont,
    font,
    unicodeSkip,
    unicode,
    par,
    section,
    line,
    tab,
    cell,
    table,
    paragraphDefaults,
    outlineLevel,
    plain,
    bold,
    italic,
    underlineNone,
    underline,
    highlight,
    hidden,
    deleted,
    strike,
    colour,
    footnoteMark,
    emDash,
    enDash,
    bullet,
    leftQuote,
    rightQuote,
    leftDoubleQuote,
    rightDoubleQuote,
    space,
};

const QHash<QStringView, BodyWord> &bodyWords()
{
    static const QHash<QStringView, BodyWord> words = [] {
        QHash<QStringView, BodyWord> w{
            {u"ansicpg", BodyWord::ansiCodePage},
            {u"mac", BodyWord::mac},
            {u"deff", BodyWord::defaultFont},
            {u"f", BodyWord::font},
            {u"uc", BodyWord::unicodeSkip},
            {u"u", BodyWord::unicode},
            {u"par", BodyWord::par},
            {u"sect", BodyWord::section},
            {u"page", BodyWord::section},
            {u"line", BodyWord::line},
            {u"tab", BodyWord::tab},
            {u"cell", BodyWord::cell},
            {u"row", BodyWord::cell},
            {u"nestcell", BodyWord::cell},
            {u"nestrow", BodyWord::cell},
            {u"trowd", BodyWord::table},
            {u"intbl", BodyWord::table},
            {u"pard", BodyWord::paragraphDefaults},
            {u"outlinelevel", BodyWord::outlineLevel},
            {u"plain", BodyWord::plain},
            {u"b", BodyWord::bold},
            {u"i", BodyWord::italic},
            {u"ulnone", BodyWord::underlineNone},
            {u"highlight", BodyWord::highlight},
            {u"v", BodyWord::hidden},
            {u"deleted", BodyWord::deleted},
            {u"strike", BodyWord::strike},
            {u"striked", BodyWord::strike},
            {u"cf", BodyWord::colour},
            {u"chftn", BodyWord::footnoteMark},
            {u"emdash", BodyWord::emDash},
            {u"endash", BodyWord::enDash},
            {u"bullet", BodyWord::bullet},
            {u"lquote", BodyWord::leftQuote},
            {u"rquote", BodyWord::rightQuote},
            {u"ldblquote", BodyWord::leftDoubleQuote},
            {u"rdblquote", BodyWord::rightDoubleQuote},
            {u"emspace", BodyWord::space},
            {u"enspace", BodyWord::space},
            {u"qmspace", BodyWord::space},
        };
        for (const QStringView underline :
             {u"ul", u"uld", u"uldash", u"uldashd", u"uldashdd", u"uldb", u"ulhwave", u"ulldash", u"ulth",
              u"ulthd", u"ulthdash", u"ulthdashd", u"ulthdashdd", u"ulthldash", u"ululdbwave", u"ulw",
              u"ulwave"})
            w.insert(underline, BodyWord::underline);
        return w;
    }();
    return words;
}

// The code page of a font's "fcharset".
std::optional<int> codePageOfCharset(qint64 charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 238:
        return 1250;
    default:
        return std::nullopt;
    }
}

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr QChar kReplacement(0xFFFD);
constexpr QChar kLineSeparator(0x2028);

// The formatting of one group, saved when a group opens.
struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool highlight = false;
    bool hidden = false;
    bool deleted = false;
    bool heading = false;
    Destination destination = Destination::body;
    std::optional<qint64> font;
    qint64 unicodeSkip = 1;

    void plain() { bold = italic = underline = highlight = hidden = deleted = false; }

    int styleBits() const
    {
        int bits = 0;
        if (bold || underline || highlight || heading)
            bits |= FormatStyle::bold;
        if (italic)
            bits |= FormatStyle::italic;
        return bits;
    }
};

class RtfReader
{
public:
    explicit RtfReader(QStringView source) : m_source(source) {}

    DocumentReading read()
    {
        run();
        return DocumentReading{.lossy = m_lossy, .formatted = m_builder.build()};
    }

private:
    void run()
    {
        const qsizetype size = m_source.size();
        qsizetype i = 0;
        while (i < size) {
            const QChar c = m_source[i];
            if (c == u'{') {
                m_stack.push_back(m_state);
                m_pendingSkip = 0;
                m_groupStart = true;
                ++i;
            } else if (c == u'}') {
                if (m_state.destination == Destination::fonts)
                    m_currentFont.reset();
                if (!m_stack.empty()) {
                    m_state = m_stack.back();
                    m_stack.pop_back();
                }
                m_pendingSkip = 0;
                m_groupStart = false;
                ++i;
            } else if (c == u'\\') {
                i = control(i + 1);
            } else {
                m_groupStart = false;
                if (c == u'\r' || c == u'\n') {
                    ++i;
                } else if (m_state.destination == Destination::colors && c == u';') {
                    endColour();
                    ++i;
                } else if (m_pendingSkip > 0) {
                    --m_pendingSkip;
                    ++i;
                } else {
                    // A stretch of plain bytes goes out in one write.
                    qsizetype end = i + 1;
                    while (end < size && isPlainByte(m_source[end]))
                        ++end;
                    bytes(m_source.sliced(i, end - i));
                    i = end;
                }
            }
        }
    }

    bool isPlainByte(QChar c) const
    {
        return c != u'{' && c != u'}' && c != u'\\' && c != u'\r' && c != u'\n'
            && !(c == u';' && m_state.destination == Destination::colors);
    }

    void endColour()
    {
        const bool coloured = m_colourHasComponents && (m_red != 0 || m_green != 0 || m_blue != 0);
        m_colours.append(!coloured);
        m_red = m_green = m_blue = 0;
        m_colourHasComponents = false;
    }

    // At the unit after a backslash; returns where the scan goes on.
    qsizetype control(qsizetype i)
    {
        if (i >= m_source.size())
            return i;
        const QChar c = m_source[i];
        const bool groupStart = m_groupStart;
        m_groupStart = false;
        if (c == u'\r' || c == u'\n') {
            m_pendingSkip = 0;
            if (m_state.destination == Destination::body)
                paragraph();
            return i + 1;
        }
        if (c == u'\'') {
            const int high = i + 2 < m_source.size() ? hexValue(m_source[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(m_source[i + 2]) : -1;
            if (low < 0)
                return i + 1;
            if (m_pendingSkip == 0)
                byte(char16_t(high * 16 + low));
            else
                --m_pendingSkip;
            return i + 3;
        }
        if (const std::optional<RtfControlWord> control = scanRtfControlWord(m_source, i)) {
            if (m_pendingSkip > 0 && control->word != u"u") {
                // A whole control word counts as one fallback character.
                --m_pendingSkip;
                return control->end;
            }
            if (groupStart && !m_stack.empty()) {
                const auto found = destinationWords().constFind(control->word);
                if (found != destinationWords().constEnd()) {
                    if (m_state.destination == Destination::body || found->destination == Destination::skip)
                        m_state.destination = found->destination;
                    if (found->lossy)
                        m_lossy = true;
                }
            }
            word(control->word, control->parameter);
            return control->end;
        }
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return i + 1;
        }
        switch (c.unicode()) {
        case u'*':
            if (!m_stack.empty())
                m_state.destination = Destination::skip;
            break;
        case u'\\':
        case u'{':
        case u'}':
            write(QStringView(&c, 1));
            break;
        case u'_':
            write(u"-");
            break;
        case u'~':
            write(u" ");
            break;
        default:
            break;
        }
        return i + 1;
    }

    static int hexValue(QChar unit)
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

    void word(QStringView word, std::optional<qint64> n)
    {
        switch (m_state.destination) {
        case Destination::fonts:
            fontTableWord(word, n);
            return;
        case Destination::colors:
            if (n) {
                if (word == u"red")
                    m_red = *n;
                else if (word == u"green")
                    m_green = *n;
                else if (word == u"blue")
                    m_blue = *n;
                else
                    return;
                m_colourHasComponents = true;
            }
            return;
        case Destination::skip:
            return;
        case Destination::body:
            break;
        }
        const auto found = bodyWords().constFind(word);
        if (found == bodyWords().constEnd())
            return;
        const bool on = !n || *n != 0;
        switch (*found) {
        case BodyWord::ansiCodePage:
            if (n)
                m_defaultCodePage = *n;
            break;
        case BodyWord::mac:
            m_defaultCodePage = 10000;
            break;
        case BodyWord::defaultFont:
            m_defaultFont = n;
            break;
        case BodyWord::font:
            m_state.font = n;
            break;
        case BodyWord::unicodeSkip:
            if (n && *n >= 0)
                m_state.unicodeSkip = *n;
            break;
        case BodyWord::unicode:
            if (n) {
                unicode(*n < 0 ? *n + 65536 : *n);
                m_pendingSkip = m_state.unicodeSkip;
            }
            break;
        case BodyWord::par:
            paragraph();
            break;
        case BodyWord::section:
            m_builder.section();
            break;
        case BodyWord::line:
            write(QStringView(&kLineSeparator, 1));
            break;
        case BodyWord::tab:
            write(u"\t");
            break;
        case BodyWord::cell:
            m_builder.paragraph();
            break;
        case BodyWord::table:
            m_lossy = true;
            break;
        case BodyWord::paragraphDefaults:
            m_state.heading = false;
            break;
        case BodyWord::outlineLevel:
            m_state.heading = n && *n >= 0 && *n <= 8;
            break;
        case BodyWord::plain:
            m_state.plain();
            m_state.font = m_defaultFont;
            break;
        case BodyWord::bold:
            m_state.bold = on;
            break;
        case BodyWord::italic:
            m_state.italic = on;
            break;
        case BodyWord::underlineNone:
            m_state.underline = false;
            break;
        case BodyWord::underline:
            m_state.underline = on;
            break;
        case BodyWord::highlight:
            m_state.highlight = on;
            break;
        case BodyWord::hidden:
            m_state.hidden = on;
            break;
        case BodyWord::deleted:
            m_state.deleted = on;
            break;
        case BodyWord::strike:
            if (on)
                m_lossy = true;
            break;
        case BodyWord::colour:
            if (n && *n >= 1 && !(*n < m_colours.size() && m_colours[*n]))
                m_lossy = true;
            break;
        case BodyWord::footnoteMark:
            m_lossy = true;
            break;
        case BodyWord::emDash:
            write(u"\u2014");
            break;
        case BodyWord::enDash:
            write(u"\u2013");
            break;
        case BodyWord::bullet:
            write(u"\u2022");
            break;
        case BodyWord::leftQuote:
            write(u"\u2018");
            break;
        case BodyWord::rightQuote:
            write(u"\u2019");
            break;
        case BodyWord::leftDoubleQuote:
            write(u"\u201C");
            break;
        case BodyWord::rightDoubleQuote:
            write(u"\u201D");
            break;
        case BodyWord::space:
            write(u" ");
            break;
        }
    }

    void fontTableWord(QStringView word, std::optional<qint64> n)
    {
        if (word == u"f") {
            if (n)
                m_currentFont = *n;
        } else if (word == u"fcharset") {
            if (m_currentFont && n) {
                if (const std::optional<int> codePage = codePageOfCharset(*n))
                    m_fontCodePages.insert(*m_currentFont, *codePage);
            }
        } else if (word == u"cpg") {
            if (m_currentFont && n)
                m_fontCodePages.insert(*m_currentFont, *n);
        }
    }

    // A code point written by "\u". One out of range cannot be shown and
    // stands as U+FFFD.
    void unicode(qint64 code)
    {
        if (code < 0 || code > qint64(kLastCodePoint)) {
            write(QStringView(&kReplacement, 1));
        } else if (code <= 0xFFFF) {
            // A surrogate half stays one unit; its partner usually follows.
            const QChar unit{char16_t(code)};
            write(QStringView(&unit, 1));
        } else {
            const QChar pair[2] = {QChar::highSurrogate(char32_t(code)), QChar::lowSurrogate(char32_t(code))};
            write(QStringView(pair, 2));
        }
    }

    bool writesText() const
    {
        return m_state.destination == Destination::body && !m_state.hidden && !m_state.deleted;
    }

    const RtfCodePageTable &codePageTable() const
    {
        const std::optional<qint64> font = m_state.font ? m_state.font : m_defaultFont;
        qint64 codePage = m_defaultCodePage;
        if (font) {
            if (const auto found = m_fontCodePages.constFind(*font); found != m_fontCodePages.constEnd())
                codePage = *found;
        }
        return rtfCodePageTable(codePage >= 0 && codePage <= 0xFFFF ? int(codePage) : 1252);
    }

    // One byte from a "\'" escape.
    void byte(char16_t value)
    {
        const QChar unit = value < 128 ? QChar(value) : QChar(codePageTable()[value - 128]);
        write(QStringView(&unit, 1));
    }

    // A stretch of plain bytes. Units above 255, which byte-widened input
    // never holds, are kept as they are.
    void bytes(QStringView stretch)
    {
        if (!writesText())
            return;
        const auto isHigh = [](QChar c) { return c.unicode() >= 128; };
        if (std::none_of(stretch.begin(), stretch.end(), isHigh)) {
            write(stretch);
            return;
        }
        const RtfCodePageTable &table = codePageTable();
        m_decoded.resize(stretch.size());
        for (qsizetype k = 0; k < stretch.size(); ++k) {
            const char16_t u = stretch[k].unicode();
            m_decoded[k] = u >= 128 && u <= 255 ? QChar(table[u - 128]) : QChar(u);
        }
        write(m_decoded);
    }

    void write(QStringView text)
    {
        if (!writesText())
            return;
        // A heading starts a section at its first visible character.
        if (m_state.heading && !m_builder.hasContent() && !isBlankText(text))
            m_builder.section();
        m_builder.write(text, FormatStyle{m_state.styleBits()});
    }

    void paragraph()
    {
        // An empty paragraph marks a section boundary.
        if (m_builder.hasContent())
            m_builder.paragraph();
        else
            m_builder.section();
    }

    QStringView m_source;
    FormattedTextBuilder m_builder;
    bool m_lossy = false;
    State m_state;
    std::vector<State> m_stack;
    qint64 m_defaultCodePage = 1252;
    std::optional<qint64> m_defaultFont;
    QHash<qint64, qint64> m_fontCodePages;
    std::optional<qint64> m_currentFont;
    QList<bool> m_colours;
    qint64 m_red = 0;
    qint64 m_green = 0;
    qint64 m_blue = 0;
    bool m_colourHasComponents = false;
    qint64 m_pendingSkip = 0;
    bool m_groupStart = false;
    QString m_decoded;
};

} // namespace

DocumentReading readRtf(QStringView bytes)
{
    return RtfReader(bytes).read();
}

} // namespace kestrovale
