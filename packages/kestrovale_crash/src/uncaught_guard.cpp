#include "kestrovale/crash/uncaught_guard.h"

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

bool isOurPackage(const CrashFrame &frame)
{
    return frame.package.value_or(QString()).startsWith(u"kestrovale"_s)
        || frame.absolutePath.value_or(QString()).startsWith(u"package:kestrovale"_s);
}

} // namespace

QStringList uncaughtFingerprint(const CrashEvent &event)
{
    QString type;
    if (!event.exceptions.isEmpty())
        type = event.exceptions.first().type;
    else if (event.error)
        type = crashErrorTypeName(*event.error);
    if (type.isEmpty())
        type = u"unknown"_s;

    const QList<CrashFrame> frames = event.exceptions.isEmpty() ? QList<CrashFrame>()
                                                                : event.exceptions.first().frames;
    const CrashFrame *found = nullptr;
    for (auto it = frames.crbegin(); it != frames.crend() && !found; ++it) {
        if (isOurPackage(*it))
            found = &*it;
    }
    for (auto it = frames.crbegin(); it != frames.crend() && !found; ++it) {
        if (it->inApp)
            found = &*it;
    }
    if (!found)
        return {u"uncaught"_s, type};
    const QString where = found->module.value_or(
        found->package.value_or(found->fileName.value_or(QString())));
    return {u"uncaught"_s, type, where + u':' + found->function.value_or(QString())};
}

UncaughtGuard::UncaughtGuard(int cap, std::shared_ptr<CrashThrottle> throttle,
                             std::shared_ptr<const ExpectedConditions> conditions)
    : m_cap(cap), m_throttle(std::move(throttle)), m_conditions(std::move(conditions))
{
}

QCoro::Task<bool> UncaughtGuard::keep(CrashEvent event, bool reported)
{
    if (reported)
        co_return true;
    if (event.error && m_conditions->isExpectedCondition(*event.error))
        co_return false;
    // Claims still on their way count against the cap too.
    if (m_kept + m_claiming >= m_cap)
        co_return false;
    const QStringList fingerprint = uncaughtFingerprint(event);
    const QString key = CrashThrottle::keyOf(fingerprint);
    if (m_seen.contains(key))
        co_return false;
    m_seen.insert(key);
    ++m_claiming;
    auto claiming = m_throttle->claim(fingerprint);
    const bool claimed = co_await claiming;
    --m_claiming;
    if (claimed)
        ++m_kept;
    co_return claimed;
}

} // namespace kestrovale
