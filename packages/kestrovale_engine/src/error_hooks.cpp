#include "kestrovale/engine/error_hooks.h"
#include "kestrovale/engine/exception_type.h"

#include <QDebug>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace kestrovale {

ToolkitErrorHook::Handler ToolkitErrorHook::exchange(Handler handler)
{
    return std::exchange(m_handler, std::move(handler));
}

void ToolkitErrorHook::report(const ToolkitError &error) const
{
    if (m_handler) {
        m_handler(error);
        return;
    }
    qWarning().noquote() << u"[engine] uncaught error in "_s + error.context + u": "_s + error.description;
}

QString describeCurrentException()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return u"unknown exception"_s;
    }
}

QString currentExceptionType()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("unknown");
    int status = 0;
    char *demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type->name());
    std::free(demangled);
    return name;
}

namespace {
thread_local const ReportedExceptionType *innermostReported = nullptr;
} // namespace

ReportedExceptionType::ReportedExceptionType(QString type)
    : m_type(std::move(type)), m_outer(innermostReported)
{
    innermostReported = this;
}

ReportedExceptionType::~ReportedExceptionType()
{
    innermostReported = m_outer;
}

QString ReportedExceptionType::current()
{
    return innermostReported ? innermostReported->m_type : QStringLiteral("unknown");
}

} // namespace kestrovale
