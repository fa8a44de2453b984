/*
 * Checks which catalog a locale leads to and what its messages say. The lookup tests hold the
 * fixed list of languages, the step from a locale to its language and the refusal of the rest, and
 * they ask the delegate the same questions as the lookup. The message tests hold English texts in
 * a table, then read the message data through catalogMessagesOf, so that the list of texts a
 * language borrows from English is worked out a second time and compared with the compiled one.
 */
#include "catalog_data.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/app_localizations_delegate.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::l10n;

namespace {

// A failed lookup is recorded as a test failure and gives null, so a test that goes on must not
// use the pointer unless it knows the code is supported.
std::unique_ptr<AppLocalizations> catalogFor(const QString &code)
{
    auto found = lookupAppLocalizations(DeskLocale::parse(code));
    // ASSERT_TRUE cannot stand here, because it returns without a value and this function has to
    // return one.
    EXPECT_TRUE(found.ok()) << code.toStdString();
    return found ? std::move(found).value() : nullptr;
}

const AppLocalizations &english()
{
    static const auto catalog = catalogFor(u"en"_s);
    return *catalog;
}

/// Message names as one line, for a readable failure.
std::string namesOf(const QList<QStringView> &names)
{
    QStringList list;
    for (const QStringView name : names)
        list.append(name.toString());
    return list.join(u' ').toStdString();
}

} // namespace

// The list is compared whole, so the order counts as well as the content. It is alphabetical by
// code, and a new language has to be entered at its place. Each catalog must also report the same
// code it was found by.
TEST(CatalogLookup, SupportsTheTwentyNineLanguagesInTheirFixedOrder)
{
    EXPECT_EQ(supportedLanguageCodes(),
              (QList<QString>{u"ca"_s, u"cs"_s, u"da"_s, u"de"_s, u"el"_s, u"en"_s, u"es"_s, u"eu"_s,
                              u"fi"_s, u"fr"_s, u"hi"_s, u"hr"_s, u"hu"_s, u"it"_s, u"ka"_s, u"kk"_s,
                              u"ky"_s, u"nl"_s, u"no"_s, u"pl"_s, u"pt"_s, u"ro"_s, u"ru"_s, u"sk"_s,
                              u"sv"_s, u"tr"_s, u"uk"_s, u"uz"_s, u"vi"_s}));
    for (const DeskLocale &locale : supportedLocales()) {
        EXPECT_TRUE(locale.script.isEmpty() && locale.country.isEmpty());
        const auto catalog = catalogFor(locale.language);
        // Stops the test at a null catalog, which the next line would otherwise dereference.
        ASSERT_TRUE(catalog);
        EXPECT_EQ(catalog->localeName(), locale.language);
    }
}

// Only the language decides: fr_CA and fr_FR both give fr, and uz_Cyrl gives uz. An older code
// works if the language it stands for is supported, so mo gives ro, while iw and in are refused.
// Neither nb nor nn is led to no, although no itself is supported.
TEST(CatalogLookup, UsesTheCanonicalLanguageAndIgnoresScriptAndCountry)
{
    struct Case {
        QString locale;
        QString localeName; // empty: unsupported
    };
    const Case cases[] = {
        {u"fr_CA"_s, u"fr"_s},   {u"fr_FR"_s, u"fr"_s}, {u"pt_BR"_s, u"pt"_s}, {u"mo"_s, u"ro"_s},
        {u"no_NO"_s, u"no"_s},   {u"sr_Latn_RS"_s, {}}, {u"iw"_s, {}},         {u"in"_s, {}},
        {u"nb"_s, {}},           {u"nn"_s, {}},         {u"zh"_s, {}},         {u"ja"_s, {}},
        {u"uz_Cyrl"_s, u"uz"_s},
    };
    const AppLocalizationsDelegate &delegate = AppLocalizationsDelegate::instance();
    for (const Case &c : cases) {
        const DeskLocale locale = DeskLocale::parse(c.locale);
        const auto found = lookupAppLocalizations(locale);
        EXPECT_EQ(found.ok(), !c.localeName.isEmpty()) << c.locale.toStdString();
        EXPECT_EQ(delegate.isSupported(locale), !c.localeName.isEmpty()) << c.locale.toStdString();
        // Only a lookup that succeeded has a catalog to ask. For a refused locale the two checks
        // above are the whole test.
        if (found) {
            EXPECT_EQ(found.value()->localeName(), c.localeName) << c.locale.toStdString();
        }
    }
}

// The locale goes in with hyphens and comes back in the message with underscores, so the message
// is made from the parsed locale and not from the text given. Only its beginning and end are held
// here; the middle can be reworded freely.
TEST(CatalogLookup, RefusesAnUnsupportedLocaleWithTheGeneratorHint)
{
    const auto found = lookupAppLocalizations(DeskLocale::parse(u"zh-Hant-TW"));
    // The error is read next and exists only when the lookup failed, so the test stops here if it
    // did not.
    ASSERT_FALSE(found.ok());
    const QString message = found.error().message;
    EXPECT_TRUE(
        message.startsWith(u"AppLocalizations.delegate failed to load unsupported locale \"zh_Hant_TW\". "
                           u"This is likely an issue with the localizations generation tool. "))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(u"configuration of the catalog generator."));
}

// The result is there as soon as load returns, with nothing to wait for. Like the lookup, the
// delegate goes by the language: de_AT loads the German catalog, and ja is refused.
TEST(CatalogDelegate, LoadsAtOnceAndNeverReloads)
{
    const AppLocalizationsDelegate &delegate = AppLocalizationsDelegate::instance();
    const auto loaded = delegate.load(DeskLocale::parse(u"de_AT"));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value()->localeName(), u"de");
    EXPECT_FALSE(delegate.shouldReload(delegate));
    EXPECT_FALSE(delegate.load(DeskLocale::parse(u"ja")).ok());
}

