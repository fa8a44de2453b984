/*
 * Builds limit failures and gives failures a text form, testing the special cases before falling
 * back to the kind's name.
 */
#include "kestrovale/ai/ai_failure.h"

namespace kestrovale {

AiFailure AiFailure::limitUntil(std::optional<DateTime> resetsAt)
{
    AiFailure failure(AiFailureKind::limit);
    // The reset time is kept in UTC whatever zone it came in; without one the field stays as
    // constructed.
    if (resetsAt)
        failure.m_resetsAt = resetsAt->toUtc();
    return failure;
}

QString toString(const AiFailure &failure)
{
    if (const AiTooLong *tooLong = failure.tooLong())
        return u"AiTooLong(" + enumName(tooLong->part) + u", " + QString::number(tooLong->limit) + u')';
    if (failure.unwritten())
        return QStringLiteral("AiUnwritten");
    if (failure.cancelled())
        return QStringLiteral("AiCancelled");
    return u"AiFailure(" + enumName(failure.kind()) + u')';
}

} // namespace kestrovale
