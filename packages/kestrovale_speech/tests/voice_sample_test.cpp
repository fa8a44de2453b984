#include "kestrovale/speech/voice_focus.h"
#include "kestrovale/speech/voice_sample.h"

#include "kestrovale/core/testing/scripted_file_system.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// `samples` samples of a square wave at `amplitude` (0 for silence).
QByteArray pcm(qint64 samples, qint16 amplitude)
{
    QByteArray bytes(samples * 2, Qt::Uninitialized);
    for (qint64 index = 0; index < samples; ++index) {
        const qint16 value = (index % 2 == 0) ? amplitude : qint16(-amplitude);
        qToLittleEndian(value, bytes.data() + 2 * index);
    }
    return bytes;
}

/// The amplitude of a square wave whose level is `level`.
qint16 amplitudeFor(double level)
{
    return qint16(std::lround(32768.0 * std::pow(10.0, (level * 60 - 60) / 20)));
}

TEST(PcmLevel, ReadsSilenceAsZeroAndFullScaleAsOne)
{
    EXPECT_EQ(pcmLevel({}), 0);
    EXPECT_EQ(pcmLevel(QByteArray(1, '\x7f')), 0);
    EXPECT_EQ(pcmLevel(pcm(160, 0)), 0);
    QByteArray lowest(320, Qt::Uninitialized);
    for (int index = 0; index < 160; ++index)
        qToLittleEndian<qint16>(-32768, lowest.data() + 2 * index);
    EXPECT_EQ(pcmLevel(lowest), 1);
    EXPECT_NEAR(pcmLevel(pcm(160, amplitudeFor(0.5))), 0.5, 1e-3);
    EXPECT_EQ(pcmLevel(pcm(160, 16)), 0); // below −60 dBFS
}

TEST(VoiceSampleTake, SilenceAloneIsNeitherVoicedNorEnough)
{
    VoiceSampleTake take;
    EXPECT_FALSE(take.floor());
    EXPECT_EQ(take.voiced(), 0ms);
    for (int index = 0; index < 50; ++index)
        take.add(pcm(1600, 0));
    EXPECT_EQ(take.floor(), 0.0);
    EXPECT_EQ(take.length(), 5000ms);
    EXPECT_EQ(take.voiced(), 0ms);
    EXPECT_FALSE(take.enough());
}

TEST(VoiceSampleTake, InALoudRoomOnlyChunksWellAboveTheRoomAreVoice)
{
    VoiceSampleTake take;
    EXPECT_NEAR(take.add(pcm(1600, amplitudeFor(0.5))), 0.5, 1e-3); // the room
    take.add(pcm(1600, amplitudeFor(0.7)));                         // below 0.75
    take.add(pcm(3200, amplitudeFor(0.8)));
    EXPECT_NEAR(*take.floor(), 0.5, 1e-3);
    EXPECT_EQ(take.voiced(), 200ms);
    EXPECT_EQ(take.chunks().size(), 3);
    take.clear();
    EXPECT_EQ(take.length(), 0ms);
    EXPECT_FALSE(take.floor());
}

struct EnoughCase {
    const char *name;
    qint64 silentSamples;
    qint64 voicedSamples;
    bool enough;
};

class VoiceSampleEnough : public ::testing::TestWithParam<EnoughCase>
{};

TEST_P(VoiceSampleEnough, NeedsFourSecondsWithThreeVoiced)
{
    VoiceSampleTake take;
    take.add(pcm(GetParam().silentSamples, 0));
    take.add(pcm(GetParam().voicedSamples, 8000));
    EXPECT_EQ(take.enough(), GetParam().enough) << GetParam().name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Takes, VoiceSampleEnough, ::testing::Values(
    EnoughCase{"4.0 s, 3.0 s voiced",  16000, 48000, true},
    EnoughCase{"3.99 s, 3.0 s voiced", 15840, 48000, false},
    EnoughCase{"3.99 s, all voiced",   16,    63824, false},
    EnoughCase{"6 s, 2.99 s voiced",   48160, 47840, false}), kestrovale::testing::RowName());
// clang-format on

