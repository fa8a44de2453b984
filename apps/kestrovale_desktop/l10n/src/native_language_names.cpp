/*
 * Maps a language code to the name that language gives itself, by a linear scan of a table fixed
 * at compile time.
 */
#include "kestrovale/l10n/native_language_names.h"

#include <array>
#include <utility>

namespace kestrovale {

namespace {

// Both pointers go to zero-terminated literals, which is how the lookup finds their ends. The
// array's size is written out, so a new row must raise it; a size too high would leave rows of
// null pointers.
struct NativeName {
    const char16_t *code;
    const char16_t *name;
};

// clang-format off
constexpr std::array<NativeName, 29> nativeNames{{
    {u"ru", u"Русский"},    {u"en", u"English"},      {u"de", u"Deutsch"},
    {u"es", u"Español"},    {u"fr", u"Français"},     {u"it", u"Italiano"},
    {u"pt", u"Português"},  {u"nl", u"Nederlands"},   {u"pl", u"Polski"},
    {u"uk", u"Українська"}, {u"tr", u"Türkçe"},       {u"sv", u"Svenska"},
    {u"da", u"Dansk"},      {u"fi", u"Suomi"},        {u"cs", u"Čeština"},
    {u"sk", u"Slovenčina"}, {u"hr", u"Hrvatski"},     {u"no", u"Norsk bokmål"},
    {u"ro", u"Română"},     {u"hu", u"Magyar"},       {u"el", u"Ελληνικά"},
    {u"hi", u"हिन्दी"},       {u"vi", u"Tiếng Việt"},   {u"eu", u"Euskara"},
    {u"ca", u"Català"},     {u"ka", u"ქართული"},      {u"kk", u"Қазақша"},
    {u"ky", u"Кыргызча"},   {u"uz", u"Oʻzbekcha"},
}};
// clang-format on

} // namespace

std::optional<QString> nativeLanguageName(QStringView code)
{
    // The whole code has to match: "EN" finds "English", but "pt-BR" finds nothing.
    for (const NativeName &row : nativeNames) {
        if (code.compare(QStringView(row.code), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(row.name);
    }
    return std::nullopt;
}

} // namespace kestrovale
