#include "kestrovale/speech/recognizer_backend.h"

#include "kestrovale/speech/onnx_model_scan.h"
#include "synthetic_pack_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <unistd.h>

namespace kestrovale {
namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

quint64 varintAt(const QByteArray &bytes, qsizetype &at)
{
    quint64 value = 0;
    for (int shift = 0; at < bytes.size(); shift += 7) {
        const auto byte = quint8(bytes[at++]);
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

/// Rewrites a model's top-level fields: `field` dropped, or its bytes replaced.
QByteArray rewriteTopLevel(const QByteArray &model, quint64 field, bool drop)
{
    QByteArray out;
    qsizetype at = 0;
    while (at < model.size()) {
        const qsizetype start = at;
        const quint64 tag = varintAt(model, at);
        qsizetype end = at;
        if ((tag & 7) == 2) {
            const quint64 length = varintAt(model, at);
            end = at + qsizetype(length);
        } else if ((tag & 7) == 0) {
            varintAt(model, at);
            end = at;
        }
        if ((tag >> 3) != field) {
            out += model.mid(start, end - start);
        } else if (!drop) {
            out += model.mid(start, at - start) + QByteArray(end - at, '\xff');
        }
        at = end;
    }
    return out;
}

struct HazardTest : ::testing::Test {
    QTemporaryDir temporary;
    QString pack;
    std::vector<ToneReply> replies;

    void SetUp() override
    {
        pack = temporary.path() + QStringLiteral("/pack");
        ASSERT_TRUE(QDir().mkpath(pack));
        for (const char *name : {"model.onnx", "tokens.txt"}) {
            const QString file = QString::fromLatin1(name);
            ASSERT_TRUE(QFile::copy(testing::syntheticPackFolder() + QLatin1Char('/') + file,
                                    pack + QLatin1Char('/') + file));
        }
    }
    QString model() const { return pack + QStringLiteral("/model.onnx"); }
    QString tokens() const { return pack + QStringLiteral("/tokens.txt"); }

    RecognizerLoadGuardSettings guardSettings(int processors = 8)
    {
        return {.provider = {temporary.path() + QStringLiteral("/provider"), processors},
                .probeProgram = QStringLiteral(KESTROVALE_SPEECH_PROBE)};
    }
    Result<void, SpeechError> load(const ToneLoad &load, int processors = 8)
    {
        RecognizerBackend backend({.link = [this](ToneReply r) { replies.push_back(std::move(r)); },
                                   .library = sherpaRecognizerLibrary(),
                                   .guard = standardLoadGuard(guardSettings(processors))});
        return backend.load(load);
    }
};

TEST_F(HazardTest, TheSyntheticPackLoadsTrustedAndThroughTheProbe)
{
    EXPECT_TRUE(load(testing::syntheticPackLoad(pack, true)));
    EXPECT_TRUE(load(testing::syntheticPackLoad(pack, false)));
}

TEST_F(HazardTest, BadFilesFailTheLoadBeforeTheLibrarySeesThem)
{
    struct Case {
        const char *name;
        std::function<void()> spoil;
        const char *error;
    };
    const std::vector<Case> cases{
        {"tokens without a blank", [&] { writeAll(tokens(), "\u2581kestrel 0\n\u2581quiet 1\n"); },
         "blank token"},
        {"empty tokens", [&] { writeAll(tokens(), ""); }, "tokens file is empty"},
        {"missing tokens", [&] { QFile::remove(tokens()); }, "tokens file is missing"},
        {"missing model", [&] { QFile::remove(model()); }, "model file is missing"},
        {"model is a folder",
         [&] {
             QFile::remove(model());
             QDir().mkpath(model());
         },
         "not a file"},
        {"model without metadata", [&] { writeAll(model(), rewriteTopLevel(readAll(model()), 14, true)); },
         "lacks the metadata \"vocab_size\""},
        {"truncated model", [&] { writeAll(model(), readAll(model()).left(200)); }, "not a readable model"},
        {"text instead of a model", [&] { writeAll(model(), "this is not a model at all\n"); },
         "not a readable model"},
    };
    for (const Case &c : cases) {
        QDir(pack).removeRecursively();
        SetUp();
        c.spoil();
        const auto loaded = load(testing::syntheticPackLoad(pack, true));
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_THAT(loaded.error().message.toStdString(), ::testing::HasSubstr(c.error)) << c.name;
    }
}

TEST_F(HazardTest, AnUntrustedCorruptModelFailsInTheProbeAndThisProcessLives)
{
    // The container is sound, the graph inside is garbage: only the runtime
    // can tell, and it aborts the process that loads it.
    const QByteArray corrupt = rewriteTopLevel(readAll(model()), 7, false);
    writeAll(model(), corrupt);
    ASSERT_TRUE(scanOnnxModel(model())); // passes every check short of loading
    const auto loaded = load(testing::syntheticPackLoad(pack, false));
    ASSERT_FALSE(loaded);
    EXPECT_THAT(loaded.error().message.toStdString(), ::testing::HasSubstr("probe"));
}

TEST_F(HazardTest, WithoutTheProbeProgramAnUntrustedPackDoesNotLoad)
{
    RecognizerLoadGuardSettings settings = guardSettings();
    settings.probeProgram = temporary.path() + QStringLiteral("/missing-probe");
    RecognizerBackend backend({.link = [](ToneReply) {},
                               .library = sherpaRecognizerLibrary(),
                               .guard = standardLoadGuard(settings)});
    EXPECT_FALSE(backend.load(testing::syntheticPackLoad(pack, false)));
}

TEST_F(HazardTest, AProbeThatFailsOrDiesIsALoadFailure)
{
    struct Case {
        const char *script;
        const char *error;
    };
    for (const Case c : {Case{"exit 3", "exit code 3"}, Case{"kill -ABRT $$", "crashed"}}) {
        const QString probe = temporary.path() + QStringLiteral("/probe.sh");
        QFile::remove(probe);
        writeAll(probe, QByteArray("#!/bin/sh\n") + c.script + "\n");
        QFile::setPermissions(probe,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const auto probed = probeInChildProcess(testing::syntheticPackLoad(pack, false),
                                                QStringLiteral("cpu"), probe, 30'000);
        ASSERT_FALSE(probed) << c.script;
        EXPECT_THAT(probed.error().message.toStdString(), ::testing::HasSubstr(c.error)) << c.script;
    }
}

TEST_F(HazardTest, AProviderFileRemovedOrSwappedBetweenLoadsIsWrittenAgain)
{
    ASSERT_TRUE(load(testing::syntheticPackLoad(pack, true), 2));
    const QString file = temporary.path() + QStringLiteral("/provider/kestrovale_ort_nospin.cfg");
    ASSERT_TRUE(QFile::exists(file));
    QFile::remove(file);
    ASSERT_TRUE(load(testing::syntheticPackLoad(pack, true), 2));
    EXPECT_TRUE(providerFileIsSound(file));
    QFile::remove(file);
    ASSERT_EQ(::symlink("/nonexistent/provider.cfg", QFile::encodeName(file).constData()), 0);
    ASSERT_TRUE(load(testing::syntheticPackLoad(pack, true), 2));
    EXPECT_TRUE(providerFileIsSound(file));
}

} // namespace
} // namespace kestrovale
