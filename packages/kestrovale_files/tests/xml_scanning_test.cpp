// The hand-written scanners of the XML and RTF readers must find exactly
// what the ECMAScript patterns they stand for find: compared on random texts
// built from the units the patterns care about.
#include "rtf_control_word.h"
#include "xml_scanning.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/files/xml_lite.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The readers' white space as a class body: the Unicode White_Space set and
// U+FEFF, written out as the characters themselves.
QString xmlSpaceClass()
{
    QString units = u"\t\n\u000B\f\r \u0085\u00A0\u1680\u2028\u2029\u202F\u205F\u3000\uFEFF"_s;
    for (char16_t u = 0x2000; u <= 0x200A; ++u)
        units += QChar(u);
    return units;
}

QString randomText(std::mt19937 &random, const QString &alphabet, int maxLength)
{
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString text;
    for (int n = length(random); n > 0; --n)
        text += alphabet[pick(random)];
    return text;
}

// What the reference pattern of character references does, replacement by
// replacement.
QString decodeByPattern(const QString &text)
{
    static const EcmaRegex reference(u"&(#x[0-9a-fA-F]+|#[0-9]+|[A-Za-z]+);");
    QString out;
    qsizetype done = 0;
    for (const EcmaRegex::Match &m : reference.matchAll(text)) {
        out += QStringView(text).sliced(done, m.start() - done);
        done = m.end();
        const QString body = m.captured(1);
        QString replacement = m.captured();
        if (body.startsWith(u"#")) {
            bool ok = false;
            const qulonglong value = body.startsWith(u"#x") ? body.sliced(2).toULongLong(&ok, 16)
                                                            : body.sliced(1).toULongLong(&ok, 10);
            if (ok && value <= 0x10FFFF) {
                const char32_t codePoint = char32_t(value);
                replacement = codePoint <= 0xFFFF ? QString(QChar(char16_t(codePoint)))
                                                  : QString::fromUcs4(&codePoint, 1);
            }
        } else {
            static const QHash<QString, QString> names{{u"lt"_s, u"<"_s},
                                                       {u"gt"_s, u">"_s},
                                                       {u"amp"_s, u"&"_s},
                                                       {u"quot"_s, u"\""_s},
                                                       {u"apos"_s, u"'"_s}};
            replacement = names.value(body, replacement);
        }
        out += replacement;
    }
    out += QStringView(text).sliced(done);
    return out;
}

} // namespace

TEST(XmlScanning, TagNameScannerMatchesItsPattern)
{
    const EcmaRegex pattern(QString(u"[^"_s + xmlSpaceClass() + u"/>]+"_s));
    ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
    std::mt19937 random(42);
    const QString alphabet = u"ab:/> \t\u0085\uFEFF\u00A0\"="_s;
    for (int n = 0; n < 20'000; ++n) {
        const QString text = randomText(random, alphabet, 10);
        const std::optional<EcmaRegex::Match> expected = pattern.match(text);
        const std::optional<TextSpan> found = findXmlTagName(text);
        ASSERT_EQ(found.has_value(), expected.has_value()) << text.toStdString();
        if (found) {
            ASSERT_EQ(*found, (TextSpan{expected->start(), expected->end()})) << text.toStdString();
        }
    }
}

TEST(XmlScanning, AttributeScannerMatchesItsPattern)
{
    const QString space = xmlSpaceClass();
    const QString spaces = u'[' + space + u"]*"_s;
    const EcmaRegex pattern(QString(u"([^"_s + space + u"=]+)"_s + spaces + u'=' + spaces
                                    + u"(\"[^\"]*\"|'[^']*')"_s));
    ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
    std::mt19937 random(7);
    const QString alphabet = u"ab= \t\"'\u0085\u3000x"_s;
    for (int n = 0; n < 20'000; ++n) {
        const QString text = randomText(random, alphabet, 16);
        QStringList expected;
        for (const EcmaRegex::Match &m : pattern.matchAll(text)) {
            const QString value = m.captured(2);
            expected.append(m.captured(1) + u'|' + value.sliced(1, value.size() - 2));
        }
        QStringList found;
        forEachXmlAttribute(text, [&](QStringView name, QStringView value) {
            found.append(name.toString() + u'|' + value.toString());
        });
        ASSERT_EQ(found, expected) << text.toStdString();
    }
}

TEST(XmlScanning, ReferenceDecodingMatchesItsPattern)
{
    std::mt19937 random(3);
    const QString alphabet = u"&#xX;0159aFgltmpquosAZ"_s;
    for (int n = 0; n < 20'000; ++n) {
        const QString text = randomText(random, alphabet, 14);
        ASSERT_EQ(decodeXmlEntities(text), decodeByPattern(text)) << text.toStdString();
    }
}

TEST(RtfScanning, ControlWordScannerMatchesItsPattern)
{
    const EcmaRegex pattern(u"^([a-zA-Z]{1,32})(-?\\d{1,10})? ?");
    std::mt19937 random(11);
    // Long runs of letters and digits reach the length limits.
    const QString alphabet = u"aaaaaZbbbb----0123456789999999  \\{x"_s;
    for (int n = 0; n < 20'000; ++n) {
        const QString text = randomText(random, alphabet, 48);
        const std::optional<EcmaRegex::Match> expected = pattern.match(text);
        const std::optional<RtfControlWord> found = scanRtfControlWord(text, 0);
        ASSERT_EQ(found.has_value(), expected.has_value()) << text.toStdString();
        if (!found)
            continue;
        ASSERT_EQ(found->end, expected->end()) << text.toStdString();
        ASSERT_EQ(found->word, expected->capturedView(1)) << text.toStdString();
        ASSERT_EQ(found->parameter.has_value(), expected->hasGroup(2)) << text.toStdString();
        if (found->parameter) {
            ASSERT_EQ(*found->parameter, expected->captured(2).toLongLong()) << text.toStdString();
        }
    }
}
