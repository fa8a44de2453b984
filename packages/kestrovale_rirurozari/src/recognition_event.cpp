/*
 * Splits recognised text into words and copies each one out, so the result does not depend on the
 * viewed text.
 */
#include "kestrovale/rirurozari/recognition_event.h"

#include "kestrovale/core/white_space.h"

namespace kestrovale {

TranscriptionResult TranscriptionResult::fromText(QStringView text, bool isFinal)
{
    TranscriptionResult result;
    result.isFinal = isFinal;
    forEachEcmaWord(text, [&](TextSpan span) {
        result.words.append(text.sliced(span.start, span.length()).toString());
    });
    return result;
}

} // namespace kestrovale
