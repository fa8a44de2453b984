// The IWA stream of Pages documents: Snappy chunks, Protocol Buffers
// messages, archive segments.
#include "protobuf_wire.h"
#include "reading_description.h"
#include "snappy_block.h"

#include "kestrovale/files/iwa.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

QByteArray varint(quint64 value)
{
    QByteArray out;
    do {
        quint8 byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.append(char(byte));
    } while (value);
    return out;
}

QByteArray literal(const QByteArray &data)
{
    Q_ASSERT(data.size() <= 60);
    return char((data.size() - 1) << 2) + data;
}

QByteArray chunk(const QByteArray &block)
{
    const qsizetype n = block.size();
    return QByteArray(1, 0) + char(n & 0xFF) + char((n >> 8) & 0xFF) + char((n >> 16) & 0xFF) + block;
}

QByteArray lengthField(int number, const QByteArray &data)
{
    return varint(quint64(number) << 3 | 2) + varint(quint64(data.size())) + data;
}

QByteArray varintField(int number, quint64 value)
{
    return varint(quint64(number) << 3) + varint(value);
}

// One segment holding one message of the type, uncompressed.
QByteArray segment(quint64 type, const QByteArray &payload)
{
    const QByteArray info = varintField(1, 1)
        + lengthField(2, varintField(1, type) + varintField(3, quint64(payload.size())));
    return varint(quint64(info.size())) + info + payload;
}

// Uncompressed data as a stream of literal-only blocks.
QByteArray stream(const QByteArray &data)
{
    QByteArray out;
    for (qsizetype at = 0; at < data.size(); at += 60) {
        const QByteArray piece = data.mid(at, 60);
        out += chunk(varint(quint64(piece.size())) + literal(piece));
    }
    return out;
}

} // namespace

TEST(SnappyBlock, LiteralsAndBackReferences)
{
    // "ab", then a 2-byte-offset copy of 6 that overlaps itself, a 1-byte-offset
    // copy of 4 and a 4-byte-offset copy of 3.
    const QByteArray block = varint(15) + literal("ab") + QByteArray("\x16\x02\x00", 3)
        + QByteArray("\x01\x08", 2) + QByteArray("\x0b\x0a\x00\x00\x00", 5) + QByteArray(2, 'x');
    const std::optional<SnappyBlock> decoded = decodeSnappyBlock(block, 0, 1024);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->output, "abababababababa");
    EXPECT_TRUE(decoded->complete);
    EXPECT_EQ(decoded->end, block.size() - 2) << "a full output ends the block";

    QByteArray longLiteral(300, 'q');
    const QByteArray wide = varint(300) + QByteArray("\xf4\x2b\x01", 3) + longLiteral; // 61: two length bytes
    const std::optional<SnappyBlock> widened = decodeSnappyBlock(wide, 0, 1024);
    ASSERT_TRUE(widened);
    EXPECT_EQ(widened->output, longLiteral);
}

