/*
 * Turns the script list into what the namer compares and sends: the ask for one collection, the
 * mark of its membership and the placing of the scripts. The mark and the placing sort their parts
 * first, so the order of titles or of collection ids does not count as a change.
 */
#include "collection_asks.h"

#include "kestrovale/ai/group_name_request.h"
#include "kestrovale/core/fnv1a.h"
#include "kestrovale/core/white_space.h"

#include <algorithm>

namespace kestrovale::collection_asks {

namespace {

/// Ascending by UTF-16 units, whatever the locale: a character beyond the
/// first plane sorts by its first surrogate, before U+E000 to U+FFFF.
void sortByUnits(QStringList &texts)
{
    // The lengths come from size(), so a null character inside a text does not end the comparison.
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
    });
}

} // namespace

CollectionAsk askOf(const QList<Script> &scripts, const QString &id, const QString &fallback)
{
    QStringList titles;
    QStringList languages;
    for (const Script &script : scripts) {
        if (!script.collectionIds().contains(id))
            continue;
        const QString title = script.titleOrOpening();
        // A blank title is left out of both lists, so its script has no say in the language
        // either.
        if (isBlankText(title))
            continue;
        titles.append(title);
        languages.append(script.languageCode());
    }
    // Language and mark are worked out before the moves below, since the mark needs the titles and
    // the language intact.
    QString language = GroupNameRequest::languageFor(languages, fallback);
    QString mark = markOf(titles, language);
    return CollectionAsk{.language = std::move(language),
                         .mark = std::move(mark),
                         .titles = std::move(titles)};
}

QString markOf(const QStringList &titles, const QString &language)
{
    QStringList sorted = titles;
    sortByUnits(sorted);
    Fnv1a32 hash;
    // Titles "b" and "a" in "en" are hashed as "en", "a", "b" on three lines, and the mark starts
    // with "2:".
    hash.feedUtf8(QString(language + u'\n' + sorted.join(u'\n')));
    return QString::number(titles.size()) + u':' + QString::number(hash.value(), 16);
}

QString placingOf(const QList<Script> &scripts)
{
    QStringList placed;
    for (const Script &script : scripts) {
        if (script.collectionIds().isEmpty())
            continue;
        QStringList ids = script.collectionIds();
        sortByUnits(ids);
        // Script s1 in collections c2 and c1 gives "s1>c1,c2". Scripts keep their list order, so
        // swapping two placed scripts changes the text.
        placed.append(script.id() + u'>' + ids.join(u','));
    }
    return placed.join(u';');
}

} // namespace kestrovale::collection_asks
