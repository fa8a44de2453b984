// Each complete language's edge cases, read from its table in
// tests/locale_cases/<code>.tsv: a message, the value it is given and the
// text it must read. The rows are what a translation most easily gets wrong
// where the code, not the translator, decides: which plural form a count
// takes under the language's rule, counts written without grouping, the
// per cent sign and the one decimal number in the language's format.

#include "kestrovale/l10n/app_localizations.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::l10n;

namespace {

using Call = std::function<QString(const AppLocalizations &, const QString &value)>;

Call countCall(QString (AppLocalizations::*method)(qint64) const)
{
    return [method](const AppLocalizations &catalog, const QString &value) {
        bool whole = false;
        const qint64 count = value.toLongLong(&whole);
        if (!whole) {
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

Call textCall(QString (AppLocalizations::*method)(const QString &) const)
{
    return
        [method](const AppLocalizations &catalog, const QString &value) { return (catalog.*method)(value); };
}

/// The messages a table may name: those whose text a count or a number
/// shapes, and one whose label drops an empty value.
const QHash<QString, Call> &calls()
{
    static const QHash<QString, Call> table{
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
        {u"handoffImport"_s, textCall(&AppLocalizations::handoffImport)},
        {u"projectClipCount"_s, countCall(&AppLocalizations::projectClipCount)},
        {u"editorCombineClips"_s, countCall(&AppLocalizations::editorCombineClips)},
        {u"showTextGoesIn"_s, countCall(&AppLocalizations::showTextGoesIn)},
        {u"mediaPlayLoading"_s, countCall(&AppLocalizations::mediaPlayLoading)},
        {u"mediaPlayPreparing"_s, countCall(&AppLocalizations::mediaPlayPreparing)},
        {u"prompterDownloadingModel"_s, countCall(&AppLocalizations::prompterDownloadingModel)},
        {u"aiOfferBody"_s, realCall(&AppLocalizations::aiOfferBody)},
    };
    return table;
}

QString tablesFolder()
{
    return QStringLiteral(KESTROVALE_L10N_LOCALE_CASES);
}

std::vector<std::string> languagesWithTables()
{
    std::vector<std::string> codes;
    for (const QString &file : QDir(tablesFolder()).entryList({u"*.tsv"_s}, QDir::Files, QDir::Name))
        codes.push_back(file.chopped(4).toStdString());
    return codes;
}

class LocaleCases : public ::testing::TestWithParam<std::string>
{};

TEST_P(LocaleCases, EveryRowReadsAsItsTableWrites)
{
    const QString code = QString::fromStdString(GetParam());
    auto catalog = lookupAppLocalizations(DeskLocale::parse(code));
    ASSERT_TRUE(catalog.ok()) << "no catalog for " << GetParam();

    QFile file(tablesFolder() + u'/' + code + u".tsv"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    int rows = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        SCOPED_TRACE(u"%1.tsv line %2: %3"_s.arg(code).arg(index + 1).arg(line).toStdString());
        const QStringList columns = line.split(u'\t');
        ASSERT_EQ(columns.size(), 3) << "a row is: message, value, expected text, separated by tabs";
        const auto call = calls().constFind(columns.at(0));
        ASSERT_NE(call, calls().constEnd()) << "no call for this message in the test";
        EXPECT_EQ((*call)(*catalog.value(), columns.at(1)).toStdString(), columns.at(2).toStdString());
        ++rows;
    }
    EXPECT_GT(rows, 0) << "an empty table tests nothing";
}

INSTANTIATE_TEST_SUITE_P(Tables, LocaleCases, ::testing::ValuesIn(languagesWithTables()),
                         [](const auto &row) { return row.param; });

} // namespace
