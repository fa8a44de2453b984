/*
 * Picks the translated name and descriptor of a speech pack from its weight class, its id and the
 * other packs of its languages. The checks run from the most specific to the general, so their
 * order decides which text wins.
 */
#include "kestrovale/settings/pack_naming.h"

#include "kestrovale/speech/speech_model_catalog.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Compared whole with the packs' ids: an id changed in the catalogue but not here would be named
// like a dedicated pack.
constexpr QStringView studioFast = u"nemotron-3.5-streaming";
constexpr QStringView studioPrecise = u"nemotron-3.5-streaming-max";

bool isStudio(const QString &id)
{
    return id == studioFast || id == studioPrecise;
}

// The packs that listen more closely than the others of their languages.
bool isPrecise(const QString &id)
{
    return id == u"gigaam-v3-ctc" || id == u"gigaam-multilingual-large-ctc";
}

bool sharesLanguage(const SpeechModelSpec &left, const SpeechModelSpec &right)
{
    // One common language is enough. Codes are compared as plain text, and a pack without
    // languages shares with none.
    return std::any_of(left.languages.cbegin(), left.languages.cend(),
                       [&](const QString &language) { return right.languages.contains(language); });
}

} // namespace

QString packOptionName(const l10n::AppLocalizations &catalog, const SpeechModelSpec &pack)
{
    return packOptionName(catalog, pack, SpeechModelCatalog::builtInRecognisers());
}

QString packOptionName(const l10n::AppLocalizations &catalog, const SpeechModelSpec &pack,
                       const QList<SpeechModelSpec> &recognisers)
{
    // Comes first, so a light pack gets this name whatever its id or its languages.
    if (pack.weightClass == ModelWeightClass::light)
        return catalog.engineOptionDedicatedLight();
    if (pack.id == studioFast)
        return catalog.engineOptionLightPack();
    if (pack.id == studioPrecise)
        return catalog.engineOptionLargePack();
    // The pack itself counts, whether or not the list holds it.
    qsizetype sharing = 1;
    // The two studio packs are left out, or a pack they overlap with could not count as the only
    // one of its languages. If one other recogniser shares a language with gigaam-v3-ctc, sharing
    // becomes 2 and the pack is named precise, the other fast; with none it stays 1 and the name
    // is plain "dedicated".
    for (const SpeechModelSpec &other : recognisers) {
        if (other.id != pack.id && !isStudio(other.id) && sharesLanguage(other, pack))
            ++sharing;
    }
    if (sharing == 1)
        return catalog.engineOptionDedicated();
    return isPrecise(pack.id) ? catalog.engineOptionDedicatedPrecise() : catalog.engineOptionDedicatedFast();
}

QString packDescriptor(const l10n::AppLocalizations &catalog, const SpeechModelSpec &pack)
{
    if (isPrecise(pack.id))
        return catalog.engineLabelMaxAccuracy();
    if (isStudio(pack.id))
        return catalog.engineLabelMultilang();
    if (pack.id == u"ca-conformer-transducer")
        return catalog.engineLabelLight();
    // Also the text for any id not known here, so a new pack that does not stream needs a case
    // above.
    return catalog.engineLabelStreaming();
}

} // namespace kestrovale
