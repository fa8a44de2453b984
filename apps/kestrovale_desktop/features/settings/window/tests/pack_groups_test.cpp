/*
 * Checks how the built-in speech recognisers are split into language groups, how a group is
 * headed, in which order its cards come and which card is the usual one. Apart from the header
 * cases, the tests read the real catalogue, so a pack added to it or a changed language list can
 * alter what they expect. Groups are found by their first language, which makes the order inside a
 * group matter too.
 */
#include "kestrovale/settings_window/pack_groups.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/speech/speech_model_catalog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

const l10n::AppLocalizations &english()
{
    // Built on the first call and then kept, so the returned reference stays valid for every later
    // test.
    static const std::unique_ptr<l10n::AppLocalizations> catalog
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

QStringList idsOf(const QList<SpeechModelSpec> &packs)
{
    QStringList ids;
    for (const SpeechModelSpec &pack : packs)
        ids.append(pack.id);
    return ids;
}

class PackGroupsTest : public TestFixture
{
protected:
    static QList<PackGroup> groups(bool lightHardware)
    {
        return buildPackGroups(SpeechModelCatalog::builtInRecognisers(), lightHardware);
    }

    // A missing group is recorded as a failure without stopping the test, which then goes on with
    // an empty group. The languages of each group must not be empty, because first() is read
    // without a check.
    static PackGroup groupOf(const QString &firstLanguage, bool lightHardware)
    {
        for (const PackGroup &group : groups(lightHardware)) {
            if (group.languages.first() == firstLanguage)
                return group;
        }
        ADD_FAILURE() << "no group of " << firstLanguage.toStdString();
        return {};
    }
};

TEST_F(PackGroupsTest, GroupsFollowInTheirOrderWithTurkishApart)
{
    const QList<PackGroup> shown = groups(false);
    QStringList firsts;
    for (const PackGroup &group : shown)
        firsts.append(group.languages.first());
    EXPECT_EQ(firsts, (QStringList{u"ru"_s, u"en"_s, u"ca"_s, u"ka"_s, u"eu"_s, u"kk"_s, u"tr"_s}));

    // Turkish is on the multilingual list as well, but has a group of its own at the end; taking
    // it out gives exactly what the second group, the one starting with "en", must hold.
    QStringList multilingual = DesktopPackPolicy::multilingualLanguages();
    multilingual.removeAll(u"tr"_s);
    EXPECT_EQ(shown[1].languages, multilingual);
    EXPECT_EQ(shown.last().languages, QStringList{u"tr"_s});
    EXPECT_EQ(shown[5].languages, (QStringList{u"kk"_s, u"ky"_s, u"uz"_s}));
}

TEST_F(PackGroupsTest, ThreeLanguagesAreNamedAndMoreAreCounted)
{
    struct Case {
        QStringList languages;
        QString title;
        std::optional<QString> names;
    };
    // Up to three languages make the title themselves and leave the names empty. With four, the
    // title becomes the count and the names move to the second field, where a code without a known
    // name, "xx", appears as "XX".
    const QList<Case> cases{
        {{u"kk"_s, u"ky"_s, u"uz"_s}, u"Қазақша · Кыргызча · Oʻzbekcha"_s, std::nullopt},
        {{u"en"_s, u"de"_s, u"fr"_s, u"xx"_s}, u"4 languages"_s, u"English · Deutsch · Français · XX"_s},
        {{u"ka"_s}, u"ქართული"_s, std::nullopt},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(packGroupHeader(english(), row.languages), (PackGroupHeader{row.title, row.names}))
            << row.languages.join(u',').toStdString();
    }
}

TEST_F(PackGroupsTest, PrecisePacksComeLastInTheirGroup)
{
    // Cards are compared as ordered lists, so the larger pack standing before the smaller one
    // would fail.
    EXPECT_EQ(idsOf(packGroupCards(groupOf(u"kk"_s, false))),
              (QStringList{u"gigaam-multilingual-ctc"_s, u"gigaam-multilingual-large-ctc"_s}));
    EXPECT_EQ(idsOf(packGroupCards(groupOf(u"en"_s, false))),
              (QStringList{u"nemotron-3.5-streaming"_s, u"nemotron-3.5-streaming-max"_s}));
    EXPECT_EQ(idsOf(packGroupCards(groupOf(u"ru"_s, false))),
              (QStringList{u"t-one-streaming"_s, u"gigaam-v3-ctc"_s}));
}

TEST_F(PackGroupsTest, TheUsualCardDependsOnTheProcessors)
{
    struct Case {
        int processors;
        const char16_t *group;
        std::optional<QString> usual;
    };
    // An empty value means that no card of the group is marked. Turkish has a usual card with 4
    // processors and none with 8, while the "kk" group keeps the same one on both.
    const QList<Case> cases{
        {4, u"tr", u"tr-zipformer-streaming"_s},
        {4, u"kk", u"gigaam-multilingual-large-ctc"_s},
        {4, u"ru", std::nullopt},
        {4, u"en", std::nullopt},
        {8, u"tr", std::nullopt},
        {8, u"kk", u"gigaam-multilingual-large-ctc"_s},
        {8, u"ru", std::nullopt},
        {8, u"ca", std::nullopt},
    };
    for (const Case &row : cases) {
        // The flag goes into the grouping as well as the choice, so both work from the same view
        // of the hardware.
        const bool light = SpeechModelCatalog::lightHardware(row.processors);
        const std::optional<SpeechModelSpec> usual = recommendedPack(
            groupOf(QString::fromUtf16(row.group), light), light);
        EXPECT_EQ(usual ? std::optional(usual->id) : std::nullopt, row.usual)
            << row.processors << " processors, " << QString::fromUtf16(row.group).toStdString();
    }
}

} // namespace
} // namespace kestrovale::testing
