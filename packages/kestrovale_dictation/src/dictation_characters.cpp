/*
 * Tests whether text holds nothing but dictation white space and trims such white space from its
 * end, both by scanning code points.
 */
#include "kestrovale/dictation/dictation_characters.h"

#include "code_points.h"

namespace kestrovale {

using namespace dictation_detail;

bool isDictationBlank(QStringView text)
{
    return skipForward(text, 0, isDictationSpace) == text.size();
}

QStringView dictation_detail::trimDictationEnd(QStringView text)
{
    return text.first(skipBackward(text, text.size(), isDictationSpace));
}

} // namespace kestrovale
