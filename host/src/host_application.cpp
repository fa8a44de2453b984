#include "kestrovale/host/host_application.h"

#include "kestrovale/engine/exception_type.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

HostApplication::HostApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    m_errorHook.exchange([](const ToolkitError &error) {
        std::fprintf(stderr, "[host] uncaught error in %s: %s\n", qPrintable(error.context),
                     qPrintable(error.description));
    });
}

HostApplication::~HostApplication() = default;

bool HostApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const ReportedExceptionType naming(currentExceptionType());
        m_errorHook.report({.description = describeCurrentException(), .context = u"event dispatch"_s});
        return false;
    }
}

} // namespace kestrovale::host
