#include "local_script_ids.h"

#include <atomic>

namespace kestrovale {
namespace {

std::atomic<qint64> lastClaimed{0};

// The clock's value when it moved on, else one more than the last claim.
qint64 claim(qint64 atLeast)
{
    qint64 last = lastClaimed.load();
    for (;;) {
        const qint64 next = atLeast > last ? atLeast : last + 1;
        if (lastClaimed.compare_exchange_weak(last, next))
            return next;
    }
}

QString idOf(qint64 microseconds)
{
    return u's' + QString::number(microseconds, 36);
}

} // namespace

QString newLocalScriptId(qint64 clockMicroseconds)
{
    return idOf(claim(clockMicroseconds));
}

QString localScriptIdAfter(const QString &taken)
{
    bool ok = false;
    const qint64 microseconds = taken.mid(1).toLongLong(&ok, 36);
    return idOf(claim(ok ? microseconds + 1 : 0));
}

} // namespace kestrovale