TEST(VoiceSampleTake, ReadThroughNeedsNineTenthsRoundedUpAndThreeSecondsVoiced)
{
    VoiceSampleTake take;
    take.add(pcm(100, 0));
    take.add(pcm(48000, 8000));
    EXPECT_FALSE(take.readThroughAt(15, 17));
    EXPECT_TRUE(take.readThroughAt(16, 17));
    EXPECT_FALSE(take.readThroughAt(17, 19));
    EXPECT_TRUE(take.readThroughAt(18, 19));
    EXPECT_TRUE(take.readThroughAt(18, 20));

    VoiceSampleTake quiet;
    quiet.add(pcm(100, 0));
    quiet.add(pcm(47984, 8000));
    EXPECT_FALSE(quiet.readThroughAt(17, 17));
}

TEST(SentenceWords, LowersFoldsYoAndSplitsAtNonLetters)
{
    EXPECT_EQ(sentenceWords(u"The quick, brown fox — jumps 2 times!"_s),
              (QStringList{u"the"_s, u"quick"_s, u"brown"_s, u"fox"_s, u"jumps"_s, u"2"_s, u"times"_s}));
    EXPECT_EQ(sentenceWords(u"Ёлка ещё"_s), (QStringList{u"елка"_s, u"еще"_s}));
    EXPECT_EQ(sentenceWords(u"  ...  "_s), QStringList{});
    EXPECT_EQ(sentenceWords(u"l'été"_s), (QStringList{u"l"_s, u"été"_s}));
}

struct FollowCase {
    const char *name;
    const char *heard;
    int followed;
};

class FollowedWords : public ::testing::TestWithParam<FollowCase>
{};

TEST_P(FollowedWords, CountsTheSentenceWordsFollowed)
{
    const QStringList sentence = sentenceWords(
        u"the quick brown fox jumps over the lazy dog in a box by noon"_s);
    const QStringList heard = QString::fromUtf8(GetParam().heard).split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(followedWords(sentence, heard), GetParam().followed) << GetParam().name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Heard, FollowedWords, ::testing::Values(
    FollowCase{"every word",               "the quick brown fox jumps over the lazy dog in a box by noon", 14},
    FollowCase{"one inner letter missing", "the quik", 2},
    FollowCase{"one letter added",         "the quicks", 2},
    FollowCase{"two edits",                "the qiuck", 1},
    FollowCase{"a shared four-letter start", "the quick brown fox jumpstart", 5},
    FollowCase{"skipping two words",       "the fox", 4},
    FollowCase{"skipping three words",     "the jumps", 1},
    FollowCase{"never moves back",         "the quick brown the", 3},
    FollowCase{"punctuation joined",       "the qu-ick", 2},
    FollowCase{"empty heard words",        "the ... quick", 2},
    FollowCase{"two letters match only themselves", "the quick brown fox jumps over the lazy dog on", 9},
    FollowCase{"a two-letter word exactly", "the quick brown fox jumps over the lazy dog in", 10}), kestrovale::testing::RowName());
// clang-format on

TEST(FollowedWords, TheEnglishSampleSentenceNeedsEighteenOfNineteen)
{
    VoiceSampleTake take;
    take.add(pcm(100, 0));
    take.add(pcm(48000, 8000));
    const int total = 19;
    EXPECT_FALSE(take.readThroughAt(17, total));
    EXPECT_TRUE(take.readThroughAt(18, total));
}

class WavFiles : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = folder.filePath(u"sample%1.wav"_s.arg(++count));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray chunk(const char *id, quint32 size, const QByteArray &body)
    {
        QByteArray bytes(id, 4);
        char raw[4];
        qToLittleEndian(size, raw);
        bytes.append(raw, 4);
        return bytes + body;
    }

    static QByteArray fmtBody(quint32 byteRate)
    {
        return wavOf({}).mid(20, 16).left(8) + [byteRate] {
            QByteArray raw(4, Qt::Uninitialized);
            qToLittleEndian(byteRate, raw.data());
            return raw;
        }() + wavOf({}).mid(32, 4);
    }

    static QByteArray riff(const QByteArray &chunks) { return QByteArray("RIFF\0\0\0\0WAVE", 12) + chunks; }

    QTemporaryDir folder;
    int count = 0;
};

