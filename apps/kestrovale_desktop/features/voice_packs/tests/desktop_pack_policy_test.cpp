/*
 * Pins which packs the desktop policy gives for each language and in what order, by comparing ids
 * with fixed lists. A table covers language spellings and processor counts; separate tests cover
 * explicit hardware strength, a policy made of a light pack alone, and the list of multilingual
 * languages.
 */
#include "kestrovale/voice_packs/desktop_pack_policy.h"

#include "kestrovale/speech/speech_model_catalog.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

QStringList idsOf(const QList<SpeechModelSpec> &packs)
{
    QStringList ids;
    for (const SpeechModelSpec &pack : packs)
        ids.append(pack.id);
    return ids;
}

// One row: a language tag and a processor count, with the pack ids expected in policy order and
// the primary's id.
struct PolicyCase {
    const char *language;
    int processors;
    QStringList engines; ///< empty: no policy
    QString primary;
};

class DesktopPackPolicyTable : public ::testing::TestWithParam<PolicyCase>
{};

TEST_P(DesktopPackPolicyTable, GivesThePacksOfTheLanguageInOrder)
{
    const PolicyCase &row = GetParam();
    const auto policy = DesktopPackPolicy::forLanguage(QString::fromLatin1(row.language),
                                                       SpeechModelCatalog::lightHardware(row.processors));
    // An empty list means that no policy may exist, as for "ja" and the empty tag; the row ends
    // here because there is nothing to dereference.
    if (row.engines.isEmpty()) {
        EXPECT_FALSE(policy) << row.language;
        return;
    }
    ASSERT_TRUE(policy) << row.language;
    EXPECT_EQ(idsOf(policy->engines), row.engines) << row.language << " on " << row.processors;
    EXPECT_EQ(policy->primary.id, row.primary) << row.language << " on " << row.processors;
    // The primary has to be one of the listed engines, though not the first: "de" lists the max
    // pack first and has the second as its primary.
    EXPECT_TRUE(policy->engines.contains(policy->primary));
}

const QStringList russian{u"t-one-streaming"_s, u"gigaam-v3-ctc"_s};
const QStringList multilingual{u"nemotron-3.5-streaming-max"_s, u"nemotron-3.5-streaming"_s};
// The large pack comes first, but the rows using this list expect the smaller one as primary.
const QStringList central{u"gigaam-multilingual-large-ctc"_s, u"gigaam-multilingual-ctc"_s};
// The Turkish rows fix the hardware boundary: 1 and 4 processors give this order, 5 and 8 the
// strong one. The packs are the same; the light one moves from first to last, and the primary
// changes with it.
const QStringList turkishLight{u"tr-zipformer-streaming"_s, u"nemotron-3.5-streaming-max"_s,
                               u"nemotron-3.5-streaming"_s};
const QStringList turkishStrong{u"nemotron-3.5-streaming-max"_s, u"nemotron-3.5-streaming"_s,
                                u"tr-zipformer-streaming"_s};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Languages, DesktopPackPolicyTable, ::testing::Values(
    PolicyCase{"ru",    4, russian,      u"t-one-streaming"_s},
    PolicyCase{"ru-RU", 8, russian,      u"t-one-streaming"_s},
    PolicyCase{"ka",    8, {u"ka-fastconformer-streaming"_s}, u"ka-fastconformer-streaming"_s},
    PolicyCase{"eu",    4, {u"eu-conformer-ctc"_s},           u"eu-conformer-ctc"_s},
    PolicyCase{"ca-ES", 8, {u"ca-conformer-transducer"_s},    u"ca-conformer-transducer"_s},
    PolicyCase{"kk",    4, central,      u"gigaam-multilingual-ctc"_s},
    PolicyCase{"ky",    8, central,      u"gigaam-multilingual-ctc"_s},
    PolicyCase{"uz_UZ", 8, central,      u"gigaam-multilingual-ctc"_s},
    PolicyCase{"de",    4, multilingual, u"nemotron-3.5-streaming"_s},
    PolicyCase{"pt_BR", 8, multilingual, u"nemotron-3.5-streaming"_s},
    PolicyCase{"pt-BR", 4, multilingual, u"nemotron-3.5-streaming"_s},
    PolicyCase{"nb",    8, multilingual, u"nemotron-3.5-streaming"_s},
    PolicyCase{"nn-NO", 4, multilingual, u"nemotron-3.5-streaming"_s},
    PolicyCase{"tr",    4, turkishLight, u"tr-zipformer-streaming"_s},
    PolicyCase{"tr-TR", 1, turkishLight, u"tr-zipformer-streaming"_s},
    PolicyCase{"tr",    5, turkishStrong, u"nemotron-3.5-streaming"_s},
    PolicyCase{"tr",    8, turkishStrong, u"nemotron-3.5-streaming"_s},
    PolicyCase{"ja",    4, {},           {}},
    PolicyCase{"",      8, {},           {}}));
// clang-format on

TEST(DesktopPackPolicy, StrongHardwareGivesTheSecondFormWhateverTheComputer)
{
    // False stands for strong hardware and is passed directly, so the outcome does not depend on
    // the machine running the test.
    const auto strong = DesktopPackPolicy::forLanguage(u"tr"_s, false);
    ASSERT_TRUE(strong);
    EXPECT_EQ(idsOf(strong->engines), turkishStrong);
    // Whole policies are compared here, so the region in "pt_BR" and the code "nb" against "no"
    // must make no difference at all.
    EXPECT_EQ(DesktopPackPolicy::forLanguage(u"pt"_s), DesktopPackPolicy::forLanguage(u"pt_BR"_s));
    EXPECT_EQ(DesktopPackPolicy::forLanguage(u"nb"_s), DesktopPackPolicy::forLanguage(u"no"_s));
}

TEST(DesktopPackPolicy, ALightPackAloneMakesAOnePackPolicy)
{
    const auto light = SpeechModelCatalog::lightFor(u"tr"_s);
    ASSERT_TRUE(light);
    const auto policy = DesktopPackPolicy::lightOnly(light);
    ASSERT_TRUE(policy);
    EXPECT_EQ(idsOf(policy->engines), QStringList{u"tr-zipformer-streaming"_s});
    EXPECT_EQ(policy->primary, *light);
    // No light pack means no policy, so the result of lightFor can be passed on unchecked.
    EXPECT_FALSE(DesktopPackPolicy::lightOnly(std::nullopt));
}

TEST(DesktopPackPolicy, MultilingualLanguagesLeaveOutTheLanguagesWithRowsOfTheirOwn)
{
    QStringList languages = DesktopPackPolicy::multilingualLanguages();
    EXPECT_EQ(languages.size(), 22);
    for (const QString &own : {u"ru"_s, u"ka"_s, u"eu"_s, u"ca"_s, u"kk"_s, u"ky"_s, u"uz"_s})
        EXPECT_FALSE(languages.contains(own)) << own.toStdString();
    EXPECT_EQ(languages.first(), u"en"_s);
    // Emptying the returned list and asking again shows that a caller cannot alter what the next
    // caller gets.
    languages.clear();
    EXPECT_EQ(DesktopPackPolicy::multilingualLanguages().size(), 22);
}

} // namespace
