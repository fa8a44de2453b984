/*
 * Checks one language's texts against its glossary and gathers what breaks it as lines of text.
 * lintGlossary builds a Lint for a single run, which looks at the shape of the glossary first,
 * then walks the language's messages for marks, dots, spaces and the product name, and last goes
 * through the glossary's own lists of fixed marks, terms and given texts. The checks append to one
 * shared fault list and read argument names and source words from the English messages, so
 * placeholders written by name or by number compare equal. The JSON helpers answer a missing or
 * ill-shaped member with an empty value, so the checks can loop without guarding.
 */
#include "glossary_lint.h"

#include "catalog_data.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale::l10n {

namespace {

// A field outside this set is reported by run(), since a misspelt one such as "quote" would
// otherwise be read as missing. "locale", "names" and "allowed" are accepted here, but no check in
// Lint reads them.
const QSet<QString> glossaryFields = {u"locale"_s, u"quotes"_s,  u"dashes"_s, u"fixed"_s,
                                      u"names"_s,  u"allowed"_s, u"terms"_s,  u"given"_s};

// Every mark that quotes, in any of the languages: straight, curly, low,
// angle and corner quotation marks, apostrophes among them (a language
// writes its apostrophe one way, and says where it writes the other).
const QString quotationMarks = u"\"'`´«»‹›‘’‚‛“”„‟「」『』"_s;
// The hyphen is left out because it also joins words; checkMarks counts it as a dash only between
// two spaces.
const QString dashMarks = u"‒–—―"_s;

/// A member of an object, or null when it has none.
const OrderedJson &member(const OrderedJson &object, const char *key)
{
    // Static because the function returns a reference, which must outlive the call. In the other
    // case the reference points into the object passed in and lives only as long as that does.
    static const OrderedJson none;
    // The key is looked up first because operator[] on a const JSON object must not be given a
    // missing key.
    return object.is_object() && object.contains(key) ? object[key] : none;
}

/// The members of an object field; none when the field is missing or no object.
const OrderedJson &objectMember(const OrderedJson &object, const char *key)
{
    // Callers loop over items() of the result unchecked. A plain text there would yield one item
    // with an empty key, and an array its indexes as keys, so anything but an object is replaced
    // by an empty one.
    static const OrderedJson empty = OrderedJson::object();
    const OrderedJson &value = member(object, key);
    return value.is_object() ? value : empty;
}

/// A text, or each text of an array of them.
QStringList stringsOf(const OrderedJson &value)
{
    QStringList strings;
    if (const std::optional<QString> text = jsonText(value))
        strings.append(*text);
    if (value.is_array()) {
        // Items that are not texts are dropped without a fault. A value that yields nothing at all
        // gives an empty list, which checkFixed reports.
        for (const OrderedJson &item : value) {
            if (const std::optional<QString> text = jsonText(item))
                strings.append(*text);
        }
    }
    return strings;
}

/// "{name}" placeholders written as "{1}", "{2}", so that a text reads the
/// same in either notation.
QString byPlace(QString text, const QStringList &arguments)
{
    // The number is the argument's position counted from 1: with the arguments name and count,
    // "{count} of {name}" becomes "{2} of {1}". A placeholder that is not among the arguments,
    // such as "{$supportEmail}", stays as written.
    for (qsizetype index = 0; index < arguments.size(); ++index)
        text.replace(u'{' + arguments[index] + u'}', u'{' + QString::number(index + 1) + u'}');
    return text;
}

/// Whether a text inserts every value a mark is built around.
bool insertsEveryPlaceholderOf(const QString &text, const QString &mark)
{
    // Matches "{1}" and "{$name}" but not "{name}", so the mark must have gone through byPlace
    // first. A mark without placeholders, such as "24", matches nothing here and therefore applies
    // to every text.
    static const QRegularExpression placeholder(u"\\{(\\d+|\\$\\w+)\\}"_s);
    for (auto match = placeholder.globalMatch(mark); match.hasNext();) {
        // The whole match is sought, braces included, so "{1}" is not found inside "{12}".
        if (!text.contains(match.next().captured()))
            return false;
    }
    return true;
}

// Keeps the key of each variant, such as "one" or "other". The map sorts them, so checkGiven can
// compare two key lists whatever order the JSON gives them in.
QMap<QString, QString> variantsByPlace(const OrderedJson &value, const QStringList &arguments)
{
    QMap<QString, QString> variants;
    for (const auto &[key, text] : textVariantsOf(value))
        variants.insert(key, byPlace(text, arguments));
    return variants;
}

// An entry with "sameAs" counts as having no text of its own: run() and ownTexts() pass over it,
// and checkGiven() treats it like a missing one.
bool isAlias(const OrderedJson &value)
{
    return value.is_object() && value.contains("sameAs");
}

/// The marks of one kind (quotation marks, dashes) a language's texts may
/// hold: {"allowed": [marks], "except": {message: [further marks]}}.
struct AllowedMarks {
    // Each entry is a single mark, since checkMarks compares it with one character of the text.
    QStringList allowed;
    QMap<QString, QStringList> except;