TEST_F(WavFiles, WavOfWritesTheHeaderAndMeasuresExactly)
{
    const QByteArray bytes = wavOf({pcm(40000, 100), pcm(24000, 100)});
    ASSERT_EQ(bytes.size(), 44 + 128000);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 128036u);
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 16000u);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 28), 32000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 34), 16u);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), 128000u);

    EXPECT_EQ(VoiceFocusSetup::wavSeconds(write(bytes)), 4.0);
    EXPECT_EQ(VoiceFocusSetup::wavSeconds(write(wavOf({pcm(63840, 1)}))), 3.99);
    VoiceSampleTake take;
    take.add(pcm(64000, 1));
    EXPECT_EQ(take.wav(), wavOf({pcm(64000, 1)}));
}

TEST_F(WavFiles, MeasuresOnlyTheBytesPresentAndNeedsTheFormatFirst)
{
    QByteArray shortData = wavOf({pcm(16000, 3)});
    qToLittleEndian<quint32>(320000, shortData.data() + 40); // claims 10 s, holds 1 s
    EXPECT_EQ(VoiceFocusSetup::wavSeconds(write(shortData)), 1.0);

    const QByteArray dataFirst = riff(chunk("data", 32000, pcm(16000, 3))
                                      + chunk("fmt ", 16, fmtBody(32000)));
    EXPECT_FALSE(VoiceFocusSetup::wavSeconds(write(dataFirst)));

    const QByteArray oddChunkBefore = riff(chunk("fmt ", 16, fmtBody(32000))
                                           + chunk("LIST", 3, QByteArray("abc\0", 4))
                                           + chunk("data", 16000, pcm(8000, 3)));
    EXPECT_EQ(VoiceFocusSetup::wavSeconds(write(oddChunkBefore)), 0.5);

    const QByteArray noRate = riff(chunk("fmt ", 16, fmtBody(0)) + chunk("data", 16000, pcm(8000, 3)));
    EXPECT_FALSE(VoiceFocusSetup::wavSeconds(write(noRate)));
}

TEST_F(WavFiles, AChunkSizeNearFourGibibytesDoesNotWrapTheWalkBack)
{
    // 44 + 0xFFFFFFFF + 1 is 44 again in 32-bit arithmetic: the walk would
    // land on the "data" chunk behind the claimed 4 GiB that the file lacks.
    const QByteArray wrapping = riff(chunk("fmt ", 16, fmtBody(32000)) + chunk("JUNK", 0xFFFFFFFFu, {})
                                     + chunk("data", 32000, pcm(16000, 3)));
    EXPECT_FALSE(VoiceFocusSetup::wavSeconds(write(wrapping)));

    QByteArray hugeData = wavOf({pcm(16000, 3)});
    qToLittleEndian<quint32>(0xFFFFFFFFu, hugeData.data() + 40);
    EXPECT_EQ(VoiceFocusSetup::wavSeconds(write(hugeData)), 1.0);
}

TEST_F(WavFiles, MissingShortForeignAndUnreadableFilesMeasureNone)
{
    EXPECT_FALSE(VoiceFocusSetup::wavSeconds(folder.filePath(u"absent.wav"_s)));
    EXPECT_FALSE(VoiceFocusSetup::wavSeconds(write(wavOf({}).left(43))));
    QByteArray foreign = wavOf({pcm(16000, 3)});
    foreign.replace(8, 4, "AVI ");
    EXPECT_FALSE(VoiceFocusSetup::wavSeconds(write(foreign)));
    EXPECT_FALSE(
        VoiceFocusSetup::wavSeconds(write(riff(chunk("fmt ", 16, fmtBody(32000)) + QByteArray(40, 0)))));

    const QString good = write(wavOf({pcm(16000, 3)}));
    kestrovale::testing::ScriptedFileSystem files;
    files.setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"read")
            return std::errc::io_error;
        return std::nullopt;
    });
    EXPECT_FALSE(VoiceFocusSetup::wavSeconds(good, files));
    EXPECT_EQ(VoiceFocusSetup::wavSeconds(good), 1.0);
}

TEST_F(WavFiles, TheStampChangesWithTheFileAndIsZeroWhenRefused)
{
    const QString path = write(wavOf({pcm(16000, 3)}));
    const qint64 first = VoiceFocusSetup::stampOf(path);
    EXPECT_NE(first, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(pcm(10, 3));
    file.close();
    EXPECT_NE(VoiceFocusSetup::stampOf(path), first);
    EXPECT_EQ(VoiceFocusSetup::stampOf(folder.filePath(u"absent.wav"_s)), 0);
}

} // namespace
