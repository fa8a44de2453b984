#pragma once

#include "kestrovale/speech/tone_messages.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kestrovale {

/// The 63 taps of a Hann-windowed sinc low-pass filter for a cutoff given
/// as a fraction of the input rate, normalised to gain 1 at DC.
std::array<float, 63> lowPassTaps(double cutoffFraction);

/// Converts one stream of mono samples at `inputRate` to 16 kHz by linear
/// interpolation, low-pass filtering first when it lowers the rate. State
/// carries over between chunks, so a stream resamples as one signal however
/// it is split.
class LinearResampler
{
public:
    explicit LinearResampler(qint64 inputRate);
    std::vector<float> process(std::span<const float> samples);
    double step() const { return m_step; }
    bool filters() const { return m_taps.has_value(); }

private:
    double m_step;
    std::optional<std::array<float, 63>> m_taps;
    std::vector<float> m_history;
    double m_position = 0;
    double m_lastSample = 0;
};

/// Turns interleaved stereo into mono, mixing both channels unless they are
/// in opposite phase or one is much weaker, then taking the stronger alone.
class StereoDownmix
{
public:
    explicit StereoDownmix(qint64 rate);
    std::vector<float> process(std::span<const float> interleaved);
    StereoMix mode() const { return m_mode; }

private:
    void decide();

    qint64 m_rate;
    StereoMix m_mode = StereoMix::both;
    double m_leftEnergy = 0;
    double m_rightEnergy = 0;
    double m_crossEnergy = 0;
};

/// The ONNX runtime session options that stop its thread pools spinning.
inline constexpr char kNoSpinProviderText[]
    = "SessionConfig.session.intra_op.allow_spinning=0\nSessionConfig.session.inter_op.allow_spinning=0\n";
inline constexpr char kNoSpinProviderFileName[] = "kestrovale_ort_nospin.cfg";

/// Where the provider file lives and how many processors the machine has.
struct WorkerProviderEnvironment {
    /// The per-user private folder for the file (created 0700 when missing).
    QString folder;
    int processorCount = 1;
};

/// The execution provider text every recogniser passes to the library:
/// "cpu" on machines with more than 4 processors, else "cpu:" and the path
/// of the no-spin options file, written when missing or different. The
/// file lives in a folder only this user may enter, is written through a
/// temporary file opened without following links and renamed into place,
/// and is checked again on every call; any failure gives "cpu".
QString workerProvider(const WorkerProviderEnvironment &environment);

/// The default environment: "<runtime folder>/kestrovale-<uid>" (the
/// user's runtime folder, else the temporary folder) and the processors the
/// system reports.
WorkerProviderEnvironment systemWorkerProviderEnvironment();

/// True when `path` is a regular file (not a link) owned by this user in a
/// folder of this user's that nobody else may write, holding exactly the
/// no-spin text. The loader checks it before handing the path over.
bool providerFileIsSound(const QString &path);

} // namespace kestrovale
