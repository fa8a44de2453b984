#include "kestrovale/clip_studio/tool_runner.h"

#include "kestrovale/core/one_shot.h"

#include <QCoro/QCoroProcess>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <sched.h>

namespace kestrovale {

namespace {

constexpr qsizetype stderrTailLength = 400;

VideoPipelineFailure failure(const char *kind, QString message)
{
    return VideoPipelineException{QString::fromLatin1(kind), std::move(message)};
}

// Runs in the child between fork and exec, so only system calls: keeps the
// core the child runs on and the next allowed ones, wrapping around, so
// children started side by side spread over the cores.
void keepAtMostCores(int cores)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (cores < 1 || sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return;
    const int current = sched_getcpu();
    const int first = current >= 0 && current < CPU_SETSIZE ? current : 0;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    int count = 0;
    for (int step = 0; step < CPU_SETSIZE && count < cores; ++step) {
        const int cpu = (first + step) % CPU_SETSIZE;
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &kept);
            ++count;
        }
    }
    if (count > 0)
        sched_setaffinity(0, sizeof(kept), &kept);
}

} // namespace

QCoro::Task<VideoPipelineResult<QByteArray>> runTool(ToolRun run)
{
    auto process = std::make_unique<QProcess>();
    QByteArray standardOutput;
    QByteArray standardError;
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(), [&] {
        const QByteArray chunk = process->readAllStandardOutput();
        if (run.onOutput)
            run.onOutput(chunk);
        else
            standardOutput.append(chunk);
    });
    QObject::connect(process.get(), &QProcess::readyReadStandardError, process.get(),
                     [&] { standardError.append(process->readAllStandardError()); });

    if (run.cancel && run.cancel->isCancelled())
        co_return failure("cancelled", QStringLiteral("the tool run was cancelled"));
    // ffmpeg reads commands from its standard input; it gets none.
    process->setStandardInputFile(QProcess::nullDevice());
    if (run.cores)
        process->setChildProcessModifier([cores = *run.cores] { keepAtMostCores(cores); });
    bool started = false;
    QObject::connect(process.get(), &QProcess::started, process.get(), [&started] { started = true; });
    process->start(run.program, run.arguments, QIODevice::ReadOnly);
    // Waits for the start or its failure: a program that cannot start sends
    // no "started", which a wait for that signal alone would wait for forever.
    // A slot of its own, without the signal's private tag, which an awaited
    // signal would hand on as a null reference; resumed from the event loop,
    // once "started" has followed the change to running.
    while (process->state() == QProcess::Starting) {
        const auto changed = QueuedOneShot<bool>::make(process.get());
        const QMetaObject::Connection hearing = QObject::connect(process.get(), &QProcess::stateChanged,
                                                                 process.get(),
                                                                 [changed] { changed->complete(true); });
        auto waiting = changed->wait();
        co_await waiting;
        QObject::disconnect(hearing);
    }
    if (!started)
        co_return failure("unsupported", QStringLiteral("ffmpeg is not available on this system"));
    // Kills this child by its own handle; cleared before the process goes.
    if (run.cancel)
        run.cancel->setStop([child = QPointer<QProcess>(process.get())] {
            if (child && child->state() != QProcess::NotRunning)
                child->kill();
        });
    const auto forgetting = qScopeGuard([&run] {
        if (run.cancel)
            run.cancel->clearStop();
    });

    bool pastDeadline = false;
    QTimer deadline;
    if (run.deadline) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, process.get(), [&] {
            pastDeadline = true;
            process->kill();
        });
        deadline.start(*run.deadline);
    }
    // -1: no time-out of its own (the default gives up after 30 s).
    auto finishing = qCoro(*process).waitForFinished(-1);
    co_await std::move(finishing);
    deadline.stop();
    const QByteArray rest = process->readAllStandardOutput();
    if (run.onOutput)
        run.onOutput(rest);
    else
        standardOutput.append(rest);
    standardError.append(process->readAllStandardError());

    if (run.cancel && run.cancel->isCancelled())
        co_return failure("cancelled", QStringLiteral("the tool run was cancelled"));
    if (pastDeadline)
        co_return failure("deadline", QStringLiteral("the tool ran past its deadline"));
    QString tail = QString::fromUtf8(standardError).trimmed();
    if (tail.size() > stderrTailLength)
        tail = tail.right(stderrTailLength);
    if (process->exitStatus() == QProcess::CrashExit)
        co_return failure("export", QStringLiteral("ffmpeg crashed: ") + tail);
    if (process->exitCode() != 0)
        co_return failure("export",
                          QStringLiteral("ffmpeg exit ") + QString::number(process->exitCode())
                              + QStringLiteral(": ") + tail);
    co_return standardOutput;
}

} // namespace kestrovale
