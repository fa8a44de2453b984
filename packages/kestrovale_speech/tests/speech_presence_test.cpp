/*
 * Checks how frames of audio become a verdict on speech, and how the model's bytes become a file
 * on disk. The first half feeds samples through a judge that looks at one sample per frame, so a
 * block with a chosen number of speech frames gives a predictable verdict; the judge and its
 * factory count into the fixture. The second half writes into a temporary folder through a file
 * system that can be told to fail, then compares the stored bytes with the asset. Both halves take
 * time from a virtual clock, so age limits are met exactly and without waiting.
 */
#include "kestrovale/speech/speech_presence.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <utime.h>

namespace kestrovale {
namespace {

/// Calls a frame speech when its first sample is positive; counts opens.
class ScriptedJudge final : public FrameJudge
{
public:
    // The presence under test owns the judge, so the count lives in the fixture and is reached
    // through a pointer, where the test can still read it.
    explicit ScriptedJudge(int *resets, bool failJudging) : m_resets(resets), m_fail(failJudging) {}
    Result<bool, SpeechError> judge(std::span<const float, kFrameSamples> frame) override
    {
        if (m_fail)
            return SpeechError{QStringLiteral("boom")};
        return frame[0] > 0;
    }
    Result<void, SpeechError> reset() override
    {
        ++*m_resets;
        return {};
    }

private:
    int *m_resets;
    bool m_fail;
};

struct PresenceTest : ::testing::Test {
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    int opens = 0;
    int resets = 0;
    bool failJudging = false;

    // Every presence made by one test shares the fixture's counters, so `opens` adds up over all
    // of them. `failJudging` is read when the factory runs, so it must be set before the first
    // samples arrive.
    std::unique_ptr<SpeechPresence> presence()
    {
        return std::make_unique<SpeechPresence>(
            [this]() -> Result<std::unique_ptr<FrameJudge>, SpeechError> {
                ++opens;
                return std::unique_ptr<FrameJudge>(new ScriptedJudge(&resets, failJudging));
            },
            clock);
    }

    /// `speechFrames` frames judged speech, then the rest of 16 not.
    static std::vector<float> block(int speechFrames)
    {
        // Filled with -1, a frame counts as not speech until its first sample is raised. block(8)
        // sets samples 0, 512 and so on up to 3584, which makes 8 of the 16 frames speech.
        std::vector<float> samples(16 * 512, -1.0f);
        for (int f = 0; f < speechFrames; ++f)
            samples[size_t(f * 512)] = 1.0f;
        return samples;
    }
};

TEST_F(PresenceTest, AVerdictCoversSixteenFrames)
{
    auto p = presence();
    // 1000 samples hold one whole frame of 512 and part of a second, far from the 8192 of a full
    // block, so there is no verdict yet although all of it is positive.
    p->addSamples(std::vector<float>(1000, 1.0f));
    EXPECT_EQ(p->speech(), std::nullopt);
    EXPECT_EQ(opens, 1); // opened at the first samples
    auto q = presence();
    // The two blocks sit on either side of the threshold: 8 speech frames of 16 are enough for
    // speech, 7 are not.
    q->addSamples(block(8));
    EXPECT_EQ(q->speech(), true);
    q->addSamples(block(7));
    EXPECT_EQ(q->speech(), false);
}

TEST_F(PresenceTest, AVerdictLivesTwoAndAHalfSeconds)
{
    auto p = presence();
    p->addSamples(block(16));
    clock->advance(std::chrono::microseconds(2'500'000));
    // The limit is inclusive: at exactly 2,500,000 microseconds the verdict still stands, and one
    // microsecond more ends it.
    EXPECT_EQ(p->speech(), true);
    clock->advance(std::chrono::microseconds(1));
    EXPECT_EQ(p->speech(), std::nullopt);
}

TEST_F(PresenceTest, ResetForgetsTheBlockAndTheVerdict)
{
    auto p = presence();
    p->addSamples(block(16));
    // Ten speech frames are left waiting in an unfinished block. If reset kept them, the first six
    // frames of the next block would complete it with 10 speech frames of 16, and the verdict
    // below would be true instead of false.
    p->addSamples(std::vector<float>(512 * 10, 1.0f));
    p->reset();
    EXPECT_EQ(p->speech(), std::nullopt);
    EXPECT_EQ(resets, 1);
    p->addSamples(block(0)); // a whole new block of 16
    EXPECT_EQ(p->speech(), false);
}

TEST_F(PresenceTest, FailuresGiveUpForGood)
{
    failJudging = true;
    auto p = presence();
    p->addSamples(block(16));
    EXPECT_EQ(p->failure(), QStringLiteral("the detector threw: boom"));
    p->addSamples(block(16));
    // The second block did not open another judge, so a failure is not retried.
    EXPECT_EQ(opens, 1);

    auto none = SpeechPresence::silero(std::nullopt, nullptr, clock);
    none->addSamples(block(16));
    none->addSamples(block(16));
    EXPECT_EQ(none->failure(), QStringLiteral("no model file"));
    EXPECT_EQ(none->speech(), std::nullopt);

    auto closed = presence();
    // Closed before any samples came, the presence reports that as its failure when samples arrive
    // afterwards.
    closed->close();
    closed->addSamples(block(16));
    EXPECT_EQ(closed->failure(), QStringLiteral("closed"));
}

struct PresenceModelTest : ::testing::Test {
    QTemporaryDir support;
    QByteArray asset = QByteArray("not really a model, but bytes to materialise").repeated(100);
    /// 14 November 2023 on the wall clock.
    std::shared_ptr<testing::VirtualClock> clock = [] {
        auto made = std::make_shared<testing::VirtualClock>();
        made->setWallClock(DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true));
        return made;
    }();
    std::shared_ptr<testing::ScriptedFileSystem> files = std::make_shared<testing::ScriptedFileSystem>();

