#pragma once

#include <QString>

namespace kestrovale {

/// The demangled type of the exception being handled ("std::runtime_error";
/// "unknown" outside a handler). Unlike its message, which may quote the
/// user's text, a type name is safe to send in a crash report.
QString currentExceptionType();

/// Names the exception whose `ToolkitError` is being reported, for the
/// handlers that run inside `ToolkitErrorHook::report` on this thread:
///
///     const ReportedExceptionType naming(currentExceptionType());
///     hook.report(error);   // a handler reads ReportedExceptionType::current()
class ReportedExceptionType
{
public:
    explicit ReportedExceptionType(QString type);
    ~ReportedExceptionType();
    ReportedExceptionType(const ReportedExceptionType &) = delete;
    ReportedExceptionType &operator=(const ReportedExceptionType &) = delete;

    /// The type named by the innermost living note of this thread; "unknown"
    /// without one.
    static QString current();

private:
    QString m_type;
    const ReportedExceptionType *m_outer;
};

} // namespace kestrovale
