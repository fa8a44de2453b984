/*
 * Maps a language to the recogniser packs that may serve it, in order of preference, and to the
 * primary one to fall back on. A fixed table gives the base policy, and `forLanguage` then merges
 * in the catalog's light pack: first and primary on light hardware, last otherwise. The table's
 * ids have to exist in the built-in catalog, because the lookup asserts and then dereferences.
 */
#include "kestrovale/voice_packs/desktop_pack_policy.h"

#include "kestrovale/speech/speech_model_catalog.h"

#include <algorithm>
#include <array>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

const SpeechModelSpec &pack(const QString &id)
{
    const QList<SpeechModelSpec> &catalog = SpeechModelCatalog::builtInRecognisers();
    const auto found = std::find_if(catalog.cbegin(), catalog.cend(),
                                    [&id](const SpeechModelSpec &spec) { return spec.id == id; });
    Q_ASSERT(found != catalog.cend());
    return *found;
}

struct Row {
    QStringList languages; ///< empty: every language the multilingual pack supports
    DesktopPackPolicy policy;
};

DesktopPackPolicy policyOf(std::initializer_list<QString> ids, const QString &primary)
{
    DesktopPackPolicy policy;
    for (const QString &id : ids)
        policy.engines.append(pack(id));
    policy.primary = pack(primary);
    return policy;
}

// Tried in order, first match wins: Russian, which the multilingual packs
// also support, keeps its own row.
const std::array<Row, 6> &rows()
{
    // Built on the first call, and static so that the pointers `baseFor` returns into it stay
    // valid.
    static const std::array<Row, 6> table{{
        {{u"ru"_s}, policyOf({u"t-one-streaming"_s, u"gigaam-v3-ctc"_s}, u"t-one-streaming"_s)},
        {{u"ka"_s}, policyOf({u"ka-fastconformer-streaming"_s}, u"ka-fastconformer-streaming"_s)},
        {{u"eu"_s}, policyOf({u"eu-conformer-ctc"_s}, u"eu-conformer-ctc"_s)},
        {{u"ca"_s}, policyOf({u"ca-conformer-transducer"_s}, u"ca-conformer-transducer"_s)},
        {{u"kk"_s, u"ky"_s, u"uz"_s},
         policyOf({u"gigaam-multilingual-large-ctc"_s, u"gigaam-multilingual-ctc"_s},
                  u"gigaam-multilingual-ctc"_s)},
        {{},
         policyOf({u"nemotron-3.5-streaming-max"_s, u"nemotron-3.5-streaming"_s},
                  u"nemotron-3.5-streaming"_s)},
    }};
    return table;
}

const DesktopPackPolicy *baseFor(const QString &language)
{
    const QString base = baseLanguageOf(language);
    for (const Row &row : rows()) {
        // Only the last row has no language list, so its test is whether the multilingual pack
        // supports the language. It would also match Russian if it stood earlier.
        if (row.languages.isEmpty() ? pack(u"nemotron-3.5-streaming"_s).supports(language)
                                    : row.languages.contains(base))
            return &row.policy;
    }
    return nullptr;
}

} // namespace

std::optional<DesktopPackPolicy> DesktopPackPolicy::forLanguage(const QString &language,
                                                                std::optional<bool> lightHardware)
{
    const DesktopPackPolicy *base = baseFor(language);
    const std::optional<SpeechModelSpec> light = SpeechModelCatalog::lightFor(language);
    if (!base)
        return lightOnly(light);
    if (!light)
        return *base;
    QList<SpeechModelSpec> rest = base->engines;
    // Taking the light pack out first keeps it from being listed twice when the base row already
    // names it.
    rest.removeAll(*light);
    DesktopPackPolicy policy;
    if (lightHardware.value_or(SpeechModelCatalog::lightHardware())) {
        policy.engines = QList<SpeechModelSpec>{*light} + rest;
        policy.primary = *light;
    } else {
        // With a row of A, B and a light pack L this gives A, B, L and keeps the row's primary;
        // light hardware gives L, A, B with L as primary.
        policy.engines = rest + QList<SpeechModelSpec>{*light};
        policy.primary = base->primary;
    }
    return policy;
}

// Serves languages without a table row: the light pack is then the sole engine and the primary,
// and without one the language has no policy.
std::optional<DesktopPackPolicy> DesktopPackPolicy::lightOnly(const std::optional<SpeechModelSpec> &light)
{
    if (!light)
        return std::nullopt;
    return DesktopPackPolicy{{*light}, *light};
}

QStringList DesktopPackPolicy::multilingualLanguages()
{
    QStringList languages = pack(u"nemotron-3.5-streaming"_s).languages;
    languages.removeAll(u"ru"_s);
    return languages;
}

} // namespace kestrovale
