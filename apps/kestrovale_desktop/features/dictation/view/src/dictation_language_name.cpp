/*
 * Turns a language code into its native name by an exact-match scan in which the first hit wins.
 */
#include "dictation_language_name.h"

#include "kestrovale/desktop_dictation/dictation_languages.h"

namespace kestrovale {

QString dictationLanguageName(const QString &code)
{
    for (const DictationLanguage &language : nativeLanguageNames())
        if (language.code == code)
            return language.name;
    return code;
}

} // namespace kestrovale
