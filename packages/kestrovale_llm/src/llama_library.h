#pragma once

#include <QString>

#include <llama.h>

#include <cstdint>

namespace kestrovale::llama {

/// The context length every completion runs in.
inline constexpr std::uint32_t contextTokens = 4096;
/// Every layer where a GPU backend is present; none is on a CPU-only build.
inline constexpr std::int32_t allLayers = 999;

/// The folder of the CPU variants this build was linked against.
QString defaultVariantsFolder();

/// Once per process, before the first load: the library's log goes to
/// "kestrovale.llm" (its chatter at debug level), and the CPU variants of
/// `variantsFolder` are loaded, the library picking the best for this
/// processor. Later calls do nothing, whatever folder they name.
void prepare(const QString &variantsFolder);

/// The library's defaults but for the layers offloaded: all of them.
llama_model_params modelParams();
/// The library's defaults but for the context length.
llama_context_params contextParams();

} // namespace kestrovale::llama