    static AllowedMarks of(const OrderedJson &field)
    {
        // When the whole field is missing both members are empty, and then every quotation mark or
        // dash in the texts is a fault.
        AllowedMarks marks{.allowed = stringsOf(member(field, "allowed")), .except = {}};
        for (const auto &exception : objectMember(field, "except").items())
            marks.except.insert(fromJsonString(exception.key()), stringsOf(exception.value()));
        return marks;
    }

    // An exception adds to the general marks and does not replace them: « » allowed, with “
    // excepted for one message, gives « » “ there and « » everywhere else.
    QStringList in(const QString &message) const { return allowed + except.value(message); }
};

// Serves one run: faults_ is never cleared, so a second run() on the same object would start from
// the first one's faults. The order of the checks is the order of the faults returned.
class Lint
{
public:
    Lint(const OrderedJson &glossary, const OrderedJson &messages, const OrderedJson &english)
        : glossary_(glossary), messages_(messages), english_(english)
    {
    }

    QStringList run()
    {
        // Stops here, because without any allowed marks the checks below would bury this one cause
        // under a fault for each mark in the texts.
        if (!glossary_.is_object()) {
            faults_.append(u"glossary: not a JSON object"_s);
            return faults_;
        }
        for (const auto &field : glossary_.items()) {
            if (!glossaryFields.contains(fromJsonString(field.key())))
                faults_.append(u"glossary: unknown field “%1”"_s.arg(fromJsonString(field.key())));
        }
        const AllowedMarks quotes = AllowedMarks::of(member(glossary_, "quotes"));
        const AllowedMarks dashes = AllowedMarks::of(member(glossary_, "dashes"));
        for (const auto &message : messages_.items()) {
            // A message unknown to English must be skipped before checkProductName, which indexes
            // the English messages without looking for the key.
            if (isAlias(message.value()) || !english_.contains(message.key()))
                continue;
            const QString name = fromJsonString(message.key());
            for (const auto &[key, text] : textVariantsOf(message.value())) {
                checkMarks(name, text, quotes.in(name), dashes.in(name));
                if (text.contains(u"..."_s))
                    fault(name, u"three dots where … belongs"_s);
                // The empty check comes first because front() and back() need at least one
                // character. isSpace() also catches a no-break space.
                if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
                    fault(name, u"starts or ends with a space"_s);
            }
            checkProductName(name, message.value());
        }
        checkFixed();
        checkTerms();
        checkGiven();
        // A mark used twice in a text, or the same slip in two plural forms, produces the same
        // line twice; the first one stays in its place.
        faults_.removeDuplicates();
        return faults_;
    }

private:
    void fault(const QString &message, const QString &what) { faults_.append(message + u": "_s + what); }

    // Adds the fault itself, so a caller only has to skip the entry when this returns false. The
    // field is whatever words fit the sentence: "given", or "the term “library”".
    bool declared(const QString &message, const QString &field)
    {
        if (english_.contains(toJsonString(message)))
            return true;
        faults_.append(u"glossary: %1 names %2, which is not a declared message"_s.arg(field, message));
        return false;
    }

    // The names come from the English message even for the language's own texts, so that a number
    // means the same argument in both. An undeclared message has none, and byPlace then changes
    // nothing.
    QStringList argumentsOf(const QString &message) const
    {
        const std::string key = toJsonString(message);
        return english_.contains(key) ? argumentNamesOf(english_[key]) : QStringList();
    }

