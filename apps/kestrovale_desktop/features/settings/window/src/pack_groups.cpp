/*
 * Splits the speech packs into language groups and derives each group's header, card order and
 * recommended pack. A group pairs its languages with the policy found for one representative
 * language. Card order and recommendation both read the policy's engines but apply different
 * rules, so the recommended pack need not be the first card.
 */
#include "kestrovale/settings_window/pack_groups.h"

#include "kestrovale/l10n/native_language_names.h"

#include <QHash>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

// Adds nothing when the languages are empty or no policy exists for policyLanguage, so the caller
// can pass a list that filtering has emptied.
void appendGroup(QList<PackGroup> &groups, QStringList languages, const QString &policyLanguage,
                 bool lightHardware)
{
    if (languages.isEmpty())
        return;
    if (auto policy = DesktopPackPolicy::forLanguage(policyLanguage, lightHardware))
        groups.append(PackGroup{std::move(languages), std::move(*policy)});
}

bool isCentralAsian(const QString &code)
{
    return code == u"kk"_s || code == u"ky"_s || code == u"uz"_s;
}

} // namespace

QList<PackGroup> buildPackGroups(const QList<SpeechModelSpec> &catalog, bool lightHardware)
{
    QStringList lightLanguages;
    QList<SpeechModelSpec> lightPacks;
    for (const SpeechModelSpec &pack : catalog) {
        if (pack.weightClass != ModelWeightClass::light)
            continue;
        lightPacks.append(pack);
        lightLanguages.append(pack.languages);
    }

    QList<PackGroup> groups;
    appendGroup(groups, {u"ru"_s}, u"ru"_s, lightHardware);
    QStringList multilingual = DesktopPackPolicy::multilingualLanguages();
    // Languages of light packs are taken up by the last loop, so they leave the shared group;
    // otherwise they would be listed in both. This is why the light packs are collected first.
    multilingual.removeIf([&lightLanguages](const QString &code) { return lightLanguages.contains(code); });
    appendGroup(groups, multilingual, u"en"_s, lightHardware);
    appendGroup(groups, {u"ca"_s}, u"ca"_s, lightHardware);
    appendGroup(groups, {u"ka"_s}, u"ka"_s, lightHardware);
    appendGroup(groups, {u"eu"_s}, u"eu"_s, lightHardware);
    appendGroup(groups, {u"kk"_s, u"ky"_s, u"uz"_s}, u"kk"_s, lightHardware);
    for (const SpeechModelSpec &pack : lightPacks) {
        if (!pack.languages.isEmpty())
            appendGroup(groups, pack.languages, pack.languages.first(), lightHardware);
    }
    return groups;
}

QString speechLanguageName(const QString &code)
{
    // A code without a known native name is shown in capitals, "xx" as "XX".
    return nativeLanguageName(code).value_or(code.toUpper());
}

PackGroupHeader packGroupHeader(const l10n::AppLocalizations &texts, const QStringList &languages)
{
    QStringList names;
    for (const QString &code : languages)
        names.append(speechLanguageName(code));
    const QString joined = names.join(u" · "_s);
    // Three languages still show as names alone; from four on, the count becomes the title and the
    // joined names move to the second line.
    if (languages.size() > 3)
        return {texts.voicePackLanguages(languages.size()), joined};
    return {joined, std::nullopt};
}

bool isPrecisePack(const SpeechModelSpec &pack)
{
    // Matched by exact id, so an id changed in the catalog has to change here and in
    // recommendedPack too.
    return pack.id == u"gigaam-v3-ctc"_s || pack.id == u"nemotron-3.5-streaming-max"_s
        || pack.id == u"gigaam-multilingual-large-ctc"_s;
}

QList<SpeechModelSpec> packGroupCards(const PackGroup &group)
{
    QList<SpeechModelSpec> cards;
    // Two passes keep the policy's order within each half: engines P1, A, P2, B with P1 and P2
    // precise come out as A, B, P1, P2.
    for (const SpeechModelSpec &pack : group.policy.engines) {
        if (!isPrecisePack(pack))
            cards.append(pack);
    }
    for (const SpeechModelSpec &pack : group.policy.engines) {
        if (isPrecisePack(pack))
            cards.append(pack);
    }
    return cards;
}

std::optional<SpeechModelSpec> recommendedPack(const PackGroup &group, bool lightHardware)
{
    // The light pack wins on light hardware, for Central Asian groups too; the check by id below
    // is reached only when the group has no light engine.
    if (lightHardware) {
        for (const SpeechModelSpec &pack : group.policy.engines) {
            if (pack.weightClass == ModelWeightClass::light)
                return pack;
        }
    }
    if (!group.languages.isEmpty() && isCentralAsian(group.languages.first())) {
        for (const SpeechModelSpec &pack : group.policy.engines) {
            if (pack.id == u"gigaam-multilingual-large-ctc"_s)
                return pack;
        }
    }
    return std::nullopt;
}

} // namespace kestrovale
