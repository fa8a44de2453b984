/*
 * Settles what text, language and state dictation works with: it trims text to a length limit,
 * picks a language from an offered list, and folds Qt's application state and a foreground flag
 * into one state. The functions share no state that changes between calls. A language is returned
 * only if it is in the offered list, except that the opening choice ends at "en" without checking
 * the list.
 */
#include "kestrovale/dictation_view/dictation_panel_rules.h"

#include "kestrovale/dictation/dictation_paragraphs.h"
#include "kestrovale/domain/language_detection.h"
#include "kestrovale/speech/speech_model_spec.h"

#include <QHash>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The most languages are told apart well within this much text.
constexpr qsizetype languageSample = 4096;

/// The language part of a locale name, with codes the platforms still hand
/// out read as their current ones, and both written Norwegians as "no".
QString systemLanguageOf(const QString &localeName)
{
    // Both separators are cut, so "pt_BR" gives "pt" and "zh-Hans-CN" gives "zh"; "nb_NO" gives
    // "nb", which the table then turns into "no".
    QString language = localeName.section(u'_', 0, 0).section(u'-', 0, 0).toLower();
    static const QHash<QString, QString> current{
        {u"iw"_s, u"he"_s}, {u"in"_s, u"id"_s}, {u"ji"_s, u"yi"_s}, {u"jw"_s, u"jv"_s},
        {u"mo"_s, u"ro"_s}, {u"nb"_s, u"no"_s}, {u"nn"_s, u"no"_s},
    };
    return current.value(language, language);
}

} // namespace

QString cutToDictationLimit(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // The limit counts UTF-16 units and can fall inside a surrogate pair or between a letter and
    // its combining accent. The cut then moves back to where that grapheme starts: with limit 5
    // and an emoji in units 4 and 5, four units remain.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(limit);
    const qsizetype cut = graphemes.isAtBoundary() ? limit : graphemes.toPreviousBoundary();
    // With no earlier boundary the cut is -1, which left() would read as the whole text, so it is
    // raised to 0.
    return text.left(std::max<qsizetype>(cut, 0));
}

QString dictationOpeningLanguage(const std::optional<QString> &stored, const QString &systemLocaleName,
                                 const QStringList &offered)
{
    if (stored && offered.contains(*stored))
        return *stored;
    const QString system = systemLanguageOf(systemLocaleName);
    if (offered.contains(system))
        return system;
    return u"en"_s;
}

std::optional<QString> dictationLanguageAt(const Script &script, std::optional<qsizetype> offset,
                                           const QStringList &offered)
{
    // Unless the primary language is pinned, the opening sample has to give a decisive language;
    // otherwise not even the paragraph's own language is tried.
    if (!script.primaryLanguagePinned() && !detectDecisiveLanguage(script.text().left(languageSample)))
        return std::nullopt;
    QStringList candidates;
    if (offset) {
        qsizetype at = *offset;
        // Paragraphs are counted in script.text(), so an offset is first mapped through the
        // projection if the script has one.
        if (const auto &projection = script.sourceProjection())
            at = projection->projectionOffsetOf(at);
        const qsizetype paragraph = paragraphIndexAt(script.text(), at);
        const QStringList &languages = script.paragraphLanguages();
        if (paragraph >= 0 && paragraph < languages.size())
            candidates.append(languages.at(paragraph));
    }
    // The primary language comes second, and decides when there is no offset or the paragraph's
    // language is not offered.
    candidates.append(script.primaryLanguage());
    for (const QString &candidate : candidates) {
        const QString base = baseLanguageOf(candidate);
        if (offered.contains(base))
            return base;
    }
    return std::nullopt;
}

DictationAppState dictationAppStateOf(Qt::ApplicationState application, bool foreground)
{
    switch (application) {
    case Qt::ApplicationSuspended:
        return DictationAppState::paused;
    case Qt::ApplicationHidden:
        return DictationAppState::hidden;
    case Qt::ApplicationInactive:
        return foreground ? DictationAppState::inactive : DictationAppState::hidden;
    case Qt::ApplicationActive:
        break;
    }
    return foreground ? DictationAppState::resumed : DictationAppState::hidden;
}

} // namespace kestrovale