    /// The language's own texts of a message, placeholders by place; none
    /// for an alias or a message the language does not give yet.
    QMap<QString, QString> ownTexts(const QString &message) const
    {
        const std::string key = toJsonString(message);
        if (!messages_.contains(key) || isAlias(messages_[key]))
            return {};
        return variantsByPlace(messages_[key], argumentsOf(message));
    }

    void checkMarks(const QString &message, const QString &text, const QStringList &quotes,
                    const QStringList &dashes)
    {
        // Goes by UTF-16 unit, which is enough because every mark in the two lists fits in one.
        for (qsizetype at = 0; at < text.size(); ++at) {
            const QString mark(text[at]);
            if (quotationMarks.contains(mark) && !quotes.contains(mark))
                fault(message,
                      u"quotation mark %1 is not one of this language's (%2)"_s.arg(mark, quotes.join(u' ')));
            // In "a - b" the hyphen stands in for a dash, in "on-screen" it does not. The bounds
            // are tested before the neighbours are read, so a hyphen at either end is never
            // counted.
            const bool spacedHyphen = mark == u"-"_s && at > 0 && at + 1 < text.size() && text[at - 1] == u' '
                && text[at + 1] == u' ';
            if ((dashMarks.contains(mark) || spacedHyphen) && !dashes.contains(mark))
                fault(message, u"dash %1 is not one of this language's (%2)"_s.arg(mark, dashes.join(u' ')));
        }
    }

    void checkProductName(const QString &message, const OrderedJson &value)
    {
        static const QString product = u"Kestrovale"_s;
        // The variants are taken together: if any English one names the product, at least one of
        // the language's must, but not each of them. Joining with a line break keeps a match from
        // spanning two texts.
        if (!textsOf(english_[toJsonString(message)]).join(u'\n').contains(product))
            return;
        if (!textsOf(value).join(u'\n').contains(product))
            fault(message, u"lacks Kestrovale in Latin letters"_s);
    }

    void checkFixed()
    {
        const OrderedJson &fixed = objectMember(glossary_, "fixed");
        for (const auto &entry : fixed.items()) {
            const QString message = fromJsonString(entry.key());
            if (!declared(message, u"fixed"_s))
                continue;
            // An object asks for the mark at the very end of the text; a text or a list asks for
            // it anywhere.
            const bool atEnd = entry.value().is_object();
            const QStringList marks = stringsOf(atEnd ? member(entry.value(), "endsWith") : entry.value());
            // An empty mark is refused because every text contains and ends with it, so it would
            // check nothing. An object without "endsWith" arrives here as an empty list.
            if (marks.isEmpty() || marks.contains(QString())) {
                faults_.append(
                    u"glossary: the fixed marks of %1 are not a text, texts or {\"endsWith\": text}"_s.arg(
                        message));
                continue;
            }
            for (const QString &mark : marks) {
                const QString wanted = byPlace(mark, argumentsOf(message));
                // Every variant must hold the mark, unlike terms, which need it in one only. With
                // an alias or a missing message there are no variants and nothing is reported.
                for (const QString &text : ownTexts(message)) {
                    // A variant that leaves a value out (the label when a name is
                    // empty, the sentence when no address is set) cannot hold a
                    // mark built around that value.
                    if (!insertsEveryPlaceholderOf(text, wanted))
                        continue;
                    if (atEnd && !text.endsWith(wanted))
                        fault(message, u"does not end with its fixed mark “%1”"_s.arg(wanted));
                    else if (!atEnd && !text.contains(wanted))
                        fault(message, u"lacks its fixed mark “%1”"_s.arg(wanted));
                }
            }
        }
    }

