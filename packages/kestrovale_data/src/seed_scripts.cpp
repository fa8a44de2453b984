/*
 * Builds the demo script a new library can start with and works out which language it should be
 * in. systemSeedLanguage reduces the system locale to a bare language code, and seedScripts takes
 * such a code and looks up the matching texts in the seed tables. A code without a starter falls
 * back to English. The paragraphs are then joined into one local, pinned script, with one of them
 * swapped on a computer.
 */
#include "kestrovale/data/seed_scripts.h"

#include "seed_starters.h"

#include <QLocale>

namespace kestrovale {
namespace {

// Makes an owning QString from a view into the tables. The length is passed explicitly, so the
// text needs no terminator.
QString textOf(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

} // namespace

// Returns a list with exactly one script. The code must match a table row exactly: "de" gives
// German, while "de_DE" or "DE" finds no row and gives English. Pass locale names through
// seedLanguageFromLocaleName first.
QList<Script> seedScripts(const DateTime &now, bool forComputer, const QString &languageCode)
{
    // Views the string's own UTF-16 buffer without copying, so it is valid only as long as
    // languageCode is. It is used just for the lookup below.
    const std::u16string_view requested(reinterpret_cast<const char16_t *>(languageCode.utf16()),
                                        size_t(languageCode.size()));
    // The result is used without a further null check, which relies on the starters table keeping
    // its "en" row.
    const seeds::Starter *starter = seeds::findStarter(requested);
    if (!starter)
        starter = seeds::findStarter(u"en");

    // Looked up by the starter's code rather than the requested one, so after a fallback the cue
    // is English like the rest. It stays null on a phone and for a language without desktop
    // wording, and the starter's own paragraph is then kept.
    const seeds::LanguageText *computerCue = forComputer ? seeds::findComputerReaderCue(starter->code)
                                                         : nullptr;
    // The welcome goes first and the mixed-language aside directly after it, which is why the loop
    // below starts at 1. Seven starter paragraphs plus the aside make eight.
    QStringList paragraphs{textOf(starter->paragraphs[0])};
    if (const seeds::LanguageText *aside = seeds::findMixedLanguageAside(starter->code))
        paragraphs.append(textOf(aside->text));
    // The paragraph to replace is found by its "##>1" marker line, not by its position. The
    // desktop text has to bring the same marker along, because it replaces the whole paragraph.
    for (size_t i = 1; i < starter->paragraphs.size(); ++i) {
        const std::u16string_view paragraph = starter->paragraphs[i];
        paragraphs.append(textOf(computerCue && paragraph.starts_with(u"##>1\n") ? computerCue->text
                                                                                 : paragraph));
    }

    // The id is the same for every language and every call, so two seeded scripts can't be told
    // apart by id. The update time is 120,000,000 microseconds, or two minutes, before now. Blank
    // lines separate the paragraphs, so each marker line opens its own block.
    return {Script({.id = QStringLiteral("demo-welcome"),
                    .title = textOf(starter->title),
                    .source = ScriptSource::local,
                    .languageCode = textOf(starter->code),
                    .text = paragraphs.join(QStringLiteral("\n\n")),
                    .updatedAt = now.addMicroseconds(-120'000'000),
                    .coverColor = starter->coverColor,
                    .pinned = true})};
}

// Keeps what stands before the first underscore or hyphen: "pt_BR" and "pt-BR" both give "pt", and
// "fi" stays whole. An empty name gives an empty string. Letter case is left alone, and the result
// isn't checked against the seed tables.
QString seedLanguageFromLocaleName(QStringView localeName)
{
    qsizetype end = 0;
    while (end < localeName.size() && localeName[end] != u'_' && localeName[end] != u'-')
        ++end;
    const QStringView language = localeName.left(end);
    // Both written forms of Norwegian share the single "no" row in the tables. Without this step
    // "nb_NO" would give "nb", find no starter and end up in English.
    if (language == u"nb" || language == u"nn")
        return QStringLiteral("no");
    return language.toString();
}

// Gives nullopt only when the locale name has no language part. A locale named "C" comes back as
// "C", which has no starter, so seedScripts then uses English.
std::optional<QString> systemSeedLanguage()
{
    QString language = seedLanguageFromLocaleName(QLocale::system().name());
    if (language.isEmpty())
        return std::nullopt;
    return language;
}

} // namespace kestrovale
