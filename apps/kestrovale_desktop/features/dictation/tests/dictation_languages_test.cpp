/*
 * Pins the order of the dictation languages and samples their native names.
 */
#include "kestrovale/desktop_dictation/dictation_languages.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(DictationLanguages, TheLanguagesComeInTheirListOrderNamedInThemselves)
{
    QStringList codes;
    for (const DictationLanguage &language : nativeLanguageNames())
        codes.append(language.code);
    // The whole list is compared, so adding, dropping or moving a language means changing this
    // test too.
    EXPECT_EQ(codes, (QStringList{u"ru"_s, u"en"_s, u"de"_s, u"es"_s, u"fr"_s, u"it"_s, u"pt"_s, u"nl"_s,
                                  u"pl"_s, u"uk"_s, u"tr"_s, u"sv"_s, u"da"_s, u"fi"_s, u"cs"_s, u"sk"_s,
                                  u"hr"_s, u"no"_s, u"ro"_s, u"hu"_s, u"el"_s, u"hi"_s, u"vi"_s, u"eu"_s,
                                  u"ca"_s, u"ka"_s, u"kk"_s, u"ky"_s, u"uz"_s}));

    // The indexes follow the list above: 14 is "cs", 17 is "no" and 28 is "uz", the last.
    const struct {
        qsizetype index;
        const char16_t *name;
    } rows[] = {
        {0, u"Русский"},       {1, u"English"}, {14, u"Čeština"},
        {17, u"Norsk bokmål"}, {21, u"हिन्दी"},  {28, u"Oʻzbekcha"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(nativeLanguageNames().at(row.index).name, QString::fromUtf16(row.name)) << row.index;
    // A code missing from the shared name table falls back to the code itself as its name, so an
    // equal pair reveals the gap.
    for (const DictationLanguage &language : nativeLanguageNames())
        EXPECT_NE(language.name, language.code) << "every language has its own name";
}

} // namespace
