#include "kestrovale/speech/audio_conditioning.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kestrovale {

std::array<float, 63> lowPassTaps(double cutoffFraction)
{
    std::array<double, 63> h{};
    double sum = 0;
    for (int i = 0; i < 63; ++i) {
        const double t = (i - 31) * 2 * cutoffFraction;
        const double sinc = t == 0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / 62);
        h[i] = 2 * cutoffFraction * sinc * hann;
        sum += h[i];
    }
    std::array<float, 63> taps{};
    for (int i = 0; i < 63; ++i)
        taps[i] = float(h[i] / sum);
    return taps;
}

LinearResampler::LinearResampler(qint64 inputRate) : m_step(double(inputRate) / 16000.0)
{
    if (inputRate > 16000) {
        m_taps = lowPassTaps(7200.0 / double(inputRate));
        m_history.assign(62, 0.0f);
    }
}

std::vector<float> LinearResampler::process(std::span<const float> samples)
{
    const qsizetype n = qsizetype(samples.size());
    if (n == 0)
        return {};
    std::vector<float> filtered;
    std::span<const float> x = samples;
    if (m_taps) {
        std::vector<float> buffer;
        buffer.reserve(m_history.size() + samples.size());
        buffer.insert(buffer.end(), m_history.begin(), m_history.end());
        buffer.insert(buffer.end(), samples.begin(), samples.end());
        filtered.resize(size_t(n));
        const auto &taps = *m_taps;
        for (qsizetype i = 0; i < n; ++i) {
            float acc = 0;
            const float *window = buffer.data() + i;
            for (int j = 0; j < 63; ++j)
                acc += taps[j] * window[j];
            filtered[size_t(i)] = acc;
        }
        m_history.assign(buffer.end() - 62, buffer.end());
        x = filtered;
    }
    std::vector<float> out;
    qsizetype count = 0;
    if (!(m_position > double(n - 1)))
        count = qsizetype(std::floor((double(n - 1) - m_position) / m_step)) + 1;
    out.reserve(size_t(count));
    double p = m_position;
    for (qsizetype i = 0; i < count; ++i) {
        const auto k = qsizetype(std::floor(p));
        const double s0 = k < 0 ? m_lastSample : double(x[size_t(k)]);
        const double frac = p - double(k);
        const double s1 = frac != 0 ? double(x[size_t(k + 1)]) : s0;
        out.push_back(float(s0 + (s1 - s0) * frac));
        p += m_step;
    }
    m_position = p - double(n);
    m_lastSample = x[size_t(n - 1)];
    return out;
}

StereoDownmix::StereoDownmix(qint64 rate) : m_rate(rate) {}

std::vector<float> StereoDownmix::process(std::span<const float> interleaved)
{
    const size_t frames = interleaved.size() / 2;
    if (frames == 0)
        return {};
    double ll = 0, rr = 0, lr = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double l = interleaved[2 * i], r = interleaved[2 * i + 1];
        ll += l * l;
        rr += r * r;
        lr += l * r;
    }
    const double decay = std::exp(-double(frames) / double(m_rate));
    m_leftEnergy = m_leftEnergy * decay + ll;
    m_rightEnergy = m_rightEnergy * decay + rr;
    m_crossEnergy = m_crossEnergy * decay + lr;
    decide();
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        const float l = interleaved[2 * i], r = interleaved[2 * i + 1];
        out[i] = m_mode == StereoMix::right ? r : m_mode == StereoMix::left ? l : (l + r) * 0.5f;
    }
    return out;
}

void StereoDownmix::decide()
{
    const double hi = std::max(m_leftEnergy, m_rightEnergy);
    const double lo = std::min(m_leftEnergy, m_rightEnergy);
    if (hi < 1e-12)
        return; // silence decides nothing
    const double correlation = lo > 0 ? m_crossEnergy / std::sqrt(m_leftEnergy * m_rightEnergy) : 0;
    const bool mixing = m_mode == StereoMix::both;
    const bool opposed = correlation < (mixing ? -0.5 : -0.2);
    const bool lopsided = lo < (mixing ? 0.1 : 0.2) * hi;
    if (!opposed && !lopsided) {
        m_mode = StereoMix::both;
        return;
    }
    const StereoMix stronger = m_leftEnergy >= m_rightEnergy ? StereoMix::left : StereoMix::right;
    if (mixing)
        m_mode = stronger;
    else if (stronger != m_mode && hi > 2 * lo)
        m_mode = stronger;
}

// ---- Worker provider --------------------------------------------------------

namespace {

/// The folder exists as a real folder of this user that only this user may
/// enter; created so when missing.
bool ensurePrivateFolder(const QByteArray &folder)
{
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0077) != 0 && ::chmod(folder.constData(), 0700) != 0)
        return false;
    return true;
}

bool folderIsPrivate(const QByteArray &folder)
{
    struct stat info {};
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 0077) == 0;
}

/// Reads the file without following a link; nullopt when it is not a
/// regular file of this user.
std::optional<QByteArray> readOwnRegularFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && info.st_size <= 4096) {
        QByteArray bytes(qsizetype(info.st_size), '\0');
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (got <= 0)
                break;
            done += got;
        }
        if (done == bytes.size())
            content = bytes;
    }
    ::close(fd);
    return content;
}

bool writeProviderFile(const QByteArray &folder, const QByteArray &path)
{
    std::random_device random;
    const QByteArray temporary = folder + "/." + kNoSpinProviderFileName + "."
        + QByteArray::number(qint64(::getpid())) + "-" + QByteArray::number(quint32(random())) + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray text(kNoSpinProviderText);
    bool ok = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.constData(), path.constData()) == 0;
    if (!ok)
        ::unlink(temporary.constData());
    return ok;
}

} // namespace

bool providerFileIsSound(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const qsizetype slash = encoded.lastIndexOf('/');
    if (slash <= 0 || !folderIsPrivate(encoded.left(slash)))
        return false;
    const auto content = readOwnRegularFile(encoded);
    return content && *content == QByteArray(kNoSpinProviderText);
}

QString workerProvider(const WorkerProviderEnvironment &environment)
{
    const QString cpu = QStringLiteral("cpu");
    if (environment.processorCount > 4)
        return cpu;
    if (environment.folder.isEmpty())
        return cpu;
    const QByteArray folder = QFile::encodeName(environment.folder);
    if (!ensurePrivateFolder(folder))
        return cpu;
    const QByteArray path = folder + "/" + kNoSpinProviderFileName;
    const auto content = readOwnRegularFile(path);
    if (!content || *content != QByteArray(kNoSpinProviderText)) {
        if (!writeProviderFile(folder, path))
            return cpu;
    }
    const QString provider = QFile::decodeName(path);
    if (!providerFileIsSound(provider))
        return cpu;
    return QStringLiteral("cpu:") + provider;
}

WorkerProviderEnvironment systemWorkerProviderEnvironment()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const int processors = int(std::thread::hardware_concurrency());
    return {.folder = base + QStringLiteral("/kestrovale-") + QString::number(::geteuid()),
            .processorCount = processors > 0 ? processors : 1};
}

} // namespace kestrovale
