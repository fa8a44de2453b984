#include "kestrovale/speech/speech_presence.h"

#include "kestrovale/speech/speech_model_store.h"

#include <QCryptographicHash>
#include <QtConcurrent/QtConcurrent>

#include <atomic>
#include <random>
#include <unistd.h>

namespace kestrovale {

SpeechPresence::SpeechPresence(Opener opener, std::shared_ptr<MonotonicClock> clock)
    : m_opener(std::move(opener)), m_clock(std::move(clock))
{
}

std::unique_ptr<SpeechPresence> SpeechPresence::silero(std::optional<QString> path,
                                                       std::shared_ptr<RecognizerLibrary> library,
                                                       std::shared_ptr<MonotonicClock> clock)
{
    Opener opener = [path = std::move(path),
                     library = std::move(library)]() -> Result<std::unique_ptr<FrameJudge>, SpeechError> {
        if (!path)
            return SpeechError{QStringLiteral("no model file")};
        if (!QFileInfo(*path).isFile())
            return SpeechError{QStringLiteral("no model file at ") + *path};
        return library->createFrameJudge(*path);
    };
    return std::make_unique<SpeechPresence>(std::move(opener), std::move(clock));
}

void SpeechPresence::addSamples(std::span<const float> samples)
{
    if (m_failure || samples.empty())
        return;
    if (!m_judge) {
        auto opened = m_opener();
        if (!opened) {
            giveUp(opened.error().message);
            return;
        }
        m_judge = std::move(opened).value();
    }
    for (const float sample : samples) {
        m_frame[size_t(m_fill++)] = sample;
        if (m_fill < FrameJudge::kFrameSamples)
            continue;
        m_fill = 0;
        const auto judged = m_judge->judge(m_frame);
        if (!judged) {
            giveUp(QStringLiteral("the detector threw: ") + judged.error().message);
            return;
        }
        ++m_frames;
        if (*judged)
            ++m_speechFrames;
        if (m_frames == kFramesPerVerdict) {
            m_verdict = m_speechFrames >= kFramesPerVerdict / 2;
            m_verdictAtUs = m_clock->nowMicroseconds();
            m_frames = m_speechFrames = 0;
        }
    }
}

std::optional<bool> SpeechPresence::speech() const
{
    if (!m_verdict || m_clock->nowMicroseconds() - m_verdictAtUs > kVerdictLifetimeUs)
        return std::nullopt;
    return m_verdict;
}

void SpeechPresence::reset()
{
    m_fill = m_frames = m_speechFrames = 0;
    m_verdict.reset();
    if (m_judge) {
        const auto reset = m_judge->reset();
        if (!reset)
            giveUp(QStringLiteral("the detector threw at a reset: ") + reset.error().message);
    }
}

void SpeechPresence::close()
{
    if (!m_failure)
        m_failure = QStringLiteral("closed");
    m_judge.reset();
    m_verdict.reset();
}

void SpeechPresence::giveUp(const QString &reason)
{
    m_judge.reset();
    m_verdict.reset();
    m_failure = reason;
}

// ---- The model file ---------------------------------------------------------

QString speechPresenceFileName(const QByteArray &asset)
{
    const QByteArray digest = QCryptographicHash::hash(asset, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("silero_vad-") + QString::fromLatin1(digest.left(8)) + QStringLiteral(".onnx");
}

struct SpeechPresenceModel::Shared {
    SpeechPresenceModelSettings settings;
    std::atomic<bool> hasReadyPath = false;
    QMutex mutex;
    QString readyPath;
    std::atomic<quint64> counter = 0;
};

SpeechPresenceModel::SpeechPresenceModel(SpeechPresenceModelSettings settings)
    : m_shared(std::make_shared<Shared>())
{
    if (!settings.files)
        settings.files = FileSystem::system();
    if (!settings.wallClock)
        settings.wallClock = WallClock::system();
    m_shared->settings = std::move(settings);
}

namespace {

QByteArray sha256OfFile(FileSystem &files, const QString &path, bool &ok)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    constexpr qint64 kBlock = 1 << 20;
    for (qint64 offset = 0;; offset += kBlock) {
        const auto block = files.readRange(path, offset, kBlock);
        if (!block) {
            ok = false;
            return {};
        }
        hash.addData(*block);
        if (block->size() < kBlock)
            break;
    }
    ok = true;
    return hash.result();
}

} // namespace

std::optional<QString> SpeechPresenceModel::materialize()
{
    return materializeShared(*m_shared);
}

std::optional<QString> SpeechPresenceModel::materializeShared(Shared &shared)
{
    const SpeechPresenceModelSettings &settings = shared.settings;
    FileSystem &files = *settings.files;
    if (settings.supportFolder.isEmpty())
        return std::nullopt;
    const QByteArray asset = settings.loadAsset();
    if (asset.isEmpty())
        return std::nullopt;
    const QString name = speechPresenceFileName(asset);
    const QString folder = settings.supportFolder + QStringLiteral("/SpeechModels");
    const QString file = folder + QLatin1Char('/') + name;

    // Sweep parts left by writers that died: older than a minute.
    if (const auto entries = files.list(folder)) {
        const qint64 now = settings.wallClock->currentUtc().millisecondsSinceEpoch();
        for (const FolderEntry &entry : *entries) {
            if (entry.kind != EntryKind::file || !entry.name.startsWith(name + QLatin1Char('.'))
                || !entry.name.endsWith(QStringLiteral(".part")))
                continue;
            const QString part = folder + QLatin1Char('/') + entry.name;
            const auto identity = files.identify(part);
            if (identity && now - identity->modifiedNs / 1'000'000 > 60'000)
                (void)files.remove(part);
        }
    }

    // The length alone would trust a file of the right size with other
    // bytes; the digest is compared once per materialisation.
    const QByteArray wanted = QCryptographicHash::hash(asset, QCryptographicHash::Sha256);
    const auto sound = [&] {
        const auto length = files.length(file);
        if (!length || *length != asset.size())
            return false;
        bool ok = false;
        return sha256OfFile(files, file, ok) == wanted && ok;
    };
    if (!sound()) {
        if (!files.createFolders(folder))
            return std::nullopt;
        std::random_device random;
        const QString part = file + QLatin1Char('.') + QString::number(qint64(::getpid())) + QLatin1Char('-')
            + QString::number(++shared.counter) + QLatin1Char('-')
            + QString::number(quint32(random()) % 2147483647u) + QStringLiteral(".part");
        const bool written = files.write(part, asset) && files.flushToDisk(part)
            && files.rename(part, file, RenameMode::replace);
        if (!written) {
            (void)files.remove(part);
            // Another engine may have written it meanwhile.
            if (!sound())
                return std::nullopt;
        }
    }
    const QString path = asciiSafePath(file);
    {
        QMutexLocker lock(&shared.mutex);
        shared.readyPath = path;
    }
    shared.hasReadyPath = true;
    return path;
}

std::optional<QString> SpeechPresenceModel::ready()
{
    if (m_shared->hasReadyPath) {
        QString path;
        {
            QMutexLocker lock(&m_shared->mutex);
            path = m_shared->readyPath;
        }
        if (m_shared->settings.files->length(path))
            return path;
    }
    (void)this->path();
    return std::nullopt;
}

QFuture<std::optional<QString>> SpeechPresenceModel::path()
{
    const auto usable = [this](const QFuture<std::optional<QString>> &future) {
        if (!future.isFinished())
            return true;
        const auto result = future.result();
        return result && m_shared->settings.files->length(*result).ok();
    };
    if (!m_pending || !usable(*m_pending)) {
        // The job holds the shared state, not the model, which may go first.
        m_pending = QtConcurrent::run([shared = m_shared] { return materializeShared(*shared); });
    }
    return *m_pending;
}

} // namespace kestrovale
