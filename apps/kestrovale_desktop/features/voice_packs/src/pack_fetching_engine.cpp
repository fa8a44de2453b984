/*
 * Stands in for a recognition engine while its pack is downloaded, then passes everything on to
 * the real one. The caller gets its stream at once from start; a queued step reports progress 0
 * and starts the download or follows one already running. Manager changes (progressStep) and the
 * end of download() both lead to begin or fail, and whichever comes first wins. After begin, the
 * real engine's stream is forwarded into the stream the caller holds.
 */
#include "kestrovale/voice_packs/pack_fetching_engine.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QPointer>

namespace kestrovale {

ListeningError listeningErrorOf(const SpeechPackFailure &failure)
{
    return OtherListeningError{failure.text()};
}

struct PackFetchingEngine::Private {
    // Held by reference, so the manager has to outlive this engine.
    SpeechModelManager &manager;
    SpeechModelSpec pack;
    QString language;
    Build build;
    // Owned by the caller of start, who may destroy it at any moment; hence outputOpen before use.
    QPointer<RecognitionStream> output;
    QString startLanguage;
    QMetaObject::Connection changes;
    // Set once by begin; non-null means the download phase is over.
    std::unique_ptr<SpeechRecognitionEngine> real;
    std::unique_ptr<RecognitionStream> realStream;
    bool stopped = false;
    /// The first event (progress 0) went out; changes before it are not shown.
    bool announced = false;

