#include "kestrovale/speech/asr_engine.h"

#include "kestrovale/speech/speech_model_catalog.h"

#include "kestrovale/analytics/analytics_tokens.h"

namespace kestrovale {

namespace {

struct EngineRow {
    AsrEngine engine;
    const char *packId; ///< null: no pack
};

// In declaration order; the report names are the usage events' tokens.
// clang-format off
constexpr EngineRow kEngines[] = {
    {AsrEngine::deviceBuiltIn,           nullptr},
    {AsrEngine::nemotron,                "nemotron-3.5-streaming"},
    {AsrEngine::nemotronMax,             "nemotron-3.5-streaming-max"},
    {AsrEngine::tOne,                    "t-one-streaming"},
    {AsrEngine::gigaAm,                  "gigaam-v3-ctc"},
    {AsrEngine::georgian,                "ka-fastconformer-streaming"},
    {AsrEngine::gigaAmMultilingual,      "gigaam-multilingual-ctc"},
    {AsrEngine::gigaAmMultilingualLarge, "gigaam-multilingual-large-ctc"},
    {AsrEngine::basque,                  "eu-conformer-ctc"},
    {AsrEngine::catalan,                 "ca-conformer-transducer"},
    {AsrEngine::turkishLight,            "tr-zipformer-streaming"},
    {AsrEngine::none,                    nullptr},
    {AsrEngine::other,                   nullptr},
};
// clang-format on

} // namespace

QString asrEngineName(AsrEngine engine)
{
    return asrEngineWireTokens().value(int(engine));
}

AsrEngine asrEngineFromCatalogId(const QString &name)
{
    const qsizetype index = asrEngineWireTokens().indexOf(name);
    return index < 0 ? AsrEngine::other : AsrEngine(index);
}

AsrEngine asrEngineOfSpec(const SpeechModelSpec &spec)
{
    for (const EngineRow &row : kEngines) {
        if (row.packId && spec.id == QLatin1String(row.packId))
            return row.engine;
    }
    return AsrEngine::other;
}

AsrEngine asrEngineFor(const std::optional<QString> &id)
{
    if (!id)
        return AsrEngine::other;
    const AsrEngine named = asrEngineFromCatalogId(*id);
    if (named != AsrEngine::other)
        return named;
    if (*id == QLatin1String("system"))
        return AsrEngine::deviceBuiltIn;
    for (const SpeechModelSpec &spec : SpeechModelCatalog::builtInRecognisers()) {
        if (spec.id == *id)
            return asrEngineOfSpec(spec);
    }
    return AsrEngine::other;
}

QCoro::Task<bool> StandardSpeechEngine::granted()
{
    co_return true;
}

} // namespace kestrovale
