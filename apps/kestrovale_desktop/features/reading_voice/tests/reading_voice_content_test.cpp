// What the reading voice sheet shows, without its widgets: the language's
// name, the order of the packs and each pack's row from the manager's state.

#include "kestrovale/reading_voice/reading_voice_content.h"

#include "reading_voice_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the packs, which is what the tests below compare.
QStringList idsOf(const QList<SpeechModelSpec> &packs)
{
    QStringList ids;
    for (const SpeechModelSpec &pack : packs)
        ids.append(pack.id);
    return ids;
}

TEST(ReadingVoiceLanguageName, IsTheLanguagesOwnNameOrItsBaseCodeInCapitals)
{
    // The rows cover both separators, as in pt-BR and nb_NO, and two codes that share one name, nb
    // and nn. sr and ja have no name to show and fall back to capitals.
    const std::pair<QString, QString> rows[] = {
        {u"de"_s, u"Deutsch"_s},      {u"pt-BR"_s, u"Português"_s}, {u"nb_NO"_s, u"Norsk bokmål"_s},
        {u"nn"_s, u"Norsk bokmål"_s}, {u"uk"_s, u"Українська"_s},   {u"sr"_s, u"SR"_s},
        {u"sr_Latn"_s, u"SR"_s},      {u"ja"_s, u"JA"_s},
    };
    for (const auto &[language, name] : rows)
        EXPECT_EQ(readingVoiceLanguageName(language), name) << language.toStdString();
}

TEST(ReadingVoicePacks, TheLargePacksComeAfterAllOthersInThePolicysOrder)
{
    // For kk the partition has to swap the policy's two packs. ja has no packs at all and must
    // give an empty list.
    const std::pair<QString, QStringList> rows[] = {
        // The policy offers the large multilingual pack first.
        {u"kk"_s, {u"gigaam-multilingual-ctc"_s, u"gigaam-multilingual-large-ctc"_s}},
        {u"ru_RU"_s, {u"t-one-streaming"_s, u"gigaam-v3-ctc"_s}},
        {u"ka"_s, {u"ka-fastconformer-streaming"_s}},
        {u"ja"_s, {}},
    };
    for (const auto &[language, ids] : rows)
        EXPECT_EQ(idsOf(readingVoicePacks(language)), ids) << language.toStdString();

    // However light the computer, "max" is offered last.
    const QStringList english = idsOf(readingVoicePacks(u"en"_s));
    // An assertion and not an expectation, because last() must not be called on an empty list.
    ASSERT_FALSE(english.isEmpty());
    EXPECT_EQ(english.last(), u"nemotron-3.5-streaming-max"_s);
    EXPECT_TRUE(english.contains(u"nemotron-3.5-streaming"_s));
}

// Calls engineRowContentOf directly, with no engines, so these tests say nothing about which row
// is selected.
class EngineRowContentTest : public ReadingVoiceFixture
{
protected:
    const l10n::AppLocalizations &texts() const { return l10n::l10n(root.get()); }
    // models() makes the manager on first use, so a case that only fills the store gets its
    // manager here, after the store is ready.
    EngineRowContent rowOf(const QString &id, bool withManager = true)
    {
        return engineRowContentOf(texts(), pack(id), u"en"_s, nullptr, withManager ? &models() : nullptr,
                                  true);
    }
};

TEST_F(EngineRowContentTest, EachStateOfThePackHasItsStatusAndBar)
{
    const QString id = u"nemotron-3.5-streaming"_s;
    // Taken from the spec, while the row gets its size from the manager: the last case expects
    // both to give the same text.
    const QString size = texts().modelSizeMb(pack(id).displaySizeMb());
    struct Case {
        const char *name;
        // Brings the pack into the state under test. It runs after forgetPacks has dropped the
        // manager, so packs put in the store here are there before a new manager is made.
        std::function<void()> given;
        EngineRowStatus status;
        // Empty where the row has no bar. That differs from 0.0, which belongs to a download that
        // has begun but measured nothing yet.
        std::optional<double> progress;
    };
    const std::vector<Case> cases = {
        {"bundled",
         [&] {
             store->packs[id] = {.installed = true, .version = pack(id).latestVersion(), .bundled = true};
         },
         {EngineRowStatusKind::bundled, u"Included with the app"_s},
         std::nullopt},
        {"installed",
         [&] { install(id); },
         {EngineRowStatusKind::installed, u"Ready offline"_s},
         std::nullopt},
        {"upgrading",
         [&] {
             // The pack is installed but outdated, so the progress that follows belongs to an
             // upgrade and not to a first download.
             store->packs[id] = {.installed = true, .version = pack(id).latestVersion(), .outdated = true};
             upgrade(id);
             store->last()->progress(0.374);
         },
         {EngineRowStatusKind::upgrading, u"37%"_s},
         0.374},
        {"downloading",
         [&] {
             download(id);
             // 0.426 has to round up to 43%, where cutting off the decimals would give 42%; the
             // 0.374 above has to round down to 37%.
             store->last()->progress(0.426);
         },
         {EngineRowStatusKind::downloading, u"43%"_s},
         0.426},
        {"downloading, nothing measured yet",
         [&] { download(id); },
         {EngineRowStatusKind::downloading, u"0%"_s},
         0.0},
        {"failed",
         [&] {
             download(id);
             store->finish(store->last(), StoreFailure::downloadFailed(u"reset"_s, true));
             // The events are drained so that the failure has reached the manager's state before
             // the row is read.
             drainEvents();
         },
         {EngineRowStatusKind::failed,
          u"The pack could not be downloaded. Check the connection and try again."_s},
         std::nullopt},
        {"not installed", [] {}, {EngineRowStatusKind::notInstalled, size}, std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // All cases use the same pack id and fixture, so the transfers and states of the case
        // before must go first.
        forgetPacks();
        row.given();
        const EngineRowContent shown = rowOf(id);
        EXPECT_EQ(shown.status, row.status);
        // Compared with the exact fraction, so a row that passed on the rounded percentage would
        // fail here.
        EXPECT_EQ(shown.progress, row.progress);
        EXPECT_TRUE(shown.tappable);
    }
}

TEST_F(EngineRowContentTest, WithoutAManagerEveryPackShowsItsSizeInDecimalMegabytes)
{
    for (const QString &id : {u"nemotron-3.5-streaming"_s, u"gigaam-v3-ctc"_s, u"t-one-streaming"_s}) {
        install(id); // not seen: there is no manager to ask
        const SpeechModelSpec spec = pack(id);
        // Worked out from the byte count, apart from the code under test. A megabyte is 1,000,000
        // bytes here: 250,000,000 bytes would show as 250, where dividing by 1,048,576 would give
        // 238.
        const qint64 megabytes = std::llround(double(spec.totalByteCount()) / 1'000'000);
        const EngineRowContent shown = rowOf(id, false);
        EXPECT_EQ(shown.status,
                  (EngineRowStatus{EngineRowStatusKind::notInstalled, texts().modelSizeMb(megabytes)}))
            << id.toStdString();
        // Without a manager no transfer can be known, so there must be no bar, not one at zero.
        EXPECT_EQ(shown.progress, std::nullopt);
    }
}

} // namespace
