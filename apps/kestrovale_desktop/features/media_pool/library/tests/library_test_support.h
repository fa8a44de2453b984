/*
 * Lets media library tests watch asynchronous work while it is under way. `start` runs a task
 * without waiting for it and keeps its value for later, and FakePipeline stands in for the video
 * tools with answers the test sets. Probe, thumbnail and waveform calls pass through `enter`,
 * which records them and, while `hold` is on, parks each on a gate. Releasing a gate lets the call
 * leave the running count and fetch its answer.
 */
#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/editor/video_pipeline.h"
#include "kestrovale/engine/detach.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// A task started now whose value the test reads once it has ended.
template <typename T>
struct Started {
    // Shared with the detached coroutine, which may still write its value after this object is
    // gone.
    std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
    bool done() const { return value->has_value(); }
    // Valid once done() is true; before that there is no value to refer to.
    const T &get() const { return **value; }
};

template <typename T>
Started<T> start(QCoro::Task<T> task)
{
    Started<T> started;
    // Task and target are parameters, not captures: parameters live in the coroutine's frame,
    // while the lambda object is gone when start returns.
    const auto run = [](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> into) -> QCoro::Task<void> {
        into->emplace(co_await std::move(running));
    };
    detach(run(std::move(task), started.value));
    return started;
}

/// A pipeline whose reads the test answers: every call is counted and, while
/// `hold` is on, waits until the test lets it go, so that a test sees how
/// many run at once.
class FakePipeline final : public VideoPipeline
{
public:
    // `position` is filled in for thumbnails and stays zero for the other kinds.
    struct Call {
        QString kind; ///< "probe", "thumbnail", "waveform"
        QString path;
        std::chrono::microseconds position{0};
    };

    // The answer functions are called after the gate has opened, so a test can still change an
    // answer while the call is held.
    std::function<VideoPipelineResult<VideoMetadata>(const QString &path)> probeAnswer = [](const QString &) {
        return VideoPipelineResult<VideoMetadata>(VideoMetadata{.duration = std::chrono::seconds(10),
                                                                .width = 640,
                                                                .height = 360,
                                                                .hasVideo = true});
    };
    std::function<VideoPipelineResult<QByteArray>(const QString &path)> thumbnailAnswer =
        [](const QString &) { return VideoPipelineResult<QByteArray>(QByteArray("PNG")); };
    std::function<VideoPipelineResult<AudioWaveformData>(const QString &path)> waveformAnswer =
        [](const QString &) {
            return VideoPipelineResult<AudioWaveformData>(AudioWaveformData{{QList<double>(240, 0.5)}});
        };

    // Read when a call enters. Turning it off does not free calls already held; those need
    // releaseOne or releaseAll.
    bool hold = false;
    // Calls in the order they started, finished ones included. A test may clear the list to count
    // from a new point; that does not touch the held calls.
    QList<Call> calls;
    int running = 0;
    // The highest value `running` has reached; nothing here sets it back.
    int mostAtOnce = 0;

    /// Lets the oldest held call answer; false when none waits.
    bool releaseOne()
    {
        if (m_held.empty())
            return false;
        // The gate leaves the list before it is completed, so that a resumed call which leads to
        // another held call finds the list in order.
        const auto gate = m_held.front();
        m_held.erase(m_held.begin());
        gate->complete(true);
        return true;
    }
    void releaseAll()
    {
        // Goes on until nothing is held, so gates added while it runs are opened as well.
        while (releaseOne()) {}
    }
    int heldCount() const { return int(m_held.size()); }
    int callsOf(const QString &kind) const
    {
        int count = 0;
        for (const Call &call : calls)
            count += call.kind == kind;
        return count;
    }

    QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString path) override
    {
        auto waiting = enter({QStringLiteral("probe"), path});
        co_await std::move(waiting);
        // The call stops counting as running before its answer is made, so work started by that
        // answer is not counted beside it.
        --running;
        co_return probeAnswer(path);
    }
    QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString path, int,
                                                           std::chrono::microseconds position) override
    {
        auto waiting = enter({QStringLiteral("thumbnail"), path, position});
        co_await std::move(waiting);
        --running;
        co_return thumbnailAnswer(path);
    }
    QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int) override
    {
        auto waiting = enter({QStringLiteral("waveform"), path});
        co_await std::move(waiting);
        --running;
        co_return waveformAnswer(path);
    }
    QCoro::Task<VideoPipelineResult<QString>> trim(QString, std::chrono::microseconds,
                                                   std::chrono::microseconds, QString,
                                                   std::shared_ptr<ToolRunCancel>) override
    {
        co_return unused();
    }
    QCoro::Task<VideoPipelineResult<QString>> exportClip(QString, std::chrono::microseconds,
                                                         std::chrono::microseconds, QString,
                                                         QList<BurnCaption>,
                                                         std::shared_ptr<ToolRunCancel>) override
    {
        co_return unused();
    }
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport,
                                                             std::shared_ptr<ToolRunCancel>) override
    {
        co_return unused();
    }

private:
    // The answer of trim and both exports: they fail at once and leave no trace in `calls` or the
    // running count.
    static VideoPipelineResult<QString> unused()
    {
        return VideoPipelineFailure(VideoPipelineException{QStringLiteral("unsupported"),
                                                           QStringLiteral("not here")});
    }
    // The bookkeeping comes before the wait, so held calls count as running and mostAtOnce shows
    // how many overlapped.
    QCoro::Task<void> enter(Call call)
    {
        calls.append(std::move(call));
        ++running;
        mostAtOnce = std::max(mostAtOnce, running);
        if (!hold)
            co_return;
        // This frame holds its own reference, which keeps the gate alive after releaseOne has
        // taken it off the list.
        const auto gate = InlineOneShot<bool>::make();
        m_held.push_back(gate);
        auto waiting = gate->wait();
        co_await waiting;
    }

    std::vector<std::shared_ptr<InlineOneShot<bool>>> m_held;
};

} // namespace kestrovale::testing
