#include "kestrovale/media_pool/media_save_job.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

MediaSaveJob::MediaSaveJob(QObject *parent)
    : QObject(parent), m_completion(InlineOneShot<std::optional<QString>>::make())
{
}

void MediaSaveJob::report(double fraction)
{
    // NaN would survive std::clamp and show as a broken percentage.
    const double clamped = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    m_state = MediaSaveRunning{clamped};
    Q_EMIT stateChanged();
}

void MediaSaveJob::finish(MediaSaveState state)
{
    m_state = std::move(state);
    std::optional<QString> path;
    if (const auto *done = std::get_if<MediaSaveDone>(&m_state))
        path = done->path;
    Q_EMIT stateChanged();
    // The one-shot drops any later completion itself.
    m_completion->complete(std::move(path));
}

QCoro::Task<std::optional<QString>> MediaSaveJob::completion() const
{
    const auto completion = m_completion;
    auto waiting = completion->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
