// Each complete language's edge cases, read from its table in
// tests/locale_cases/<code>.tsv: a message, the value it is given and the
// text it must read. The rows are what a translation most easily gets wrong
// where the code, not the translator, decides: which plural form a count
// takes under the language's rule, counts written without grouping, the
// per cent sign and the one decimal number in the language's format; and
// the texts a language keeps as in English, so a translation of them shows.

#include "kestrovale/l10n/app_localizations.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::l10n;

namespace {

using Call = std::function<QString(const AppLocalizations &, const QString &value)>;

// Turns a method that takes a count into a Call. Only the pointer to the method is kept; the
// catalog arrives with each call, so one table of calls serves every language.
Call countCall(QString (AppLocalizations::*method)(qint64) const)
{
    return [method](const AppLocalizations &catalog, const QString &value) {
        bool whole = false;
        // The whole text must be a number in plain digits: "21" gives 21, while "2.5" or "1,000"
        // leaves whole false.
        const qint64 count = value.toLongLong(&whole);
        if (!whole) {
            // ADD_FAILURE records the failure and goes on, so the lambda has to return something
            // itself; the fatal ASSERT macros cannot be used in a function that returns a value.
            ADD_FAILURE() << "not a whole number: " << value.toStdString();
            return QString();
        }
        return (catalog.*method)(count);
    };
}

Call realCall(QString (AppLocalizations::*method)(double) const)
{
    return [method](const AppLocalizations &catalog, const QString &value) {
        bool real = false;
        const double number = value.toDouble(&real);
        if (!real) {
            ADD_FAILURE() << "not a number: " << value.toStdString();
            return QString();
        }
        return (catalog.*method)(number);
    };
}

// The value goes in unchanged, so an empty column tests what the message does with an empty value.
Call textCall(QString (AppLocalizations::*method)(const QString &) const)
{
    return
        [method](const AppLocalizations &catalog, const QString &value) { return (catalog.*method)(value); };
}

/// A message of two text values takes them from the table as "first|second".
Call textPairCall(QString (AppLocalizations::*method)(const QString &, const QString &) const)
{
    return [method](const AppLocalizations &catalog, const QString &value) {
        const QStringList values = value.split(u'|');
        // Guards the two reads below. "a|b" gives two values and "a|" gives "a" and an empty one,
        // but a value that itself holds a | cannot be written in a table.
        if (values.size() != 2) {
            ADD_FAILURE() << "two values separated by |: " << value.toStdString();
            return QString();
        }
        return (catalog.*method)(values.at(0), values.at(1));
    };
}

/// A value the message takes as it comes: a whole number as a number, any
/// other text as text.
Call variantCall(QString (AppLocalizations::*method)(const QVariant &) const)
{
    return [method](const AppLocalizations &catalog, const QString &value) {
        bool whole = false;
        const qint64 number = value.toLongLong(&whole);
        // "3" reaches the method as the number 3 and "Anna" as text. Both branches are wrapped in
        // a QVariant so that the conditional has one type.
        return (catalog.*method)(whole ? QVariant(number) : QVariant(value));
    };
}

Call getterCall(QString (AppLocalizations::*getter)() const)
{
    return [getter](const AppLocalizations &catalog, const QString &value) {
        // The value column of such a row must be empty but still present, since a row needs three
        // columns. A value there is reported, and the text is compared all the same.
        if (!value.isEmpty())
            ADD_FAILURE() << "a fixed text takes no value";
        return (catalog.*getter)();
    };
}

/// The messages a table may name: those whose text a count or a number
/// shapes, one whose label drops an empty value, those that may quote a
/// value English leaves bare, questions whose marks a language places
/// itself, and the names, units and loanwords a language may keep as in
/// English.
const QHash<QString, Call> &calls()
{
    // Built on the first call and then shared. The adapter must fit the method's parameters: a
    // mismatch such as countCall with a method that takes a double does not compile. Each key must
    // stand here once, because the later of two would silently replace the earlier, and a table
    // row whose message is missing here fails its test.
    static const QHash<QString, Call> table{
        // Counts and numbers, whose form and digits the language's rules decide.
        {u"castingToScreens"_s, countCall(&AppLocalizations::castingToScreens)},
        {u"editorUpdatedOnScreens"_s, countCall(&AppLocalizations::editorUpdatedOnScreens)},
        {u"relDaysAgo"_s, countCall(&AppLocalizations::relDaysAgo)},
        {u"relHoursAgo"_s, countCall(&AppLocalizations::relHoursAgo)},
        {u"relMinutesAgo"_s, countCall(&AppLocalizations::relMinutesAgo)},
        {u"voicePackLanguages"_s, countCall(&AppLocalizations::voicePackLanguages)},
        {u"voiceUpdatesAvailable"_s, countCall(&AppLocalizations::voiceUpdatesAvailable)},
        {u"sourceScriptsCount"_s, countCall(&AppLocalizations::sourceScriptsCount)},
        {u"sourceFilesCount"_s, countCall(&AppLocalizations::sourceFilesCount)},
        {u"editorWordsCount"_s, countCall(&AppLocalizations::editorWordsCount)},
        {u"dictationWordsCount"_s, countCall(&AppLocalizations::dictationWordsCount)},
        {u"handoffSelectedCount"_s, countCall(&AppLocalizations::handoffSelectedCount)},
        {u"projectClipCount"_s, countCall(&AppLocalizations::projectClipCount)},
        {u"editorCombineClips"_s, countCall(&AppLocalizations::editorCombineClips)},
        {u"showTextGoesIn"_s, countCall(&AppLocalizations::showTextGoesIn)},
        {u"mediaPlayLoading"_s, countCall(&AppLocalizations::mediaPlayLoading)},
        {u"mediaPlayPreparing"_s, countCall(&AppLocalizations::mediaPlayPreparing)},
        {u"prompterDownloadingModel"_s, countCall(&AppLocalizations::prompterDownloadingModel)},
        {u"aiOfferBody"_s, realCall(&AppLocalizations::aiOfferBody)},
        {u"modelSizeMb"_s, countCall(&AppLocalizations::modelSizeMb)},
        {u"versionAlignNote"_s, countCall(&AppLocalizations::versionAlignNote)},
        {u"stationBackTo"_s, countCall(&AppLocalizations::stationBackTo)},
        // Texts with values, which a language may quote, join or move.
        {u"handoffImport"_s, textCall(&AppLocalizations::handoffImport)},
        {u"recordMicTrimValue"_s, textCall(&AppLocalizations::recordMicTrimValue)},
        {u"voiceFocusSeconds"_s, textCall(&AppLocalizations::voiceFocusSeconds)},
        {u"operatorWindowTitle"_s, textCall(&AppLocalizations::operatorWindowTitle)},
        {u"dictationPunctuationPack"_s, textCall(&AppLocalizations::dictationPunctuationPack)},
        {u"packNeededDownloading"_s, textCall(&AppLocalizations::packNeededDownloading)},
        {u"linkNoAnswer"_s, textCall(&AppLocalizations::linkNoAnswer)},
        {u"aboutVersion"_s, textCall(&AppLocalizations::aboutVersion)},
        {u"shortcutsConflictBody"_s, textPairCall(&AppLocalizations::shortcutsConflictBody)},
        {u"forgetConfirmTitle"_s, textCall(&AppLocalizations::forgetConfirmTitle)},
        {u"editorReaderN"_s, variantCall(&AppLocalizations::editorReaderN)},
        // Fixed texts: kept as in English, or questions whose marks a language places itself.
        {u"aboutAppName"_s, getterCall(&AppLocalizations::aboutAppName)},
        {u"aboutFeedback"_s, getterCall(&AppLocalizations::aboutFeedback)},
        {u"actionOverlay"_s, getterCall(&AppLocalizations::actionOverlay)},
        {u"aiModelAuto"_s, getterCall(&AppLocalizations::aiModelAuto)},
        {u"aiModelPick"_s, getterCall(&AppLocalizations::aiModelPick)},
        {u"aiTitle"_s, getterCall(&AppLocalizations::aiTitle)},
        {u"clipPosTop"_s, getterCall(&AppLocalizations::clipPosTop)},
        {u"clipStateOriginal"_s, getterCall(&AppLocalizations::clipStateOriginal)},
        {u"clipStateProxy"_s, getterCall(&AppLocalizations::clipStateProxy)},
        {u"deviceOnline"_s, getterCall(&AppLocalizations::deviceOnline)},
        {u"editorCapKaraoke"_s, getterCall(&AppLocalizations::editorCapKaraoke)},
        {u"editorTrackVideo"_s, getterCall(&AppLocalizations::editorTrackVideo)},
        {u"formatNote"_s, getterCall(&AppLocalizations::formatNote)},
        {u"handoffSend"_s, getterCall(&AppLocalizations::handoffSend)},
        {u"mediaPauseTip"_s, getterCall(&AppLocalizations::mediaPauseTip)},
        {u"modeRirurOzari"_s, getterCall(&AppLocalizations::modeRirurOzari)},
        {u"navMontage"_s, getterCall(&AppLocalizations::navMontage)},
        {u"onAir"_s, getterCall(&AppLocalizations::onAir)},
        {u"opDeviceOffline"_s, getterCall(&AppLocalizations::opDeviceOffline)},
        {u"opStatus"_s, getterCall(&AppLocalizations::opStatus)},
        {u"prompterChromeMinimal"_s, getterCall(&AppLocalizations::prompterChromeMinimal)},
        {u"readingThemeSepia"_s, getterCall(&AppLocalizations::readingThemeSepia)},
        {u"settingsLabs"_s, getterCall(&AppLocalizations::settingsLabs)},
        {u"shortcutsCatNavigation"_s, getterCall(&AppLocalizations::shortcutsCatNavigation)},
        {u"showStation"_s, getterCall(&AppLocalizations::showStation)},
        {u"sourceGoogleDocs"_s, getterCall(&AppLocalizations::sourceGoogleDocs)},
        {u"sourceNotion"_s, getterCall(&AppLocalizations::sourceNotion)},
        {u"studioMode"_s, getterCall(&AppLocalizations::studioMode)},
        {u"tipPrompter"_s, getterCall(&AppLocalizations::tipPrompter)},
        {u"versionLabel"_s, getterCall(&AppLocalizations::versionLabel)},
        {u"voiceFocusTitle"_s, getterCall(&AppLocalizations::voiceFocusTitle)},
        {u"voicePresetStandard"_s, getterCall(&AppLocalizations::voicePresetStandard)},
        {u"aboutWebsite"_s, getterCall(&AppLocalizations::aboutWebsite)},
        {u"actionPrompter"_s, getterCall(&AppLocalizations::actionPrompter)},
        {u"collectionNameHint"_s, getterCall(&AppLocalizations::collectionNameHint)},
        {u"editorClip"_s, getterCall(&AppLocalizations::editorClip)},
        {u"editorInPoint"_s, getterCall(&AppLocalizations::editorInPoint)},
        {u"editorOutPoint"_s, getterCall(&AppLocalizations::editorOutPoint)},
        {u"editorTrackAudio"_s, getterCall(&AppLocalizations::editorTrackAudio)},
        {u"libraryTypeVideos"_s, getterCall(&AppLocalizations::libraryTypeVideos)},
        {u"sharingRoleHost"_s, getterCall(&AppLocalizations::sharingRoleHost)},
        {u"tipOperator"_s, getterCall(&AppLocalizations::tipOperator)},
        {u"tipSkippable"_s, getterCall(&AppLocalizations::tipSkippable)},
        {u"stationEndAsk"_s, getterCall(&AppLocalizations::stationEndAsk)},
        {u"cardDeleteTitle"_s, getterCall(&AppLocalizations::cardDeleteTitle)},
        {u"secGeneral"_s, getterCall(&AppLocalizations::secGeneral)},
        {u"prompterError"_s, getterCall(&AppLocalizations::prompterError)},
        {u"editorLocal"_s, getterCall(&AppLocalizations::editorLocal)},
        {u"aiAssistantTitle"_s, getterCall(&AppLocalizations::aiAssistantTitle)},
        {u"aiScopeSection"_s, getterCall(&AppLocalizations::aiScopeSection)},
        {u"collectionArrangeSection"_s, getterCall(&AppLocalizations::collectionArrangeSection)},
        {u"editorCapStyle"_s, getterCall(&AppLocalizations::editorCapStyle)},
        {u"mediaVolume"_s, getterCall(&AppLocalizations::mediaVolume)},
        {u"prompterModeFocus"_s, getterCall(&AppLocalizations::prompterModeFocus)},
        {u"sidebarSources"_s, getterCall(&AppLocalizations::sidebarSources)},
    };
    return table;
}

// The macro has to expand to a string literal, as QStringLiteral takes nothing else.
QString tablesFolder()
{
    return QStringLiteral(KESTROVALE_L10N_LOCALE_CASES);
}

// Runs while googletest registers the tests, before any of them starts, so a new table in the
// folder gets its test without a change here. The codes are std::string so that googletest can
// print them and use them as names.
std::vector<std::string> languagesWithTables()
{
    std::vector<std::string> codes;
    // Drops the four characters of ".tsv", so "de.tsv" gives "de". Sorting by name keeps the order
    // of the tests steady from run to run.
    for (const QString &file : QDir(tablesFolder()).entryList({u"*.tsv"_s}, QDir::Files, QDir::Name))
        codes.push_back(file.chopped(4).toStdString());
    return codes;
}

// The parameter is a language's code, which names both the catalog to look up and the table to
// read.
class LocaleCases : public ::testing::TestWithParam<std::string>
{};

TEST_P(LocaleCases, EveryRowReadsAsItsTableWrites)
{
    const QString code = QString::fromStdString(GetParam());
    // Holds the catalog for the whole test, as each row below calls a method on it. The assertion
    // after it has to end the test, since a failed lookup has no catalog to dereference.
    auto catalog = lookupAppLocalizations(DeskLocale::parse(code));
    ASSERT_TRUE(catalog.ok()) << "no catalog for " << GetParam();

    QFile file(tablesFolder() + u'/' + code + u".tsv"_s);
    // Text mode turns "\r\n" into "\n". Without it a table saved with Windows line ends would
    // leave a "\r" at the end of each expected text, and no row would match.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // A file that ends in a line break gives one more, empty line here, which the loop skips.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    int rows = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        // Only a # in the first place makes a comment; elsewhere it belongs to the row. The line
        // is trimmed for this test alone, so a space at the end of an expected text still counts.
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        SCOPED_TRACE(u"%1.tsv line %2: %3"_s.arg(code).arg(index + 1).arg(line).toStdString());
        // Empty columns are kept: a message, two tabs and a text make three columns with an empty
        // value in the middle, the form that fixed texts need.
        const QStringList columns = line.split(u'\t');
        // Ends the language's whole test at the first malformed row, because the columns read
        // below might not exist. A wrong text, by contrast, is only expected, so the rows after it
        // are still checked.
        ASSERT_EQ(columns.size(), 3) << "a row is: message, value, expected text, separated by tabs";
        // calls() returns the same table each time, which is what makes this iterator comparable
        // with the constEnd() of the next line.
        const auto call = calls().constFind(columns.at(0));
        ASSERT_NE(call, calls().constEnd()) << "no call for this message in the test";
        // The comparison is exact, so a no-break space in the text does not match a plain one in
        // the table. Both sides are converted so that googletest prints them as readable text.
        EXPECT_EQ((*call)(*catalog.value(), columns.at(1)).toStdString(), columns.at(2).toStdString());
        ++rows;
    }
    // Catches a table that holds only comments and blank lines, which would otherwise pass without
    // a single comparison.
    EXPECT_GT(rows, 0) << "an empty table tests nothing";
}

// One test for each table, named after its code. Googletest accepts only letters, digits and
// underscores in such a name, so a file would have to be called "pt_BR.tsv" and not "pt-BR.tsv".
INSTANTIATE_TEST_SUITE_P(Tables, LocaleCases, ::testing::ValuesIn(languagesWithTables()),
                         [](const auto &row) { return row.param; });

} // namespace
