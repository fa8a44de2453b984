/*
 * Puts an engine fault into one line, such as "Recogniser crash (signal, 11) — engine x, language
 * y, 12s into the run"; a code without a cause is left out.
 */
#include "kestrovale/crash/desktop_fault_error.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

QString DesktopFaultError::text() const
{
    const EngineFaultObservation &fault = observation;
    QString text = u"Recogniser "_s + tokenOf(fault.kind);
    if (fault.cause) {
        text += u" ("_s + *fault.cause;
        if (fault.code)
            text += u", "_s + *fault.code;
        text += u')';
    }
    text += u" — engine "_s + fault.engine + u", language "_s + fault.language + u", "_s
        + QString::number(fault.engineSeconds) + u"s into the run"_s;
    return text;
}

} // namespace kestrovale
