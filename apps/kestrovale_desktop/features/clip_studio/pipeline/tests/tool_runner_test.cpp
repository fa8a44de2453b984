/*
 * Runs small shell scripts through runTool and checks what comes back: output, argument passing,
 * core limits, and the kind and message of a failure. A ToolRun describes one child process, with
 * optional cores, deadline, output callback and cancel handle, and awaitTask turns the coroutine's
 * result into a plain value. The scripts need sh, nproc, seq and sleep on the machine.
 */
#include "kestrovale/clip_studio/tool_runner.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/editor/testing/media_files.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTimer>

#include <sched.h>

using namespace kestrovale;
using namespace std::chrono_literals;
using kestrovale::testing::awaitTask;

namespace {

// A stand-in tool: the shell is the program here, never inside the runner.
ToolRun script(const QString &body, QStringList arguments = {})
{
    // With sh -c the word after the script becomes $0. The filler "tool" takes that place, so the
    // caller's arguments start at $1 and "$@" holds exactly those.
    return {QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), body, QStringLiteral("tool")} + arguments};
}

VideoPipelineException exceptionOf(const VideoPipelineResult<QByteArray> &result)
{
    // EXPECT is used because ASSERT cannot return from a function that has a value. A run that
    // unexpectedly succeeds is recorded as a failure and gives an empty exception, so the caller's
    // comparison still runs.
    EXPECT_FALSE(result);
    return result ? VideoPipelineException{} : std::get<VideoPipelineException>(result.error());
}

class ToolRunTest : public kestrovale::testing::TestFixture
{};

} // namespace

TEST_F(ToolRunTest, EachArgumentArrivesAsOneWithoutAShell)
{
    // printf repeats its format for each argument, so the brackets show where one ends. A shell in
    // between would have split "a b", expanded $HOME or acted on the semicolon.
    const auto output = awaitTask(runTool(script(QStringLiteral("printf '[%s]' \"$@\""),
                                                 {QStringLiteral("a b"), QStringLiteral("$HOME"),
                                                  QStringLiteral("x;rm -rf /"), QStringLiteral("'\"")})));
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, QByteArray("[a b][$HOME][x;rm -rf /]['\"]"));
}

TEST_F(ToolRunTest, AChildKeepsToTheCoresItWasGiven)
{
    // The expected counts come from this process's own affinity mask, not from the hardware,
    // because a container or taskset may already limit it and a child inherits that limit.
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    const int ours = CPU_COUNT(&allowed);
    struct Row {
        std::optional<int> cores;
        int seen;
    };
    // No value leaves the mask alone, and 999 is capped at what is there. The min keeps the row
    // for 2 correct on a machine with a single core.
    for (const Row row : {Row{std::nullopt, ours}, Row{1, 1}, Row{2, std::min(2, ours)}, Row{999, ours}}) {
        ToolRun run = script(QStringLiteral("nproc"));
        run.cores = row.cores;
        const auto output = awaitTask(runTool(std::move(run)));
        ASSERT_TRUE(output);
        EXPECT_EQ(output->trimmed().toInt(), row.seen) << "cores " << row.cores.value_or(0);
    }
}

TEST_F(ToolRunTest, AProgramThatCannotStartIsUnsupported)
{
    const auto result = awaitTask(runTool({QStringLiteral("/nonexistent/ffprobe"), {}}));
    EXPECT_EQ(exceptionOf(result),
              (VideoPipelineException{QStringLiteral("unsupported"),
                                      QStringLiteral("ffmpeg is not available on this system")}));
}

TEST_F(ToolRunTest, ANonZeroExitKeepsTheLastFourHundredUnitsOfTrimmedErrorOutput)
{
    // 600 "a", then 400 "b", with white space around.
    const auto result = awaitTask(runTool(script(QStringLiteral(
        "printf '  '; for i in $(seq 600); do printf a; done; for i in $(seq 400); do printf b; done; "
        "printf '\\n\\n' >&2; printf 'out'; for i in $(seq 1000); do :; done; exec 1>&-; "
        "for i in $(seq 600); do printf a >&2; done; for i in $(seq 400); do printf b >&2; done; echo >&2; exit 1"))));
    // Trimmed error output is 1000 characters long and its last 400 are all "b". Cutting before
    // trimming would let the final newline take one place and leave 399.
    const VideoPipelineException exception = exceptionOf(result);
    EXPECT_EQ(exception.kind, QStringLiteral("export"));
    EXPECT_EQ(exception.message, QStringLiteral("ffmpeg exit 1: ") + QString(400, QLatin1Char('b')));
}

TEST_F(ToolRunTest, ACrashIsAnExportFailure)
{
    // $$ is the shell's own process id, so the child itself dies of the signal instead of
    // returning an exit code.
    const auto result = awaitTask(runTool(script(QStringLiteral("echo broken >&2; kill -SEGV $$"))));
    EXPECT_EQ(exceptionOf(result),
              (VideoPipelineException{QStringLiteral("export"), QStringLiteral("ffmpeg crashed: broken")}));
}

TEST_F(ToolRunTest, OutputComesAsItIsWrittenWhenAskedFor)
{
    // The chunks are joined before comparing, since pipe reads may split or merge the two writes.
    // toByteArray copies the bytes out of the view.
    QByteArray seen;
    ToolRun run = script(QStringLiteral("printf one; sleep 0.2; printf two"));
    run.onOutput = [&](QByteArrayView chunk) { seen.append(chunk.toByteArray()); };
    const auto output = awaitTask(runTool(std::move(run)));
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->isEmpty()) << "output handed on is not kept";
    EXPECT_EQ(seen, QByteArray("onetwo"));
}

TEST_F(ToolRunTest, ADeadlineKillsTheChild)
{
    ToolRun run = script(QStringLiteral("sleep 30"));
    run.deadline = 200ms;
    QElapsedTimer clock;
    clock.start();
    const auto result = awaitTask(runTool(std::move(run)));
    EXPECT_EQ(exceptionOf(result).kind, QStringLiteral("deadline"));
    // The bound is loose for slow machines yet well under the script's 30 seconds, so waiting for
    // the child to finish by itself would fail.
    EXPECT_LT(clock.elapsed(), 20'000);
}

TEST_F(ToolRunTest, CancellingKillsOnlyThatChild)
{
    auto cancel = std::make_shared<ToolRunCancel>();
    ToolRun cancelled = script(QStringLiteral("sleep 30"));
    cancelled.cancel = cancel;
    QTimer::singleShot(200ms, [cancel] { cancel->cancel(); });
    // This task starts running when it is created. Its half second of sleep spans the cancel at
    // 200 ms, so both children are alive when one is killed.
    auto other = runTool(script(QStringLiteral("sleep 0.5; printf alive")));
    const auto result = awaitTask(runTool(std::move(cancelled)));
    EXPECT_EQ(exceptionOf(result).kind, QStringLiteral("cancelled"));
    const auto survivor = awaitTask(std::move(other));
    ASSERT_TRUE(survivor);
    EXPECT_EQ(*survivor, QByteArray("alive"));
}

TEST_F(ToolRunTest, ARunHandedAnAlreadyCancelledHandleDoesNotRun)
{
    // The handle is cancelled before the run sees it, so there is no later signal to wait for: the
    // run has to look at the handle's state.
    auto cancel = std::make_shared<ToolRunCancel>();
    cancel->cancel();
    ToolRun run = script(QStringLiteral("sleep 30"));
    run.cancel = cancel;
    EXPECT_EQ(exceptionOf(awaitTask(runTool(std::move(run)))).kind, QStringLiteral("cancelled"));
}
