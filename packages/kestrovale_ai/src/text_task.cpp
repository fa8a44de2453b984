#include "kestrovale/ai/text_task.h"

#include "kestrovale/core/word_characters.h"
#include "kestrovale/domain/language_detection.h"

#include <QChar>

namespace kestrovale {
namespace {

// The detector's verdict on a long text rests on its opening anyway; the
// cut keeps the guess cheap for a draft of any length.
constexpr qsizetype kLanguageWindow = 2000;

bool holdsLetter(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CodePointAt at = codePointAt(text, i);
        if (QChar::isLetter(at.codePoint))
            return true;
        i += at.length;
    }
    return false;
}

} // namespace

QString languageOf(const QString &text, const QString &fallback)
{
    const QString opening = text.left(kLanguageWindow);
    if (!holdsLetter(opening))
        return fallback;
    return detectLanguageCode(opening, fallback);
}

} // namespace kestrovale
