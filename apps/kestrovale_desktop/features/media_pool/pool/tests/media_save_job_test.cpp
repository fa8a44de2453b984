/*
 * Drives a save job by hand through `report` and `finish`, with no pool and no event loop. The
 * tests watch its two outputs apart: the state, which follows each call, and the completion, which
 * keeps the first outcome for good. A waiter is resumed inside `finish`, so results can be read
 * right after it.
 */
#include "kestrovale/media_pool/media_save_job.h"

#include "kestrovale/engine/detach.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

/// Starts the job's completion now and keeps what it gives.
std::shared_ptr<std::optional<std::optional<QString>>> awaitCompletion(const MediaSaveJob &job)
{
    // The outer optional is empty while the task waits; the inner one is empty when the job ended
    // without a file.
    auto into = std::make_shared<std::optional<std::optional<QString>>>();
    const auto run = [](QCoro::Task<std::optional<QString>> task,
                        std::shared_ptr<std::optional<std::optional<QString>>> out) -> QCoro::Task<void> {
        out->emplace(co_await std::move(task));
    };
    detach(run(job.completion(), into));
    return into;
}

TEST(MediaSaveJobTest, ANewJobRunsAtZero)
{
    MediaSaveJob job;
    EXPECT_EQ(job.state(), MediaSaveState{MediaSaveRunning{0.0}});
    EXPECT_FALSE(job.isCompleted());
}

TEST(MediaSaveJobTest, ReportedFractionsStayWithinZeroAndOne)
{
    const struct {
        double reported;
        double shown;
    } rows[] = {
        {0.25, 0.25},
        {-0.5, 0.0},
        {1.7, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), 1.0},
    };
    // A new job for each row, so that the one signal counted is this report's own.
    for (const auto &row : rows) {
        MediaSaveJob job;
        QSignalSpy told(&job, &MediaSaveJob::stateChanged);
        job.report(row.reported);
        EXPECT_EQ(job.state(), MediaSaveState{MediaSaveRunning{row.shown}}) << row.reported;
        EXPECT_EQ(told.count(), 1);
    }
}

TEST(MediaSaveJobTest, TheFirstFinishCompletesAndLaterOnesOnlyChangeTheState)
{
    const struct {
        MediaSaveState first;
        std::optional<QString> completedWith;
    } rows[] = {
        {MediaSaveDone{u"/media/clip.mov"_s}, u"/media/clip.mov"_s},
        {MediaSaveFailed{}, std::nullopt},
        // Finishing while still running gives no file either.
        {MediaSaveRunning{0.5}, std::nullopt},
    };
    for (const auto &row : rows) {
        MediaSaveJob job;
        const auto waiting = awaitCompletion(job);
        QSignalSpy told(&job, &MediaSaveJob::stateChanged);
        // The waiter has to be pending before `finish`, or the check after it would not show that
        // `finish` resumed it.
        ASSERT_FALSE(waiting->has_value());

        job.finish(row.first);
        ASSERT_TRUE(waiting->has_value());
        EXPECT_EQ(**waiting, row.completedWith);
        EXPECT_EQ(job.state(), row.first);

        job.finish(MediaSaveDone{u"/media/other.mov"_s});
        EXPECT_EQ(job.state(), MediaSaveState{MediaSaveDone{u"/media/other.mov"_s}});
        // Both calls emitted `stateChanged`, though only the first completed the job.
        EXPECT_EQ(told.count(), 2);
        // A waiter that comes late hears the first outcome.
        const auto late = awaitCompletion(job);
        ASSERT_TRUE(late->has_value());
        EXPECT_EQ(**late, row.completedWith);
    }
}

} // namespace
} // namespace kestrovale
