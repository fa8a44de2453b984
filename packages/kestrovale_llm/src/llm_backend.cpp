/*
 * Turns an error into readable text: a failure brings its message, a cancellation only its name.
 */
#include "kestrovale/llm/llm_backend.h"

namespace kestrovale {

QString toString(const LlmError &error)
{
    if (const auto *failed = std::get_if<LlmFailed>(&error))
        return QStringLiteral("LlmFailed: ") + failed->message;
    return QStringLiteral("LlmCancelled");
}

} // namespace kestrovale