    bool outputOpen() const { return output && output->isOpen(); }
    void unsubscribe()
    {
        QObject::disconnect(changes);
        changes = {};
    }
};

// The braces fill the first four members of Private in declaration order, so reordering them
// changes what is initialised here.
PackFetchingEngine::PackFetchingEngine(SpeechModelManager &manager, SpeechModelSpec pack, QString language,
                                       Build build)
    : d(std::make_unique<Private>(Private{manager, std::move(pack), std::move(language), std::move(build)}))
{
}

PackFetchingEngine::~PackFetchingEngine()
{
    d->unsubscribe();
    d->realStream.reset();
}

std::unique_ptr<RecognitionStream> PackFetchingEngine::start(const QString &language, PcmAudioSource *)
{
    const QPointer<PackFetchingEngine> self(this);
    // The stream can outlive the engine, so its stop callback checks that the engine is still
    // there.
    auto output = std::make_unique<RecognitionStream>([self] {
        if (self)
            detach(self->stop(), QStringLiteral("stopping a pack download's engine"));
    });
    d->output = output.get();
    d->startLanguage = language;
    d->unsubscribe();
    d->changes = connect(&d->manager, &SpeechModelManager::changes, this, [this] {
        if (!d->stopped && !d->real && d->announced)
            progressStep();
    });
    // An old failure is cleared first, or it could be read as the outcome of this attempt.
    if (std::holds_alternative<ModelFailed>(d->manager.stateOf(d->pack)))
        d->manager.clearFailure(d->pack);
    // The first event goes out after `start` returns, so that the listener
    // is connected, and before anything the download reports.
    QMetaObject::invokeMethod(
        output.get(),
        [this, self] {
            if (!self || !d->outputOpen())
                return;
            d->announced = true;
            d->output->add(RecognitionModelDownloading{0.0});
            // A listener may have stopped the engine while handling the event just added.
            if (d->stopped || d->real)
                return;
            if (std::holds_alternative<ModelDownloading>(d->manager.stateOf(d->pack)))
                return; // a download runs already: its changes drive the rest
            detach(download(), QStringLiteral("a pack download's engine"));
        },
        Qt::QueuedConnection);
    return output;
}

QCoro::Task<> PackFetchingEngine::download()
{
    const QPointer<PackFetchingEngine> self(this);
    // The manager reference and the pack are copied out of d, which may be gone once the wait
    // ends.
    SpeechModelManager &manager = d->manager;
    const SpeechModelSpec pack = d->pack;
    const auto downloading = manager.download(pack, d->language);
    co_await downloading;
    // A change signal may already have led to begin during the wait; self is tested first because
    // d belongs to it.
    if (!self || d->stopped || d->real)
        co_return;
    // The result is read from the manager's state. If that is still downloading, the change
    // signals carry on from here.
    const ModelState state = manager.stateOf(pack);
    if (std::holds_alternative<ModelInstalled>(state)) {
        begin();
    } else if (!std::holds_alternative<ModelDownloading>(state)) {
        // Stopped by the user, or failed without a kind: no connection.
        fail(SpeechPackFailure::of(state).value_or(SpeechPackFailure{ModelFailureKind::connection}));
    }
}

void PackFetchingEngine::progressStep()
{
    // Kept in a local because the get_if pointers below point into it. States other than these
    // three do nothing here; download() deals with them when its wait ends.
    const ModelState state = d->manager.stateOf(d->pack);
    if (const auto *downloading = std::get_if<ModelDownloading>(&state)) {
        if (d->outputOpen())
            d->output->add(RecognitionModelDownloading{downloading->progress});
    } else if (std::holds_alternative<ModelInstalled>(state)) {
        begin();
    } else if (const auto *failed = std::get_if<ModelFailed>(&state)) {
        fail(SpeechPackFailure{failed->kind});
    }
}

void PackFetchingEngine::begin()
{
    if (d->stopped || d->real || !d->outputOpen())
        return;
    d->unsubscribe();
    d->real = d->build ? d->build() : nullptr;
    // A missing build function and one that returns null end alike, as a load failure.
    if (!d->real) {
        fail(SpeechPackFailure{ModelFailureKind::load});
        return;
    }
    d->realStream = d->real->start(d->startLanguage, nullptr);
    RecognitionStream *output = d->output;
    // With the output as context, the connection breaks when the caller drops the stream, so the
    // raw pointer is not used afterwards.
    connect(d->realStream.get(), &RecognitionStream::eventArrived, output,
            [output](const RecognitionEvent &event) { output->add(event); });
    connect(d->realStream.get(), &RecognitionStream::errorArrived, output,
            [output](const ListeningError &error) { output->addError(error); });
    connect(d->realStream.get(), &RecognitionStream::closed, output, [output] { output->close(); });
}

void PackFetchingEngine::fail(const SpeechPackFailure &failure)
{
    // Once the output is closed a further failure is silent, so the listener hears of one error at
    // most from here.
    if (d->stopped || !d->outputOpen())
        return;
    d->unsubscribe();
    d->output->addError(listeningErrorOf(failure));
    d->output->close();
}

QCoro::Task<> PackFetchingEngine::stop()
{
    d->stopped = true;
    d->unsubscribe();
    // Before the real engine exists, stopping closes the output but does not cancel the manager's
    // download.
    if (!d->real) {
        if (d->outputOpen())
            d->output->close();
        co_return;
    }
    const auto stopping = d->real->stop();
    co_await stopping;
}

QCoro::Task<> PackFetchingEngine::reset()
{
    if (!d->real)
        co_return;
    const auto resetting = d->real->reset();
    co_await resetting;
}

namespace {

/// The speech engine under a real engine the voice engines built.
const ToneSpeechEngine *toneOf(const std::unique_ptr<SpeechRecognitionEngine> &engine)
{
    // A cast of null gives null, so an engine not yet built and one of another type are answered
    // the same way.
    const auto *built = dynamic_cast<const DesktopToneEngine *>(engine.get());
    return built ? &built->tone() : nullptr;
}

} // namespace

QString PackFetchingEngine::packId() const
{
    if (const ToneSpeechEngine *tone = toneOf(d->real))
        return tone->packId();
    return d->pack.id;
}

std::optional<int> PackFetchingEngine::workerBusyPercent() const
{
    const ToneSpeechEngine *tone = toneOf(d->real);
    return tone ? tone->workerBusyPercent() : std::nullopt;
}

std::optional<CaptureReport> PackFetchingEngine::capture() const
{
    const ToneSpeechEngine *tone = toneOf(d->real);
    return tone ? tone->capture() : std::nullopt;
}

std::optional<QString> PackFetchingEngine::packVersion() const
{
    // A running engine reports the version it was built on; before that, the installed release is
    // the answer.
    if (const ToneSpeechEngine *tone = toneOf(d->real))
        return tone->packVersion();
    const std::optional<ModelRelease> release = d->manager.installedRelease(d->pack);
    if (!release)
        return std::nullopt;
    return release->version;
}

SpeechRecognitionEngine *PackFetchingEngine::realEngine() const
{
    return d->real.get();
}

} // namespace kestrovale