    void checkTerms()
    {
        const OrderedJson &terms = objectMember(glossary_, "terms");
        for (const auto &term : terms.items()) {
            const QString word = fromJsonString(term.key());
            const OrderedJson &value = term.value();
            const std::optional<QString> rendering = jsonText(value.is_object() ? member(value, "rendering")
                                                                                : value);
            if (!rendering || rendering->isEmpty()) {
                faults_.append(u"glossary: the term “%1” has no rendering"_s.arg(word));
                continue;
            }
            QSet<QString> excepted;
            if (value.is_object()) {
                for (const auto &exception : objectMember(value, "except").items()) {
                    const QString message = fromJsonString(exception.key());
                    if (!declared(message, u"the term “%1”"_s.arg(word)))
                        continue;
                    // A missing reason is a fault of the glossary, yet the message is still
                    // excepted below; otherwise the same entry would also be reported as not
                    // rendered.
                    if (jsonText(exception.value()).value_or(QString()).trimmed().isEmpty())
                        faults_.append(
                            u"glossary: the exception of %1 from “%2” gives no reason"_s.arg(message, word));
                    excepted.insert(message);
                }
            }
            // Matches whole words in any case: "library" is found in "Library" and "library's" but
            // not in "libraries". The word is escaped so that its punctuation is taken literally,
            // and the Unicode option lets \b treat accented letters as parts of words.
            const QRegularExpression standsIn(u"\\b"_s + QRegularExpression::escape(word) + u"\\b"_s,
                                              QRegularExpression::CaseInsensitiveOption
                                                  | QRegularExpression::UseUnicodePropertiesOption);
            for (const auto &message : messages_.items()) {
                const QString name = fromJsonString(message.key());
                if (excepted.contains(name) || !english_.contains(message.key()))
                    continue;
                if (!textsOf(english_[message.key()]).join(u'\n').contains(standsIn))
                    continue;
                const QStringList own = ownTexts(name).values();
                // One variant with the rendering is enough, and it may be part of a longer word:
                // "Bibliothèques" satisfies "bibliothèque". A message without texts of its own is
                // left alone.
                if (!own.isEmpty() && !own.join(u'\n').contains(*rendering, Qt::CaseInsensitive))
                    fault(name, u"“%1” is not rendered “%2”"_s.arg(word, *rendering));
            }
        }
    }

    void checkGiven()
    {
        const OrderedJson &given = objectMember(glossary_, "given");
        for (const auto &entry : given.items()) {
            const QString message = fromJsonString(entry.key());
            if (!declared(message, u"given"_s))
                continue;
            const OrderedJson &value = entry.value();
            const bool partial = value.is_object() && value.contains("partial");
            if (!messages_.contains(entry.key()) || isAlias(messages_[entry.key()])) {
                // A text given only in part waits for the rest in English.
                if (!partial)
                    fault(message, u"given, but the language has no text of its own for it"_s);
                continue;
            }
            const QStringList arguments = argumentsOf(message);
            const QMap<QString, QString> own = ownTexts(message);
            if (partial) {
                // A given sentence may stand in any variant, so they are searched as one text.
                const QString all = QStringList(own.values()).join(u'\n');
                for (const QString &sentence : stringsOf(value["partial"])) {
                    if (!all.contains(byPlace(sentence, arguments)))
                        fault(message, u"lacks its given sentence “%1”"_s.arg(byPlace(sentence, arguments)));
                }
                continue;
            }
            const QMap<QString, QString> wanted = variantsByPlace(value, arguments);
            // The forms must agree before their texts are compared, so that each key looked up in
            // own below exists. Given =1 and other, a message with one and other fails here, even
            // if the wording is the same.
            if (wanted.keys() != own.keys()) {
                fault(message,
                      u"gives %1 where it was given %2"_s.arg(own.keys().join(u", "_s),
                                                              wanted.keys().join(u", "_s)));
                continue;
            }
            for (auto text = wanted.begin(); text != wanted.end(); ++text) {
                if (own[text.key()] == text.value())
                    continue;
                // "text" is the key of a message with a single text, where naming the form would
                // tell nothing; a plural form is shown, as in " (other)".
                const QString which = text.key() == u"text" ? QString() : u" (%1)"_s.arg(text.key());
                // All three values go into one arg() call, which fills them in a single pass;
                // chained calls could replace a "%2" that belongs to a text.
                fault(message, u"reads “%1”%2, given “%3”"_s.arg(own[text.key()], which, text.value()));
            }
        }
    }

    // The three objects belong to the caller and must outlive the Lint, which copies none of them.
    const OrderedJson &glossary_;
    const OrderedJson &messages_;
    const OrderedJson &english_;
    QStringList faults_;
};

} // namespace

QStringList lintGlossary(const OrderedJson &glossary, const OrderedJson &messages, const OrderedJson &english)
{
    return Lint(glossary, messages, english).run();
}

} // namespace kestrovale::l10n
