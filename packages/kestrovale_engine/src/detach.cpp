#include "kestrovale/engine/detach.h"

#include <QDebug>

#include <stdexcept>

namespace kestrovale::detail {

void logDetachedFailure(const QString &what, std::exception_ptr failure)
{
    QString reason = QStringLiteral("unknown exception");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    qWarning().noquote() << QStringLiteral("[engine] detached task failed: ")
            + (what.isEmpty() ? reason : what + QStringLiteral(": ") + reason);
}

} // namespace kestrovale::detail
