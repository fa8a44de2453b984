/*
 * Decides whether a speech pack may be loaded, and under which provider string. The guard built by
 * standardLoadGuard checks the pack's files on disk, settles the provider and, for a pack not
 * marked as trusted, has a child process load it with that same provider. The first failing step
 * ends the run with a SpeechError. The child is there because a bad pack can crash or end the
 * process that loads it, which no error value could report.
 */
#include "kestrovale/speech/recognizer_backend.h"

#include "kestrovale/speech/onnx_model_scan.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace kestrovale {

namespace {

constexpr int kProbeStepMs = 100;

SpeechError failure(const QString &text)
{
    return SpeechError{text};
}

// These families bring three model files; any other name, an unknown one included, is treated as a
// single-model pack.
bool isTransducerFamily(const QString &family)
{
    return family == QLatin1String("nemoTransducer") || family == QLatin1String("nemoOfflineTransducer");
}

Result<void, SpeechError> checkFile(const QString &role, const QString &path)
{
    const QFileInfo info(path);
    // Existence is asked first because isFile() is false and size() is 0 for a missing path too,
    // so a later place would give the wrong message.
    if (!info.exists())
        return failure(QStringLiteral("the pack's %1 file is missing: %2").arg(role, path));
    if (!info.isFile())
        return failure(QStringLiteral("the pack's %1 file is not a file: %2").arg(role, path));
    if (info.size() == 0)
        return failure(QStringLiteral("the pack's %1 file is empty: %2").arg(role, path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("the pack's %1 file cannot be read: %2").arg(role, path));
    return {};
}

/// The library accepts a tokens file only when it names a blank token.
Result<void, SpeechError> checkTokens(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("the pack's tokens file cannot be read: ") + path);
    // 64 << 20 is 67108864 bytes, and a file of exactly that size still passes. The limit comes
    // before readAll(), which takes the whole file into memory.
    constexpr qint64 kLimit = 64 << 20;
    if (file.size() > kLimit)
        return failure(QStringLiteral("the pack's tokens file is too large: ") + path);
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // simplified() trims the line and turns tabs and runs of blanks into one space, so
        // "<blk>", a tab, "0" and a carriage return split into "<blk>" and "0". A blank line still
        // gives one empty field, so first() has an element to return.
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QByteArray &token = fields.first();
        if (token == "<blk>" || token == "<eps>" || token == "<blank>")
            return {};
    }
    return failure(QStringLiteral("the pack's tokens file names no blank token (<blk>, <eps> or <blank>): ")
                   + path);
}

} // namespace

Result<QList<QString>, SpeechError> modelFilesOf(const ToneLoad &load)
{
    if (isTransducerFamily(load.family)) {
        if (!load.encoder || !load.decoder || !load.joiner || load.encoder->isEmpty()
            || load.decoder->isEmpty() || load.joiner->isEmpty())
            return failure(QStringLiteral("the pack lacks its encoder, decoder or joiner"));
        return QList<QString>{*load.encoder, *load.decoder, *load.joiner};
    }
    if (!load.model || load.model->isEmpty())
        return failure(QStringLiteral("the pack lacks its model file"));
    return QList<QString>{*load.model};
}

Result<void, SpeechError> checkPackFiles(const ToneLoad &load)
{
    const auto models = modelFilesOf(load);
    if (!models)
        return models.error();
    if (const auto tokens = checkFile(QStringLiteral("tokens"), load.tokens); !tokens)
        return tokens;
    if (const auto blank = checkTokens(load.tokens); !blank)
        return blank;
    for (const QString &model : *models) {
        if (const auto file = checkFile(QStringLiteral("model"), model); !file)
            return file;
        const auto scan = scanOnnxModel(model);
        if (!scan)
            return failure(QStringLiteral("the pack's model file is not a readable model (%1): %2")
                               .arg(scan.error(), model));
        // Only the presence of the keys is checked, in this order: a model with vocab_size but
        // neither of the others is refused over subsampling_factor.
        if (load.family == QLatin1String("nemoOfflineCtc")) {
            for (const char *key : {"vocab_size", "subsampling_factor", "normalize_type"}) {
                if (!scan->metadata.contains(QString::fromLatin1(key)))
                    return failure(QStringLiteral("the pack's model lacks the metadata \"%1\": %2")
                                       .arg(QString::fromLatin1(key), model));
            }
        }
    }
    return {};
}

