/*
 * Runs the probe program on a model file in a child process and turns the way it ended into a
 * verdict.
 */
#include "kestrovale/desktop_ai/model_file_probe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <QCoroProcess>

#include <memory>

namespace kestrovale {

using namespace Qt::Literals::StringLiterals;

ModelFileProbe ModelFileProbe::besideTheProgram()
{
    return ModelFileProbe{.program = QCoreApplication::applicationDirPath() + u"/kestrovale_llm_probe"_s};
}

QCoro::Task<ModelProbeVerdict> probeModelFileInChildProcess(QString modelPath, ModelFileProbe probe)
{
    if (probe.program.isEmpty() || !QFileInfo(probe.program).isExecutable())
        co_return ModelProbeVerdict::probeMissing;
    const auto process = std::make_unique<QProcess>();
    process->setProgram(probe.program);
    process->setArguments({modelPath});
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    auto awaitable = qCoro(*process);
    // A program that cannot be started counts as missing, not as a fault of the file.
    if (!co_await awaitable.start(QIODevice::ReadOnly))
        co_return ModelProbeVerdict::probeMissing;
    if (!co_await awaitable.waitForFinished(probe.timeoutMs)) {
        process->kill();
        // Gives the killed child up to five seconds to end before its QProcess is destroyed.
        process->waitForFinished(5000);
        co_return ModelProbeVerdict::timedOut;
    }
    // Asked before the exit code, which means nothing after a crash.
    if (process->exitStatus() != QProcess::NormalExit)
        co_return ModelProbeVerdict::crashed;
    // The probe exits with 3 when the load fails, which reads as refused.
    co_return process->exitCode() == 0 ? ModelProbeVerdict::opened : ModelProbeVerdict::refused;
}

} // namespace kestrovale
