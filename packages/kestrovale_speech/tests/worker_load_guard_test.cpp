// The load guard of the recogniser workers as the host's callers meet it:
// on unless a caller says otherwise, never silently off, and one probe per
// load of a pack nobody verified.

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/speech/recognizer_backend.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/tone_speech_engine.h"

#include "kestrovale/speech/testing/fake_pack_store.h"
#include "host_test_support.h"
#include "kestrovale/speech/testing/speech_test_support.h"
#include "synthetic_pack_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using ::testing::HasSubstr;
using testing::waitUntil;

/// A copy of the synthetic pack in `<folder>/<id>/`; its folder.
QString copySyntheticPack(const QString &folder, const QString &id)
{
    const QString pack = folder + u'/' + id;
    EXPECT_TRUE(QDir().mkpath(pack));
    for (const QString &name : {u"tokens.txt"_s, u"model.onnx"_s})
        EXPECT_TRUE(QFile::copy(testing::syntheticPackFolder() + u'/' + name, pack + u'/' + name));
    return pack;
}

/// A probe helper that notes each of its runs as a line of `runs`, then is
/// the real one.
QString countingProbe(const QString &folder, const QString &runs)
{
    const QString script = folder + u"/counting-probe.sh"_s;
    testing::writeBytes(script,
                        "#!/bin/sh\necho run >> '" + QFile::encodeName(runs) + "'\nexec '"
                            + QByteArray(KESTROVALE_SPEECH_PROBE) + "' \"$@\"\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return script;
}

qsizetype linesOf(const QString &path)
{
    return testing::readBytes(path).count('\n');
}

TEST(WorkerLoadGuard, AWorkerChecksItsPackUnlessGivenAGuardAndRefusesToLoadWithoutOne)
{
    QTemporaryDir folder;
    const QString pack = copySyntheticPack(folder.path(), u"spoiled"_s);
    // A model the library would abort the process on.
    testing::writeBytes(pack + u"/model.onnx"_s, "this is not a model at all\n");

    struct Case {
        const char *name;
        ToneWorkerEntry entry;
        const char *error;
    };
    const std::vector<Case> cases{
        {"the default environment", recogniserWorkerEntry(), "not a readable model"},
        {"an empty guard", recogniserWorkerEntry({.guard = {}}), "no load guard"},
    };
    for (const Case &c : cases) {
        SpeechModelHost host(SpeechModelHostSettings{.entry = c.entry});
        const auto request = host.request(testing::hostSpec(u"spoiled"_s, 50),
                                          testing::syntheticPackLoad(pack, true), testing::livePlan());
        ASSERT_TRUE(waitUntil([&] { return request->isDone(); })) << c.name;
        const LeaseOutcome outcome = *request->outcome();
        ASSERT_FALSE(outcome) << c.name;
        const auto *failed = std::get_if<ModelLoadFailed>(&outcome.error());
        ASSERT_NE(failed, nullptr) << c.name << ": " << toString(outcome.error()).toStdString();
        EXPECT_THAT(failed->message.toStdString(), HasSubstr(c.error)) << c.name;
    }
}

TEST(WorkerLoadGuard, AnUnverifiedPackIsProbedOncePerLoad)
{
    QTemporaryDir folder;
    const SpeechModelSpec spec{
        .id = u"gigaam-v3-ctc"_s,
        .displayName = u"Unverified"_s,
        .family = SpeechModelFamily::nemoOfflineCtc,
        .languages = {u"en"_s},
        .releases = {ModelRelease{.version = u"2025-01-01"_s,
                                  .files = {RemoteModelFile{.name = u"tokens.txt"_s, .bytes = 10},
                                            RemoteModelFile{.name = u"model.onnx"_s, .bytes = 10}}}}};
    copySyntheticPack(folder.path(), spec.id);
    auto store = std::make_shared<testing::FakePackStore>();
    store->folder = folder.path();
    store->packs[spec.id] = testing::FakePackStore::Pack{.installed = true,
                                                         .version = u"2025-01-01"_s,
                                                         .bundled = true,
                                                         .verdict = BundledVerdict{}};
    SpeechModelManager manager({spec}, store);
    ASSERT_EQ(manager.trustOf(spec), PackTrust::untrusted);

    const QString runs = folder.path() + u"/probe-runs"_s;
    const QString probe = countingProbe(folder.path(), runs);
    ToneWorkerEnvironment environment;
    environment.guard = standardLoadGuard({.provider = {folder.path() + u"/provider"_s, 8},
                                           .probeProgram = probe});
    HostPolicy policy;
    policy.idleGrace = std::chrono::hours(1); // the second run finds the first one's resident
    auto host = std::make_shared<SpeechModelHost>(
        SpeechModelHostSettings{.policy = policy, .entry = recogniserWorkerEntry(environment)});
    ToneSpeechEngineSettings settings;
    settings.host = engineModelHost(host);
    ToneSpeechEngine engine(manager, spec, settings);

    PcmAudioSource silent;
    for (int run = 1; run <= 2; ++run) {
        auto stream = engine.start(u"en"_s, &silent);
        bool listening = false;
        QObject::connect(stream.get(), &RecognitionStream::eventArrived, [&](const RecognitionEvent &event) {
            listening = listening || std::holds_alternative<RecognitionListening>(event);
        });
        ASSERT_TRUE(waitUntil([&] { return listening; })) << "run " << run;
        const auto stopping = engine.stop();
        ASSERT_TRUE(waitUntil([&] { return stopping.isReady(); })) << "run " << run;
        // One load, in the first run's worker; the second run reuses it.
        EXPECT_EQ(linesOf(runs), 1) << "run " << run;
    }
    EXPECT_EQ(host->residents().size(), 1);
}

} // namespace
} // namespace kestrovale
