// The generated catalog against its data files: what every message keeps in
// every language, whatever the number of messages.

#include "catalog_data.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::l10n;

namespace {

/// The main text of a message value when it is one plain string.
std::optional<QString> plainTextOf(const OrderedJson &value)
{
    // A value is either the text itself or an object that holds it under "text". For a plural
    // message an object is left here, which is not one plain string.
    const OrderedJson &text = value.is_object() && value.contains("text") ? value["text"] : value;
    return jsonText(text);
}

/// The arguments a text names, by place from 0, in either notation ("{1}"
/// or "{name}"); -1 for one the message does not declare. Braces around
/// anything else ("{$setting}" among them) are literal.
std::set<int> argumentsNamedIn(const QString &text, const QStringList &arguments)
{
    // Only digits or an identifier may stand between the braces, which is why "{$setting}" is
    // passed over.
    static const QRegularExpression slot(u"\\{([0-9]+|[A-Za-z_][A-Za-z0-9_]*)\\}"_s);
    std::set<int> named;
    for (const QRegularExpressionMatch &match : slot.globalMatch(text)) {
        const QString inside = match.captured(1);
        bool numeric = false;
        const int place = inside.toInt(&numeric);
        const int index = numeric ? place - 1 : int(arguments.indexOf(inside));
        // With the arguments title and device, "{2}" and "{device}" both give 1. "{0}" gives -1
        // and "{3}" gives 2, which is past the end, so both are recorded as -1. Being a set, the
        // result holds an argument once however often the text repeats it.
        named.insert(index >= 0 && index < arguments.size() ? index : -1);
    }
    return named;
}

/// Every language's messages, English first.
QMap<QString, OrderedJson> everyLanguage()
{
    QMap<QString, OrderedJson> languages;
    for (const QString &code : supportedLanguageCodes())
        languages.insert(code, catalogMessagesOf(code));
    return languages;
}

} // namespace

TEST(CatalogData, TheCatalogDeclaresTheMessagesOfTheEnglishFileAndOnlyThose)
{
    const OrderedJson english = catalogMessagesOf(u"en"_s);
    QStringList inData;
    for (const auto &message : english.items())
        inData.append(fromJsonString(message.key()));
    QStringList declared;
    for (const MessageDescription &message : messageDescriptions()) {
        const QString name = message.name.toString();
        declared.append(name);
        // A const JSON object must not be indexed with a key it lacks. The missing name is not
        // lost: the comparison of the two lists below reports it.
        if (!english.contains(toJsonString(name)))
            continue;
        const OrderedJson &value = english[toJsonString(name)];
        // A message without a group counts as having an empty one. value() works on objects only,
        // so each English entry compared here has to be an object, not a bare string.
        EXPECT_EQ(message.group.toString(), fromJsonString(value.value("group", std::string())))
            << name.toStdString();
        EXPECT_EQ(message.argumentCount, argumentNamesOf(value).size()) << name.toStdString();
        // formsOf() sees both ways of writing a plural, the bare forms and the forms under "text".
        EXPECT_EQ(message.plural, formsOf(value) != nullptr) << name.toStdString();
    }
    // Comparing lists checks the order as well as the names, so two swapped messages fail here.
    EXPECT_EQ(declared, inData) << "in the order of the English file";

    const QMap<QString, OrderedJson> languages = everyLanguage();
    for (auto language = languages.begin(); language != languages.end(); ++language) {
        // The check runs one way: a language may leave a message out, but it may not bring one
        // that the catalog does not declare.
        for (const auto &message : language.value().items())
            EXPECT_TRUE(declared.contains(fromJsonString(message.key())))
                << language.key().toStdString() << " gives " << message.key();
    }
}

TEST(CatalogData, EveryMessageHasEnglishText)
{
    const OrderedJson english = catalogMessagesOf(u"en"_s);
    for (const auto &message : english.items()) {
        const OrderedJson &value = message.value();
        // An alias has no text of its own, so textsOf() has nothing to check for it; what matters
        // is that its target exists.
        if (value.contains("sameAs")) {
            // An alias answers with its target's text.
            EXPECT_TRUE(english.contains(value["sameAs"].get<std::string>())) << message.key();
            continue;
        }
        const QStringList texts = textsOf(value);
        // Without this check a message with no text would pass, as the loop below would not run.
        EXPECT_FALSE(texts.isEmpty()) << message.key();
        for (const QString &text : texts)
            EXPECT_FALSE(text.trimmed().isEmpty()) << message.key();
    }
}

TEST(CatalogData, PlaceholdersAgreeAcrossLanguages)
{
    const OrderedJson english = catalogMessagesOf(u"en"_s);
    const QMap<QString, OrderedJson> languages = everyLanguage();
    for (const auto &message : english.items()) {
        const QStringList arguments = argumentNamesOf(message.value());
        const std::optional<QString> englishText = plainTextOf(message.value());
        for (auto language = languages.begin(); language != languages.end(); ++language) {
            // A message the language does not translate is no error here.
            if (!language.value().contains(message.key()))
                continue;
            const OrderedJson &value = language.value()[message.key()];
            const std::string where = language.key().toStdString() + " " + message.key();
            // Covers each plural form and the "ifEmpty" and "ifUnset" variants, not just the main
            // text. The names are those of the English declaration.
            for (const QString &text : textsOf(value))
                EXPECT_FALSE(argumentsNamedIn(text, arguments).contains(-1))
                    << where << ": " << text.toStdString();
            // A plain text inserts what the English one inserts.
            const std::optional<QString> text = plainTextOf(value);
            // Compared only when both sides are plain. Plural forms may differ in what they
            // insert: a `one` form can write the figure 1 itself and name no argument.
            if (englishText && text) {
                // Sets are compared, so a translation may reorder or repeat its arguments but not
                // drop one or add one.
                EXPECT_EQ(argumentsNamedIn(*text, arguments), argumentsNamedIn(*englishText, arguments))
                    << where;
            }
        }
    }
}

TEST(CatalogData, PluralMessagesHaveOtherInEveryLanguage)
{
    const OrderedJson english = catalogMessagesOf(u"en"_s);
    const QMap<QString, OrderedJson> languages = everyLanguage();
    int plurals = 0;
    for (const auto &message : english.items()) {
        if (!formsOf(message.value()))
            continue;
        ++plurals;
        for (auto language = languages.begin(); language != languages.end(); ++language) {
            if (!language.value().contains(message.key()))
                continue;
            // The pointer leads into `languages`, which outlives the loop.
            const OrderedJson *forms = formsOf(language.value()[message.key()]);
            if (!forms)
                continue; // one text for every count
            // selectPlural() ends at `other` when no form fits the count, so a plural text without
            // it would have nothing to show.
            EXPECT_TRUE(forms->contains("other")) << language.key().toStdString() << " " << message.key();
        }
    }
    // Guards against an empty pass: if formsOf() stopped recognizing plurals, the loop would check
    // nothing and still succeed.
    EXPECT_GT(plurals, 0) << "the English file has plural messages to check";
}
