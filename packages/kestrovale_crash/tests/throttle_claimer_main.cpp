// The second running copy of the throttle tests: claims fingerprints over
// the throttle file of a folder, in a loop beside the test process.
//
//   throttle_claimer <folder> claim <keys> <rounds>  prints "granted <key>" per granted claim
//   throttle_claimer <folder> hold                    takes the lock, prints "held", waits to be killed
#include "kestrovale/core/file_system.h"
#include "kestrovale/crash/crash_throttle.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <cstdio>

using namespace kestrovale;
using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    const QString folder = arguments.at(1);
    if (arguments.at(2) == u"hold"_s) {
        if (!FileSystem::system()->writeNew(folder + u"/crash_throttle.json.lock"_s, {}))
            return 3;
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
    if (arguments.size() < 5 || arguments.at(2) != u"claim"_s)
        return 2;
    const int keys = arguments.at(3).toInt();
    const int rounds = arguments.at(4).toInt();
    const auto throttle = CrashThrottle::overFolder(folder);
    for (int round = 0; round < rounds; ++round) {
        for (int key = 0; key < keys; ++key) {
            const QStringList fingerprint{u"uncaught"_s, u"k"_s + QString::number(key)};
            if (QCoro::waitFor(throttle->claim(fingerprint)))
                std::printf("granted %s\n", qPrintable(CrashThrottle::keyOf(fingerprint)));
        }
    }
    std::fflush(stdout);
    return 0;
}
