#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kestrovale::testing {

/// How a run of the native crash helper ended.
struct NativeCrashRun {
    bool crashed = false;
    int signal = 0;
    qint64 pid = 0;
    QByteArray output;
};

inline QString nativeHelperPath()
{
    return QStringLiteral(KESTROVALE_NATIVE_CRASHER);
}

/// Starts the helper over `folder` and waits, within 60 s, for it to die
/// the way `how` says.
inline NativeCrashRun crashNativeHelper(const QString &folder, const QString &how)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(nativeHelperPath(), {folder, how});
    NativeCrashRun run;
    if (!helper.waitForStarted(60'000))
        return run;
    run.pid = helper.processId();
    if (!helper.waitForFinished(60'000)) {
        helper.kill();
        helper.waitForFinished(5'000);
        return run;
    }
    run.output = helper.readAll();
    run.crashed = helper.exitStatus() == QProcess::CrashExit;
    run.signal = helper.exitCode();
    return run;
}

/// The function eu-addr2line finds at an offset of a module; empty when it
/// finds none or is not installed.
inline QString functionAt(const QString &module, quint64 offset)
{
    const QString tool = QStringLiteral(KESTROVALE_EU_ADDR2LINE);
    if (tool.isEmpty() || tool.endsWith(QStringLiteral("NOTFOUND")))
        return {};
    QProcess addr2line;
    addr2line.start(tool,
                    {QStringLiteral("-f"), QStringLiteral("-e"), module,
                     QStringLiteral("0x") + QString::number(offset, 16)});
    if (!addr2line.waitForFinished(60'000))
        return {};
    return QString::fromUtf8(addr2line.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

} // namespace kestrovale::testing