TEST(SnappyBlock, BrokenBlocksFail)
{
    const struct {
        const char *name;
        QByteArray block;
    } cases[] = {
        {"literal past the input", varint(10) + char(9 << 2) + QByteArray("abc")},
        {"literal length bytes missing", varint(10) + char(char(61 << 2)) + 'a'},
        {"copy before the start", varint(10) + literal("ab") + QByteArray("\x0e\x03\x00", 3)},
        {"copy of offset 0", varint(10) + literal("ab") + QByteArray("\x0e\x00\x00", 3)},
        {"copy offset cut off", varint(10) + literal("ab") + QByteArray("\x0e\x01", 2)},
        {"literal past the declared length", varint(2) + literal("abc")},
        {"copy past the declared length", varint(4) + literal("ab") + QByteArray("\x0e\x02\x00", 3)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(decodeSnappyBlock(c.block, 0, 1024)) << c.name;
}

// The declared length is the input's claim: beyond the cap the block is
// refused, below it memory follows what is really produced.
TEST(SnappyBlock, NeverAllocatesWhatTheLengthClaims)
{
    const QByteArray terabyte = varint(quint64(1) << 40) + literal("hello world");
    EXPECT_FALSE(decodeSnappyBlock(terabyte, 0, IwaLimits().maxDecompressedBytes));
    EXPECT_FALSE(decodeSnappyBlock(QByteArray(varint(~quint64(0)) + literal("x")), 0,
                                   IwaLimits().maxDecompressedBytes));

    const QByteArray claimsMuch = varint(60 * 1024 * 1024) + literal("hello world");
    const std::optional<SnappyBlock> short_ = decodeSnappyBlock(claimsMuch, 0,
                                                                IwaLimits().maxDecompressedBytes);
    ASSERT_TRUE(short_);
    EXPECT_EQ(short_->output, "hello world");
    EXPECT_FALSE(short_->complete);
    EXPECT_LE(short_->output.capacity(), 64 * 1024);

    const QByteArray fixture = fixtureBytes(u"pages/oversized_length.iwa"_s);
    EXPECT_FALSE(decompressIwaChunks(fixture));
    EXPECT_FALSE(iwaToText(fixture));
}

TEST(IwaChunks, BlocksBackToBackAndWhatIsLeftOver)
{
    const QByteArray two = varint(2) + literal("ab") + varint(3) + literal("cde");
    const auto joined = decompressIwaChunks(QByteArray(chunk(two) + chunk(varint(1) + literal("f"))));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->bytes, "abcdef");
    EXPECT_FALSE(joined->lossy);

    const auto shortBlock = decompressIwaChunks(chunk(varint(5) + literal("ab")));
    ASSERT_TRUE(shortBlock);
    EXPECT_EQ(shortBlock->bytes, "ab");
    EXPECT_TRUE(shortBlock->lossy);

    const auto otherType = decompressIwaChunks(QByteArray(chunk(varint(1) + literal("a"))
                                                          + QByteArray("\x01\x00\x00\x00zz", 6)));
    ASSERT_TRUE(otherType);
    EXPECT_EQ(otherType->bytes, "a");
    EXPECT_TRUE(otherType->lossy) << "reading stops at a chunk of another type";

    const auto tail = decompressIwaChunks(QByteArray(chunk(varint(1) + literal("a")) + QByteArray(3, 0)));
    ASSERT_TRUE(tail);
    EXPECT_TRUE(tail->lossy);

    // The cap holds for the stream as a whole, not per block.
    const QByteArray block = varint(40) + literal(QByteArray(40, 'z'));
    EXPECT_TRUE(decompressIwaChunks(QByteArray(chunk(block) + chunk(block)), {.maxDecompressedBytes = 80}));
    EXPECT_FALSE(decompressIwaChunks(QByteArray(chunk(block) + chunk(block)), {.maxDecompressedBytes = 79}));
}

TEST(ProtobufWire, VarintsAndFields)
{
    EXPECT_EQ(readVarint("\xac\x02", 0).value, 300u);
    const QByteArray eleven = QByteArray(10, char(0xff)) + char(0x01);
    const Varint huge = readVarint(eleven, 0);
    EXPECT_EQ(huge.value, ~quint64(0)) << "groups beyond 63 bits of shift add nothing";
    EXPECT_EQ(huge.end, 11);
    EXPECT_EQ(readVarint("\x80\x80", 0).end, 2) << "stops at the end of the data";

    const QByteArray message = varintField(1, 2001) + QByteArray("\x11", 1) + QByteArray(8, 'x')
        + lengthField(3, "one") + QByteArray("\x1d", 1) + QByteArray(4, 'y') + lengthField(3, "two")
        + varintField(3, 7);
    const std::optional<WireMessage> parsed = WireMessage::parse(message, 0, message.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->firstInteger(1), 2001u);
    EXPECT_EQ(parsed->bytesField(3), (QList<QByteArrayView>{"one", "two"}));
    EXPECT_FALSE(parsed->firstInteger(3)) << "the first value is bytes";

    const QByteArray group = lengthField(3, "kept") + QByteArray("\x0b", 1) + lengthField(3, "after");
    EXPECT_EQ(WireMessage::parse(group, 0, group.size())->bytesField(3), QList<QByteArrayView>{"kept"});
    const QByteArray beyond = lengthField(3, "ok") + QByteArray("\x1a\x09", 2) + "short";
    EXPECT_FALSE(WireMessage::parse(beyond, 0, beyond.size()));
}

TEST(IwaText, TextStoragesInArchiveOrder)
{
    const std::optional<IwaText> story = iwaToText(fixtureBytes(u"pages/story.iwa"_s));
    ASSERT_TRUE(story);
    ASSERT_EQ(story->paragraphs.size(), 2) << "the placeholder storage is dropped";
    EXPECT_TRUE(story->paragraphs[0].startsWith(u"Welcome\nGood evening"_s));
    EXPECT_TRUE(story->paragraphs[1].endsWith(u"\nThank you."_s));
    EXPECT_FALSE(story->lossy);

    const QByteArray latin = segment(2001,
                                     lengthField(3, "caf\xe9") + lengthField(3, " \xef\xbf\xbc ")
                                         + lengthField(3, "\xc3\xa9t\xc3\xa9"));
    const std::optional<IwaText> decoded = iwaToText(stream(segment(1, "ignored") + latin));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->paragraphs, (QStringList{u"caf\u00e9"_s, u"\u00e9t\u00e9"_s}));

    EXPECT_FALSE(iwaToText(stream(segment(2001, lengthField(3, " \n ")))));
    EXPECT_FALSE(iwaToText(stream(segment(7, lengthField(3, "not a storage")))));
    EXPECT_FALSE(iwaToText(QByteArray()));
    EXPECT_FALSE(iwaToText(fixtureBytes(u"pages/truncated.iwa"_s)));
}

TEST(IwaText, DamageKeepsWhatCameBefore)
{
    const std::optional<IwaText> damaged = iwaToText(fixtureBytes(u"pages/damaged_second_segment.iwa"_s));
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->paragraphs, QStringList{u"Kept from the first segment"_s});
    EXPECT_TRUE(damaged->lossy);

    const QByteArray first = segment(2001, lengthField(3, "first"));
    const QByteArray cases[] = {
        first + varint(200) + "short header", first + segment(2001, lengthField(3, "second")).chopped(3),
        first + varint(4) + QByteArray("\x12\x09\x08\x01", 4), // a message info beyond the data
    };
    for (const QByteArray &data : cases) {
        const std::optional<IwaText> text = iwaToText(stream(data));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->paragraphs, QStringList{u"first"_s});
        EXPECT_TRUE(text->lossy);
    }
}