    SpeechPresenceModel model()
    {
        return SpeechPresenceModel({.files = files,
                                    .supportFolder = support.path(),
                                    .loadAsset = [this] { return asset; },
                                    .wallClock = clock});
    }
    QString file() const
    {
        return support.path() + QStringLiteral("/SpeechModels/") + speechPresenceFileName(asset);
    }
    QByteArray contents() const
    {
        // A file that cannot be opened reads as empty, so a missing model fails the comparison
        // with the asset.
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void put(const QString &path, const QByteArray &bytes, qint64 ageSeconds = 0)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed before its times are set, since a write flushed later would put the
        // modification time back to now.
        f.close();
        if (ageSeconds) {
            // Ages are counted from the fixture's clock, not the machine's: an age of 61 gives
            // 1,700,000,000 - 61 = 1,699,999,939 seconds. With an age of 0 the file keeps the real
            // time of writing.
            const qint64 when = clock->currentUtc().millisecondsSinceEpoch() / 1000 - ageSeconds;
            const struct utimbuf times {
                time_t(when), time_t(when)
            };
            ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
        }
    }
};

TEST_F(PresenceModelTest, TheFileNameAndLengthComeFromTheAsset)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(asset, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(speechPresenceFileName(asset),
              QStringLiteral("silero_vad-") + digest.left(8) + QStringLiteral(".onnx"));
    auto m = model();
    EXPECT_EQ(m.materialize(), file());
    EXPECT_EQ(contents(), asset);
}

TEST_F(PresenceModelTest, AFileOfAnotherLengthOrOtherBytesIsRewritten)
{
    put(file(), "short");
    auto m = model();
    EXPECT_EQ(m.materialize(), file());
    EXPECT_EQ(contents(), asset);

    // The right length alone does not make the right model.
    QByteArray tampered = asset;
    // Changes one byte and keeps the length, under the name derived from the true asset, so only a
    // look at the contents can find the difference. The same model object has succeeded once
    // already and must check again.
    tampered[10] = 'X';
    put(file(), tampered);
    EXPECT_EQ(m.materialize(), file());
    EXPECT_EQ(contents(), asset);
}

TEST_F(PresenceModelTest, OldPartsAreSweptYoungOnesKept)
{
    const QString folder = support.path() + QStringLiteral("/SpeechModels/");
    const QString old = folder + speechPresenceFileName(asset) + QStringLiteral(".1-1-5.part");
    const QString young = folder + speechPresenceFileName(asset) + QStringLiteral(".2-1-5.part");
    // 61 and 59 seconds lie on either side of the age limit, so the two files fix it to within a
    // second each way.
    put(old, "x", 61);
    put(young, "x", 59);
    auto m = model();
    ASSERT_TRUE(m.materialize());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(young));
}

TEST_F(PresenceModelTest, AFailedWriteGivesNoneAndLeavesNoPart)
{
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == QLatin1String("write"))
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    auto m = model();
    EXPECT_EQ(m.materialize(), std::nullopt);
    EXPECT_THAT(QDir(support.path() + QStringLiteral("/SpeechModels")).entryList(QDir::Files),
                ::testing::IsEmpty());
    // A rename that loses to another engine's finished file is accepted.
    files->setFault([this](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == QLatin1String("rename")) {
            // The finished file appears just before the rename reports its error, as if another
            // writer had won the race. It is written directly, not through the scripted file
            // system, so no fault applies to it.
            put(file(), asset);
            return std::errc::device_or_resource_busy;
        }
        return std::nullopt;
    });
    EXPECT_EQ(m.materialize(), file());
    files->setFault({});
    auto fresh = model();
    // The right file is already on disk from the step above, yet a new model reports nothing until
    // its own job has run.
    EXPECT_EQ(fresh.ready(), std::nullopt); // nothing ready yet: starts the job
    fresh.path().waitForFinished();
    EXPECT_EQ(fresh.ready(), file());
}

TEST_F(PresenceModelTest, PathMaterialisesInTheBackgroundAndReadyReportsIt)
{
    auto m = model();
    EXPECT_EQ(m.ready(), std::nullopt); // starts it
    auto future = m.path();
    future.waitForFinished();
    EXPECT_EQ(future.result(), file());
    EXPECT_EQ(m.ready(), file());
    // With the file gone, ready() must stop reporting the earlier result, and path() must write
    // the file anew instead of handing back the old answer.
    QFile::remove(file());
    EXPECT_EQ(m.ready(), std::nullopt);
    auto again = m.path();
    again.waitForFinished();
    EXPECT_EQ(again.result(), file());
    EXPECT_EQ(contents(), asset);
}

} // namespace
} // namespace kestrovale
