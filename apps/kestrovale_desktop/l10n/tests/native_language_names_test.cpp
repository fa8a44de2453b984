// The language names in the languages themselves, which the language lists
// of the reading voice, the interface picker, the packs and dictation show.

#include "kestrovale/l10n/native_language_names.h"

#include <gtest/gtest.h>

#include <utility>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The lookup returns an optional, so a missing entry fails its row just as a wrong name does. The
// code is streamed to identify the row.
TEST(NativeLanguageNames, NamesEveryReadingLanguageInItself)
{
    // clang-format off
    const std::pair<const char16_t *, const char16_t *> rows[] = {
        {u"ru", u"Русский"}, {u"en", u"English"}, {u"de", u"Deutsch"}, {u"es", u"Español"},
        {u"fr", u"Français"}, {u"it", u"Italiano"}, {u"pt", u"Português"}, {u"nl", u"Nederlands"},
        {u"pl", u"Polski"}, {u"uk", u"Українська"}, {u"tr", u"Türkçe"}, {u"sv", u"Svenska"},
        {u"da", u"Dansk"}, {u"fi", u"Suomi"}, {u"cs", u"Čeština"}, {u"sk", u"Slovenčina"},
        {u"hr", u"Hrvatski"}, {u"no", u"Norsk bokmål"}, {u"ro", u"Română"}, {u"hu", u"Magyar"},
        {u"el", u"Ελληνικά"}, {u"hi", u"हिन्दी"}, {u"vi", u"Tiếng Việt"}, {u"eu", u"Euskara"},
        {u"ca", u"Català"}, {u"ka", u"ქართული"}, {u"kk", u"Қазақша"}, {u"ky", u"Кыргызча"},
        {u"uz", u"Oʻzbekcha"},
    };
    // clang-format on
    for (const auto &[code, name] : rows)
        EXPECT_EQ(nativeLanguageName(QStringView(code)), QString::fromUtf16(name))
            << QString::fromUtf16(code).toStdString();
    // Letter case in the code does not matter.
    EXPECT_EQ(nativeLanguageName(u"EN"), u"English"_s);
    // An unlisted language gives no value, rather than its code or an English name, so callers
    // need their own fallback.
    EXPECT_EQ(nativeLanguageName(u"ja"), std::nullopt);
    // nb is not folded into no, although the name listed for no is "Norsk bokmål"; reducing the
    // code is left to the caller.
    EXPECT_EQ(nativeLanguageName(u"nb"), std::nullopt) << "callers pass the base language";
}

} // namespace
