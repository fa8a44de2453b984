#include "kestrovale/speech/audio_conditioning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrovale {
namespace {

std::vector<float> sine(qsizetype count, double frequency, double rate)
{
    std::vector<float> samples(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        samples[static_cast<size_t>(i)] = float(
            0.5 * std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return samples;
}

std::vector<float> resampleInChunks(qint64 rate, const std::vector<float> &signal,
                                    const std::vector<int> &sizes)
{
    LinearResampler resampler(rate);
    std::vector<float> out;
    size_t at = 0;
    for (size_t i = 0; at < signal.size(); ++i) {
        const size_t size = std::min(signal.size() - at, size_t(sizes[i % sizes.size()]));
        const auto part = resampler.process(std::span<const float>(signal).subspan(at, size));
        out.insert(out.end(), part.begin(), part.end());
        at += size;
    }
    return out;
}

TEST(LowPassTaps, PassDcAtUnityAndAreSymmetric)
{
    for (const double fc : {0.15, 7200.0 / 44100.0, 0.45}) {
        const auto taps = lowPassTaps(fc);
        EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.0, 1e-6) << fc;
        for (int i = 0; i < 31; ++i)
            EXPECT_FLOAT_EQ(taps[size_t(i)], taps[size_t(62 - i)]);
        EXPECT_EQ(taps[0], 0.0f); // the Hann window's ends
        EXPECT_GT(taps[31], taps[30]);
    }
    // The centre tap before normalising is 2fc; the sum for 0.15 is about 1.
    EXPECT_NEAR(lowPassTaps(0.15)[31], 0.3, 0.01);
}

TEST(LinearResampler, From48kHzEveryThirdFilteredSample)
{
    LinearResampler resampler(48000);
    EXPECT_DOUBLE_EQ(resampler.step(), 3.0);
    EXPECT_TRUE(resampler.filters());
    EXPECT_EQ(resampler.process(sine(480, 440, 48000)).size(), size_t(160));
    EXPECT_TRUE(resampler.process({}).empty());
}

TEST(LinearResampler, ChunkSplitsGiveTheSameSignal)
{
    for (const qint64 rate : {48000, 44100, 22050, 8000}) {
        const auto signal = sine(rate / 2, 440, double(rate));
        const auto whole = resampleInChunks(rate, signal, {int(signal.size())});
        for (const std::vector<int> &sizes : {std::vector<int>{480}, {1, 2, 3}, {441, 7, 1000}, {13}}) {
            const auto split = resampleInChunks(rate, signal, sizes);
            ASSERT_EQ(split.size(), whole.size()) << rate;
            for (size_t i = 0; i < whole.size(); ++i)
                ASSERT_NEAR(split[i], whole[i], 1e-6) << rate << " at " << i;
        }
    }
}

TEST(LinearResampler, From8kHzInputsAndMidpoints)
{
    LinearResampler resampler(8000);
    EXPECT_DOUBLE_EQ(resampler.step(), 0.5);
    EXPECT_FALSE(resampler.filters());
    const std::vector<float> first{0.0f, 1.0f, 0.5f};
    EXPECT_THAT(resampler.process(first), ::testing::ElementsAre(0.0f, 0.5f, 1.0f, 0.75f, 0.5f));
    // The midpoint between the chunks uses the previous chunk's last sample.
    const std::vector<float> second{-0.5f};
    EXPECT_THAT(resampler.process(second), ::testing::ElementsAre(0.0f, -0.5f));
}

std::vector<float> interleave(const std::vector<float> &left, const std::vector<float> &right)
{
    std::vector<float> out;
    for (size_t i = 0; i < left.size(); ++i) {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
    return out;
}

TEST(StereoDownmix, OppositePhaseTakesTheLeftChannel)
{
    StereoDownmix downmix(48000);
    const auto left = sine(480, 440, 48000);
    std::vector<float> right(left.size());
    std::transform(left.begin(), left.end(), right.begin(), [](float v) { return -v; });
    EXPECT_EQ(downmix.mode(), StereoMix::both);
    const auto mono = downmix.process(interleave(left, right));
    EXPECT_EQ(downmix.mode(), StereoMix::left); // left wins the tie
    EXPECT_EQ(mono, left);
}

TEST(StereoDownmix, ASilentChannelSwitchesAtOnceAndReturnsSlowly)
{
    StereoDownmix downmix(48000);
    const auto signal = sine(480, 440, 48000);
    const std::vector<float> silence(signal.size(), 0.0f);
    downmix.process(interleave(signal, silence));
    EXPECT_EQ(downmix.mode(), StereoMix::left);
    // The right comes back at half the amplitude (a quarter of the energy):
    // its decayed energy must grow to a fifth of the left's before the mix
    // returns to both.
    std::vector<float> half(signal.size());
    std::transform(signal.begin(), signal.end(), half.begin(), [](float v) { return v * 0.5f; });
    int chunks = 0;
    while (downmix.mode() == StereoMix::left && chunks < 1000) {
        downmix.process(interleave(signal, half));
        ++chunks;
    }
    EXPECT_EQ(downmix.mode(), StereoMix::both);
    EXPECT_GT(chunks, 2);
    EXPECT_LT(chunks, 1000);
    const auto mono = downmix.process(interleave(signal, half));
    EXPECT_FLOAT_EQ(mono[100], (signal[100] + half[100]) * 0.5f);
}

TEST(StereoDownmix, SilenceNeverChangesTheMode)
{
    StereoDownmix downmix(16000);
    const std::vector<float> whisper(960, 1e-9f);
    std::vector<float> opposed = whisper;
    for (size_t i = 1; i < opposed.size(); i += 2)
        opposed[i] = -opposed[i];
    for (int i = 0; i < 10; ++i)
        downmix.process(opposed);
    EXPECT_EQ(downmix.mode(), StereoMix::both);
    EXPECT_TRUE(downmix.process(std::vector<float>{0.5f}).empty()); // no whole frame
}

struct ProviderFolder : ::testing::Test {
    QTemporaryDir temporary;
    QString folder() const { return temporary.path() + QStringLiteral("/private"); }
    QString file() const { return folder() + QLatin1Char('/') + QLatin1String(kNoSpinProviderFileName); }
};

TEST_F(ProviderFolder, SmallMachinesGetTheNoSpinFileLargeOnesCpu)
{
    EXPECT_EQ(workerProvider({folder(), 8}), QStringLiteral("cpu"));
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(workerProvider({folder(), 4}), QStringLiteral("cpu:") + file());
    QFile written(file());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray(kNoSpinProviderText));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(providerFileIsSound(file()));
}

TEST_F(ProviderFolder, ALinkOrOtherTextIsReplacedNeverFollowed)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString victim = temporary.path() + QStringLiteral("/victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(file()).constData()), 0);
    EXPECT_FALSE(providerFileIsSound(file()));
    EXPECT_EQ(workerProvider({folder(), 2}), QStringLiteral("cpu:") + file());
    EXPECT_FALSE(QFileInfo(file()).isSymLink());
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SessionConfig.session.intra_op.allow_spinning=1\n");
    }
    EXPECT_FALSE(providerFileIsSound(file()));
    EXPECT_EQ(workerProvider({folder(), 2}), QStringLiteral("cpu:") + file());
    EXPECT_TRUE(providerFileIsSound(file()));
}

TEST_F(ProviderFolder, AFolderOthersMayEnterIsMadePrivateAndAFileInItsPlaceGivesCpu)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
    EXPECT_EQ(workerProvider({folder(), 1}), QStringLiteral("cpu:") + file());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const QString blocked = temporary.path() + QStringLiteral("/blocked");
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(workerProvider({blocked, 1}), QStringLiteral("cpu"));
    EXPECT_EQ(workerProvider({QString(), 1}), QStringLiteral("cpu"));
}

} // namespace
} // namespace kestrovale
