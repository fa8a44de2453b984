/*
 * Checks the English texts of the editor, library and device screens by calling the catalog's
 * methods and comparing what they return. The tests share one catalog, loaded on first use. Short
 * messages are compared whole, the download size is checked for its number format, and the long
 * explanations are checked only at their start, their end and for a minimum length. Each test is a
 * table of cases, so a new message is one more row.
 */
#include "kestrovale/l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

namespace {

const AppLocalizations &english()
{
    // The static holds the catalog until the process ends, so the reference returned below stays
    // valid in all the tests. The lookup runs once, on the first call.
    static const auto catalog = std::move(lookupAppLocalizations(DeskLocale::parse(u"en"))).value();
    return *catalog;
}

} // namespace

// The rows for 0 show both ways a count finds its form. English has no rule for 0, so
// castingToScreens(0) takes `other` and reads "0 devices". editorUpdatedOnScreens has a `zero`
// form, which selectPlural() prefers, and so it names no number.
TEST(CatalogEditorLibraryDevices, EnglishTextsAndInsertedValues)
{
    const AppLocalizations &en = english();
    struct Case {
        QString actual;
        QString expected;
    };
    // The array is filled before the loop starts, so all the messages are built before the first
    // one is compared.
    const Case cases[] = {
        // Plurals: English gives `one` and `other`, the editor's screens count also gives `zero`.
        {en.castingToScreens(0), u"Showing on 0 devices"_s},
        {en.castingToScreens(1), u"Showing on 1 device"_s},
        {en.castingToScreens(2), u"Showing on 2 devices"_s},
        {en.editorUpdatedOnScreens(0), u"Updated on screens"_s},
        {en.editorUpdatedOnScreens(1), u"Updated on 1 screen"_s},
        {en.editorUpdatedOnScreens(2), u"Updated on 2 screens"_s},
        // Counts without plural forms, as plain digits.
        {en.sourceScriptsCount(12000), u"12000 texts"_s},
        {en.sourceScriptsCount(1), u"1 texts"_s},
        {en.editorWordsCount(1), u"1 words"_s},
        {en.projectClipCount(1), u"1 clips"_s},
        {en.aiErrorTooLong(12000), u"Too long for the AI: 12000 characters at most."_s},
        {en.deviceLinkCapReached(6), u"You can link up to 6 devices. Remove one to add another."_s},
        {en.handoffSelectedCount(0), u"0 selected"_s},
        {en.versionTranslating(0, 0), u"Translating 0 of 0\u2026"_s},
        {en.versionAlignNote(12), u"The blocks do not line up one to one \u2014 check from \u00A712"_s},
        {en.stationBackTo(3), u"Back to \u00A73"_s},
        {en.mediaPlayLoading(42), u"Loading\u2026 42%"_s},
        {en.cardWordsDuration(250, u"2 min"_s), u"250 words \u00B7 2 min"_s},
        {en.editorCombineBody(3, u"1:20"_s),
         u"3 clips (1:20) will be glued together in order, each using its own trim."_s},
        {en.transferSentTo(u"Evening news"_s, u"Studio iPad"_s),
         u"Sent \u201CEvening news\u201D to Studio iPad"_s},
        {en.noResults(u"storm"_s), u"Nothing found for \u201Cstorm\u201D"_s},
        // An empty text leaves the fixed parts as they are.
        {en.handoffImport(QString()), u"Import "_s},
        {en.aiError(QString()), u"Request failed: "_s},
        {en.sourceConnectFailed(u"timed out"_s), u"Couldn\u2019t connect \u2014 timed out"_s},
        // Both apostrophes stand as the texts have them.
        {en.aiBackToCloud(), u"Go back to the cloud when it's available"_s},
        {en.sourceFileUnsupported(), u"That file type isn\u2019t supported."_s},
        {en.linkNoAnswer(u"Pixel"_s), u"Pixel didn\u2019t answer. Open Kestrovale on it and try again."_s},
        {en.sourceLocal(), u"On device"_s},
        {en.sourceFiles(), u"Files"_s},
        {en.sourceNotion(), u"Notion"_s},
        {en.sourceCloud(), u"Personal cloud"_s},
        {en.sourceGoogleDocs(), u"Google Docs"_s},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run shows all the wrong texts. No row
    // number is printed; the two texts tell which row it was.
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(CatalogEditorLibraryDevices, TheDownloadSizeIsADecimalOfTheLocale)
{
    const AppLocalizations &en = english();
    // The sentences before the size, the same in each case. The space at the end belongs to them,
    // since the ending starts right with "A".
    const QString lead
        = u"An AI that runs on this device: private, free, and it works offline. It names your texts and "
          u"collections, corrects or rewrites the words you select, and drafts new texts from what "
          u"you ask. "_s;
    struct Case {
        double gigabytes;
        QString ending;
    };
    const Case cases[] = {
        {1234.5678, u"A 1,234.568 GB download."_s},
        {1.5, u"A 1.5 GB download."_s},
        {2.0, u"A 2 GB download."_s},
        {0.0, u"A 0 GB download."_s},
    };
    // The number is added to the failure message because the long text in front makes the
    // differing end hard to spot.
    for (const Case &c : cases)
        EXPECT_EQ(en.aiOfferBody(c.gigabytes), lead + c.ending) << c.gigabytes;
}

// These texts are not compared whole. A case fixes only the known start and end, so the wording in
// between can change without breaking the test.
TEST(CatalogEditorLibraryDevices, WrittenSentencesJoinTheGivenParts)
{
    const AppLocalizations &en = english();
    struct Case {
        QString actual;
        QString start; // empty: the message's own sentence comes first
        QString end;
    };
    // Both consent texts must close with this promise, so it is written once; rewording it means
    // changing both messages.
    const QString nothingElse = u" Kestrovale's server only. Nothing else."_s;
    const Case cases[] = {
        {en.aiConsentSent(),
         u"What is sent: the text of this script and its translation so far \u2014 all of it, so the translation "
         u"fits. "_s,
         nothingElse},
        {en.aiTextConsentSent(),
         u"What is sent: the whole text, or the words you picked with a little of the text around them, or the "
         u"draft \u2014 and what you asked for. "_s,
         nothingElse},
        {en.aiHelpBody(), u"Kestrovale can translate your texts on this device or in the cloud. "_s,
         u" accurate."_s},
        {en.deviceLinkExplainer(), {}, u". Only link devices you own."_s},
        {en.deviceMakeNewBody(), {}, u". Close and reopen Kestrovale to finish."_s},
        {en.linkRequestBody(), {}, u". Only accept from a device you own."_s},
        {en.sessionMakeMyDeviceSub(), {}, u". Both devices have to agree."_s},
        {en.stationHelpBody(u"Read here"_s),
         {},
         u". A band marks the block the screens are on. A click on a block moves only your view; Read from here, "
         u"To top and the arrows move the show. Tick Read here to read here yourself \u2014 the show keeps "
         u"running."_s},
    };
    for (const Case &c : cases) {
        // An empty `start` matches any text, so for those rows only the end and the length are
        // checked.
        EXPECT_TRUE(c.actual.startsWith(c.start)) << c.actual.toStdString();
        EXPECT_TRUE(c.actual.endsWith(c.end)) << c.actual.toStdString();
        // Asks for more than 20 characters between start and end, so a message whose middle part
        // came out empty fails. For aiHelpBody the start has 68 characters and the end 10, so the
        // text needs at least 99.
        EXPECT_GT(c.actual.size(), c.start.size() + c.end.size() + 20) << c.actual.toStdString();
    }
}
