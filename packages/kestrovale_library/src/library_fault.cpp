/*
 * Words a fault as one log line and writes it as a warning.
 */
#include "kestrovale/library_stores/library_fault.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString LibraryFault::logLine() const
{
    return u"[library] "_s + what + u" not saved: "_s + message;
}

void logLibraryFault(const LibraryFault &fault)
{
    // Without `noquote` the text would appear in quotation marks, with its own escaped.
    qWarning().noquote() << fault.logLine();
}

} // namespace kestrovale
