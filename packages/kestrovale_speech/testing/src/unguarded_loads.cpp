#include "kestrovale/speech/testing/unguarded_loads.h"

namespace kestrovale::testing {

RecognizerLoadGuard unguardedLoads()
{
    return [](const ToneLoad &) -> Result<QString, SpeechError> { return QStringLiteral("cpu"); };
}

} // namespace kestrovale::testing
