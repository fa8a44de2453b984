/*
 * Builds the prompt that asks a model to name a group from its members' titles, then decides
 * whether the answer can stand as the name. The static helpers prepare the input: one cuts a title
 * list to the prompt's limits, another picks a language from codes. The constructor applies
 * neither, so a caller who wants the limits runs them first. The prompt and the check of the
 * answer both read the stored titles and language, so they must come from the same request.
 */
#include "kestrovale/ai/group_name_request.h"

#include "joined_paragraphs.h"
#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/title_request.h"
#include "kestrovale/ai/translation_window.h"
#include "kestrovale/core/white_space.h"
#include "prompt_book.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// What each title adds to the budget besides its own bytes: the "- " and
/// the line break around it.
constexpr qsizetype titleLineBytes = 3;

/// The first `units` units of the text, one fewer when the last would be
/// the first half of a pair: a cut never leaves half a character behind.
QString headOf(const QString &text, qsizetype units)
{
    qsizetype end = units;
    // Testing `end < text.size()` first keeps `text[end]` in range. With two letters followed by
    // an emoji, a cut at 3 falls between the halves of the pair and moves back to 2.
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    return text.left(end);
}

/// "de" of "de-AT", "de_CH" and "DE".
QString baseOf(const QString &code)
{
    QString dashed = code;
    dashed.replace(u'_', u'-');
    return dashed.section(u'-', 0, 0).toLower();
}

} // namespace

GroupNameRequest::GroupNameRequest(QStringList titles, QString language)
    : m_titles(std::move(titles)), m_language(std::move(language))
{
}

// Takes titles in their given order until the count or the byte budget is reached. Titles that are
// blank after trimming use up neither.
QStringList GroupNameRequest::within(const QStringList &titles)
{
    QStringList taken;
    qsizetype total = 0;
    for (const QString &raw : titles) {
        if (taken.size() >= maxTitles)
            break;
        QString title = trimText(collapseEcmaSpace(raw));
        if (title.isEmpty())
            continue;
        if (title.size() > maxTitleUnits)
            title = trimText(headOf(title, maxTitleUnits)) + u"…"_s;
        // The cost is counted after shortening, so the three bytes of "…" are in it: "ab" costs 2
        // + 3 = 5. The first title over the budget ends the list, even if a shorter one follows.
        total += utf8Bytes(title) + titleLineBytes;
        if (total > titleBudgetBytes)
            break;
        taken.append(std::move(title));
    }
    return taken;
}

// Returns the base language held by more than half of all codes, else the fallback. Empty, "mul"
// and "und" codes get no vote but still count in `codes.size()`: "de", "de-AT", "und" and an empty
// code give 2 * 2 > 4, which is false, so the fallback is used.
QString GroupNameRequest::languageFor(const QStringList &codes, const QString &fallback)
{
    std::vector<std::pair<QString, qsizetype>> counts;
    qsizetype counted = 0;
    for (const QString &code : codes) {
        if (code.isEmpty())
            continue;
        const QString base = baseOf(code);
        if (base.isEmpty() || base == u"mul" || base == u"und")
            continue;
        ++counted;
        const auto known = std::find_if(counts.begin(), counts.end(),
                                        [&](const auto &entry) { return entry.first == base; });
        if (known == counts.end())
            counts.emplace_back(base, 1);
        else
            ++known->second;
    }
    for (const auto &[base, count] : counts) {
        if (count * 2 > counted && count * 2 > codes.size())
            return base;
    }
    return fallback;
}

// Reduces a text to its lower-cased letter and number runs, so that case and punctuation don't
// matter in a comparison: "Q3: Budget!" becomes "q3 budget".
QString GroupNameRequest::keyOf(const QString &text)
{
    static const QRegularExpression runs(u"[\\p{L}\\p{N}]+"_s,
                                         QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    QRegularExpressionMatchIterator matches = runs.globalMatch(text.toLower());
    while (matches.hasNext())
        found.append(matches.next().captured());
    return found.join(u' ');
}

QString GroupNameRequest::prompt(bool strict) const
{
    using prompt_book::fill;
    const QString name = TranslationWindow::languageName(m_language);
    prompt_book::PromptLines lines;
    lines.line(fill(u"groupName.brief", {{u"language", name}}));
    lines.line(fill(u"groupName.fit", {{u"language", name}}));
    lines.line(fill(u"groupName.examples", {{u"language", name}}));
    if (m_language.toLower().startsWith(u"en"))
        lines.line(prompt_book::text(u"groupName.englishCase"));
    else
        lines.line(fill(u"groupName.headingCase", {{u"language", name}}));
    lines.line(fill(u"groupName.rules", {{u"language", name}}));
    if (strict)
        lines.line(fill(u"groupName.strict", {{u"language", name}}));
    lines.blank();
    lines.line(prompt_book::text(u"groupName.titlesHeading"));
    for (const QString &title : m_titles)
        lines.line(fill(u"groupName.title", {{u"title", title}}));
    lines.blank();
    return lines.last(fill(u"groupName.closing", {{u"language", name}}));
}

// Cleans the answer before judging it, so the limits apply to the name that is returned and not to
// the raw answer.
std::optional<QString> GroupNameRequest::nameIn(const QString &answer) const
{
    QString name = TitleRequest::clean(answer);
    if (!stands(name))
        return std::nullopt;
    return name;
}

bool GroupNameRequest::stands(const QString &name) const
{
    if (name.isEmpty() || name.size() > maxNameUnits)
        return false;
    // Words are counted by their spaces: two spaces make three words.
    if (name.count(u' ') + 1 > maxNameWords)
        return false;
    if (!LanguageGuard::inScriptOf(name, m_language))
        return false;
    const QString key = keyOf(name);
    if (key.isEmpty())
        return false;
    // A name that only repeats one title is refused when there are several; a group of one may
    // carry its title's name.
    if (m_titles.size() > 1)
        return std::none_of(m_titles.begin(), m_titles.end(),
                            [&](const QString &title) { return keyOf(title) == key; });
    return true;
}

} // namespace kestrovale
