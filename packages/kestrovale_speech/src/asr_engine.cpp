#include "kestrovale/speech/asr_engine.h"

#include "kestrovale/speech/speech_model_catalog.h"

namespace kestrovale {

namespace {

struct EngineRow {
    AsrEngine engine;
    const char *name;
    const char *packId; ///< null: no pack
};

// In declaration order.
// clang-format off
constexpr EngineRow kEngines[] = {
    {AsrEngine::deviceBuiltIn,           "std",              nullptr},
    {AsrEngine::nemotron,                "nemotron",         "nemotron-3.5-streaming"},
    {AsrEngine::nemotronMax,             "nemotron-max",     "nemotron-3.5-streaming-max"},
    {AsrEngine::tOne,                    "t-one",            "t-one-streaming"},
    {AsrEngine::gigaAm,                  "gigaam",           "gigaam-v3-ctc"},
    {AsrEngine::georgian,                "ka-fastconformer", "ka-fastconformer-streaming"},
    {AsrEngine::gigaAmMultilingual,      "gigaam-ml",        "gigaam-multilingual-ctc"},
    {AsrEngine::gigaAmMultilingualLarge, "gigaam-ml-large",  "gigaam-multilingual-large-ctc"},
    {AsrEngine::basque,                  "eu-conformer",     "eu-conformer-ctc"},
    {AsrEngine::catalan,                 "ca-conformer",     "ca-conformer-transducer"},
    {AsrEngine::turkishLight,            "tr-zipformer",     "tr-zipformer-streaming"},
    {AsrEngine::none,                    "none",             nullptr},
    {AsrEngine::other,                   "other",            nullptr},
};
// clang-format on

} // namespace

QString asrEngineName(AsrEngine engine)
{
    return QString::fromLatin1(kEngines[int(engine)].name);
}

AsrEngine asrEngineFromCatalogId(const QString &name)
{
    for (const EngineRow &row : kEngines) {
        if (name == QLatin1String(row.name))
            return row.engine;
    }
    return AsrEngine::other;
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
