#pragma once

#include "kestrovale/editor/tool_run_cancel.h"
#include "kestrovale/editor/video_pipeline_exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// One run of a tool program.
struct ToolRun {
    /// A path or a bare name looked up on PATH.
    QString program;
    /// Each element reaches the tool as exactly one argument; no shell.
    QStringList arguments;
    /// Kills the child when it runs longer; none waits as long as it takes.
    std::optional<std::chrono::milliseconds> deadline;
    std::shared_ptr<ToolRunCancel> cancel;
    /// When set, standard output goes here as it comes and is not kept.
    std::function<void(QByteArrayView)> onOutput;
    /// When set, the child may run on at most this many processor cores,
    /// starting from the one it starts on. ffmpeg's decoders start a thread
    /// for every core they may use, which for one small frame costs more
    /// than decoding it.
    std::optional<int> cores;
};

/// Runs the program as a child with the app's environment and working
/// folder, awaited without blocking the event loop, and gives its standard
/// output (empty when `onOutput` took it). Fails with "unsupported", "ffmpeg
/// is not available on this system" when it cannot start; "export", "ffmpeg
/// exit <code>: <the last 400 UTF-16 units of trimmed stderr>" on a non-zero
/// exit ("ffmpeg crashed: ..." on a crash); "cancelled" or "deadline" when
/// killed for those.
QCoro::Task<VideoPipelineResult<QByteArray>> runTool(ToolRun run);

/// What a pipeline runs its tools with: `runTool`, or a recorder in tests.
using ToolRunner = std::function<QCoro::Task<VideoPipelineResult<QByteArray>>(ToolRun)>;

} // namespace kestrovale
