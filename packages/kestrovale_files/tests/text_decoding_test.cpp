#include "text_decoding.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct DecodingCase {
    const char *name;
    QByteArray bytes;
    QString document; ///< what a document's text decodes to
    bool utf8;        ///< strict UTF-8 accepts it
};

} // namespace

// Anything that is not valid UTF-8 as a whole is Latin-1 as a whole.
TEST(TextDecoding, StrictUtf8OrLatin1ForTheWholeInput)
{
    const DecodingCase cases[] = {
        {"ascii", "plain", u"plain"_s, true},
        {"two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa4",
         u"caf\u00e9 \u20ac \U0001F3A4"_s, true},
        {"byte order mark dropped", "\xef\xbb\xbfHello", u"Hello"_s, true},
        {"only the first mark dropped", "\xef\xbb\xbf\xef\xbb\xbfHi", u"\ufeffHi"_s, true},
        {"a mark later stays", "a\xef\xbb\xbf", u"a\ufeff"_s, true},
        {"Windows-1252 letter", "caf\xe9", u"caf\u00e9"_s, false},
        {"C1 stays a control", "\x93quoted\x94 caf\xe9", u"\u0093quoted\u0094 caf\u00e9"_s, false},
        {"cut off at the end", "caf\xc3", u"caf\u00c3"_s, false},
        {"cut off four-byte tail", "ok \xf0\x9f\x8e", u"ok \u00f0\u009f\u008e"_s, false},
        {"overlong slash", "a\xc0\xaf", u"a\u00c0\u00af"_s, false},
        {"overlong three bytes", "\xe0\x80\xaf", u"\u00e0\u0080\u00af"_s, false},
        {"encoded surrogate", "\xed\xa0\x80", u"\u00ed\u00a0\u0080"_s, false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", u"\u00f4\u0090\u0080\u0080"_s, false},
        {"lone continuation", "\x80", u"\u0080"_s, false},
        {"mark before bad bytes is Latin-1 too", "\xef\xbb\xbf\xe9", u"\u00ef\u00bb\u00bf\u00e9"_s, false},
    };
    for (const DecodingCase &c : cases) {
        EXPECT_EQ(decodeDocumentText(c.bytes), c.document) << c.name;
        EXPECT_EQ(decodeStrictUtf8(c.bytes).has_value(), c.utf8) << c.name;
    }
    EXPECT_EQ(decodeStrictUtf8(QByteArray("\xef\xbb\xbfX")), u"\ufeffX"_s)
        << "the strict decoder keeps the mark";
    EXPECT_EQ(decodeStrictUtf8(QByteArray("a\0b", 3)), QString(u"a\0b"_s)) << "NUL is valid UTF-8";
}

TEST(TextDecoding, LatinWidensEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString wide = decodeLatin(all);
    ASSERT_EQ(wide.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(wide[b].unicode(), b);
}

// The eight-byte ASCII path against Qt's decoder on valid text, at every
// alignment; one bad byte anywhere refuses the whole input.
TEST(TextDecoding, FastPathMatchesQtOnRandomText)
{
    const char *const pieces[] = {"a",  "plain words ", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\xa4",
                                  "\n", "12345678"};
    const char *const bad[] = {"\xff", "\xc3", "\x80", "\xed\xa0\x80", "\xc0\x80"};
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int count = int(random() % 24);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % std::size(pieces)];
        EXPECT_EQ(decodeStrictUtf8(bytes), QString::fromUtf8(bytes)) << bytes.toStdString();
        QByteArray broken = bytes;
        broken.insert(qsizetype(random() % (bytes.size() + 1)), bad[random() % std::size(bad)]);
        EXPECT_FALSE(decodeStrictUtf8(broken)) << broken.toHex().toStdString();
    }
}
