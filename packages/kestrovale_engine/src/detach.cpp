#include "kestrovale/engine/detach.h"

#include "kestrovale/engine/error_hooks.h"
#include "kestrovale/engine/exception_type.h"

#include <QDebug>

#include <stdexcept>

namespace kestrovale {

namespace {
ToolkitErrorHook *detachedFailureHook = nullptr;
} // namespace

void routeDetachedFailures(ToolkitErrorHook *hook)
{
    detachedFailureHook = hook;
}

namespace detail {

void logDetachedFailure(const QString &what, std::exception_ptr failure)
{
    QString reason = QStringLiteral("unknown exception");
    QString type;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        reason = QString::fromLocal8Bit(error.what());
        type = currentExceptionType();
    } catch (...) {
        type = currentExceptionType();
    }
    qWarning().noquote() << QStringLiteral("[engine] detached task failed: ")
            + (what.isEmpty() ? reason : what + QStringLiteral(": ") + reason);
    const ReportedExceptionType naming(type);
    if (detachedFailureHook)
        detachedFailureHook->report({.description = reason,
                                     .context = what.isEmpty() ? QStringLiteral("a detached task") : what});
}

} // namespace detail
} // namespace kestrovale
