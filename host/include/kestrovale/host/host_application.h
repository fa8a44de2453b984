#pragma once

#include "kestrovale/engine/error_hooks.h"

#include <QApplication>

namespace kestrovale::host {

/// The program's application object: an exception that escapes an event
/// handler is caught where the event is dispatched and reported to the
/// toolkit error slot, instead of unwinding through Qt's event loop
/// (which Qt does not survive). The event counts as not handled.
class HostApplication final : public QApplication
{
    Q_OBJECT

public:
    HostApplication(int &argc, char **argv);
    ~HostApplication() override;

    /// The slot the main engine installs its handler in; its first handler
    /// writes a "[host] " line on the standard error.
    ToolkitErrorHook &errorHook() { return m_errorHook; }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    ToolkitErrorHook m_errorHook;
};

} // namespace kestrovale::host
