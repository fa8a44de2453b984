#include "kestrovale/desktop_dictation/dictation_languages.h"

#include "kestrovale/l10n/native_language_names.h"

#include <array>

namespace kestrovale {

namespace {

// The names come from the app's one table of native names; only the order
// is dictation's own.
constexpr std::array<const char16_t *, 29> dictationOrder{
    u"ru", u"en", u"de", u"es", u"fr", u"it", u"pt", u"nl", u"pl", u"uk", u"tr", u"sv", u"da", u"fi", u"cs",
    u"sk", u"hr", u"no", u"ro", u"hu", u"el", u"hi", u"vi", u"eu", u"ca", u"ka", u"kk", u"ky", u"uz",
};

QList<DictationLanguage> namedInOrder()
{
    QList<DictationLanguage> languages;
    languages.reserve(qsizetype(dictationOrder.size()));
    for (const char16_t *code : dictationOrder) {
        const QString text = QString::fromUtf16(code);
        languages.append({text, nativeLanguageName(text).value_or(text)});
    }
    return languages;
}

} // namespace

const QList<DictationLanguage> &nativeLanguageNames()
{
    static const QList<DictationLanguage> languages = namedInOrder();
    return languages;
}

} // namespace kestrovale