TEST(CatalogMessages, EnglishTextsAndInsertedValues)
{
    const AppLocalizations &en = english();
    struct Case {
        QString actual;
        QString expected;
    };
    // Values go in exactly as given. The window title keeps the spaces around " Evening news ", -5
    // is shown as -5% and not raised to 0, and 12345 MB gets no thousands separator. editorReaderN
    // takes a number or a text, so both 2 and "IV" work. In the plural texts only 1 takes the
    // singular; 0 reads "0 languages".
    const Case cases[] = {
        {en.actionOverlay(), u"Overlay"_s},
        {en.displayConnecting(), u"Connecting\u2026"_s},
        {en.tipMirror(), u"Mirror \u00B7 \u2318M"_s},
        {en.tipRewindLines(), u"Rewind 3 lines"_s},
        {en.voiceFocusTitle(), u"VezizAvor"_s},
        {en.readingVoiceSystem(), u"This computer's own"_s},
        {en.editorReaderN(2), u"Reader 2"_s},
        {en.editorReaderN(u"IV"_s), u"Reader IV"_s},
        {en.operatorWindowTitle(QString()), u"Operator \u2014 "_s},
        {en.operatorWindowTitle(u" Evening news "_s), u"Operator \u2014  Evening news "_s},
        {en.prompterDownloadingModel(0), u"Preparing offline tracking\u2026 0%"_s},
        {en.prompterDownloadingModel(100), u"Preparing offline tracking\u2026 100%"_s},
        {en.prompterDownloadingModel(-5), u"Preparing offline tracking\u2026 -5%"_s},
        {en.modelSizeMb(12345), u"12345 MB"_s},
        {en.readGetLightPack(u"Small"_s, 48), u"Download \u201CSmall\u201D \u00B7 48 MB"_s},
        {en.readMovedToModel(u"Large"_s, u"Small"_s),
         u"This device couldn't run the \u201CLarge\u201D model for this read, so the read moved to \u201CSmall\u201D."_s},
        {en.recordMicTrimValue(u"\u221212"_s), u"\u221212 dB"_s},
        {en.recordMicTrimValue(u"0"_s), u"0 dB"_s},
        {en.voicePackAskBody(u"Polish"_s, 210),
         u"Following your voice in Polish on this computer needs a speech pack: a 210 MB download, once. After that it "
         u"works offline."_s},
        {en.packNeededDownloading(QString()), u"Getting the  pack\u2026"_s},
        {en.voiceFocusSeconds(u"2.5"_s), u"2.5 s"_s},
        {en.voicePackLanguages(0), u"0 languages"_s},
        {en.voicePackLanguages(1), u"1 language"_s},
        {en.voicePackLanguages(2), u"2 languages"_s},
        {en.voiceUpdatesAvailable(0), u"0 voice pack updates available"_s},
        {en.voiceUpdatesAvailable(1), u"1 voice pack update available"_s},
        {en.voiceUpdatesAvailable(3), u"3 voice pack updates available"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // Only the last sentence of this text is held, together with the full stop before it.
    EXPECT_TRUE(en.engineFooterSolePackWindows().endsWith(u". It keeps working with the network off."));
}

TEST(CatalogMessages, AMethodBoundToItsCatalogGivesTheSameText)
{
    const auto catalog = catalogFor(u"en"_s);
    // The bound function keeps a bare pointer to the catalog, so the catalog must outlive it.
    const std::function<QString(const QVariant &)> readerLabel = std::bind_front(
        &AppLocalizations::editorReaderN, catalog.get());
    // The expected text is read from the message data instead of being written out, so rewording
    // it there does not break this test as long as the value's place is still marked {1}.
    const std::optional<QString> written = jsonText(catalogMessagesOf(u"en"_s)["editorReaderN"]["text"]);
    ASSERT_TRUE(written);
    // replace() changes the string it is called on, and the text read above is const, so it works
    // on a copy.
    EXPECT_EQ(readerLabel(7), QString(*written).replace(u"{1}"_s, u"7"_s));
}

// The borrowed names are compared as one joined line, so their order matters too: it must be that
// of messageDescriptions().
TEST(CatalogMessages, EveryLocaleAnswersEveryMessage)
{
    // Every declared text a language's file does not give is answered in
    // English, and named among what the language borrows.
    const OrderedJson englishData = catalogMessagesOf(u"en"_s);
    for (const QString &code : supportedLanguageCodes()) {
        const OrderedJson given = catalogMessagesOf(code);
        // Holds views and not copies, so the names must still exist after the loop that collects
        // them.
        QList<QStringView> lacking;
        for (const MessageDescription &message : messageDescriptions()) {
            const std::string name = toJsonString(message.name.toString());
            // An alias has no English text of its own, only a sameAs entry. A language that leaves
            // it out follows the target, so the alias does not count as borrowed.
            const bool alias = englishData.contains(name) && englishData[name].contains("sameAs");
            if (!given.contains(name) && !alias)
                lacking.append(message.name);
        }
        EXPECT_EQ(namesOf(englishFallbacks(code)), namesOf(lacking)) << code.toStdString();
        const QString tracking = catalogFor(code)->statusTracking();
        EXPECT_FALSE(tracking.isEmpty()) << code.toStdString();
        // A borrowed text must be exactly the English one. Where the language has its own, it is
        // not compared with English, since the two might happen to be the same word.
        if (lacking.contains(u"statusTracking")) {
            EXPECT_EQ(tracking, english().statusTracking()) << code.toStdString();
        }
    }
}
