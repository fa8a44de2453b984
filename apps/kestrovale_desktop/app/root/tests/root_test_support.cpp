#include "root_test_engine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace kestrovale::testing {

namespace {
QStringList keptWarnings;
QtMessageHandler previousHandler = nullptr;
} // namespace

WarningLog::WarningLog()
{
    keptWarnings.clear();
    previousHandler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &,
                                                const QString &text) {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            keptWarnings.append(text);
    });
}

WarningLog::~WarningLog()
{
    qInstallMessageHandler(previousHandler);
}

QStringList WarningLog::lines() const
{
    return keptWarnings;
}

bool WarningLog::contains(const QString &part) const
{
    for (const QString &line : keptWarnings) {
        if (line.contains(part))
            return true;
    }
    return false;
}

bool spinWhileWaiting(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() >= limit.count())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace kestrovale::testing