// Blocks the calling thread until the probe ends, the limit passes or the thread is asked to stop.
// timeoutMs applies once to the start and again to the run, so the call can outlast a single
// limit.
Result<void, SpeechError> probeInChildProcess(const ToneLoad &load, const QString &provider,
                                              const QString &probeProgram, int timeoutMs)
{
    if (probeProgram.isEmpty() || !QFileInfo(probeProgram).isExecutable())
        return failure(QStringLiteral("the pack is not verified and the load probe is missing"));
    const auto optional = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    QProcess probe;
    probe.setProgram(probeProgram);
    // The arguments are positional: an unset path goes in as an empty string to keep the later
    // ones in place. A pack with just a model sends family, tokens, model, three empty strings and
    // the provider.
    probe.setArguments({load.family, load.tokens, optional(load.model), optional(load.encoder),
                        optional(load.decoder), optional(load.joiner), provider});
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.start();
    if (!probe.waitForStarted(timeoutMs))
        return failure(QStringLiteral("the load probe could not start: ") + probe.errorString());
    // Waited for in short steps: a worker whose owner goes is asked to stop
    // (`QThread::requestInterruption`) and must not sit out the whole limit.
    const QDeadlineTimer deadline(timeoutMs);
    // waitForFinished() returns false when the step runs out and also when the process is no
    // longer running, so the state tells the two apart.
    while (!probe.waitForFinished(kProbeStepMs)) {
        if (probe.state() == QProcess::NotRunning)
            break; // it ended between two steps
        const bool stopped = QThread::currentThread()->isInterruptionRequested();
        if (!stopped && !deadline.hasExpired())
            continue;
        probe.kill();
        probe.waitForFinished(5000);
        if (stopped)
            return failure(QStringLiteral("the load was stopped while the probe ran"));
        return failure(
            QStringLiteral("the pack did not load in the probe within %1 s").arg(timeoutMs / 1000));
    }
    // The exit code has a meaning only after a normal exit, so a crash is tested first.
    if (probe.exitStatus() != QProcess::NormalExit)
        return failure(QStringLiteral("the pack crashed the load probe"));
    // A library that ends the process through _Exit with a non-zero code counts as a normal exit
    // and is caught here.
    if (probe.exitCode() != 0)
        return failure(
            QStringLiteral("the pack failed to load in the probe (exit code %1)").arg(probe.exitCode()));
    return {};
}

// The settings move into the closure, so the guard does not depend on the caller's copy. The
// returned text is the provider to load with; "cpu:" plus a path becomes plain "cpu" when the
// check of that path fails.
RecognizerLoadGuard standardLoadGuard(RecognizerLoadGuardSettings settings)
{
    return [settings = std::move(settings)](const ToneLoad &load) -> Result<QString, SpeechError> {
        if (const auto files = checkPackFiles(load); !files)
            return files.error();
        QString provider = workerProvider(settings.provider.folder.isEmpty()
                                              ? systemWorkerProviderEnvironment()
                                              : settings.provider);
        // The library _Exits on a provider file it cannot read: check the
        // file again right before it is handed over.
        if (provider.startsWith(QStringLiteral("cpu:")) && !providerFileIsSound(provider.mid(4)))
            provider = QStringLiteral("cpu");
        if (!load.trusted) {
            const QString program = settings.probeProgram.isEmpty()
                ? QCoreApplication::applicationDirPath() + QStringLiteral("/kestrovale_speech_probe")
                : settings.probeProgram;
            if (const auto probed = probeInChildProcess(load, provider, program, settings.probeTimeoutMs);
                !probed)
                return probed.error();
        }
        return provider;
    };
}

} // namespace kestrovale
