/*
 * Sets llama.cpp up for the process and supplies the parameters with which models and contexts are
 * made.
 */
#include "llama_library.h"

#include <QLoggingCategory>

#include <ggml-backend.h>

#include <mutex>

namespace kestrovale::llama {

namespace {

// Debug lines stay silent unless the logging rules enable them for this category.
Q_LOGGING_CATEGORY(llmLog, "kestrovale.llm", QtWarningMsg)

/// The library logs line by line and in pieces ("CONT"); a piece keeps the
/// level of the line it continues.
void forwardLog(ggml_log_level level, const char *text, void *)
{
    // Kept per thread, so a continuation takes its level from the line its own thread began.
    static thread_local ggml_log_level lineLevel = GGML_LOG_LEVEL_INFO;
    if (level != GGML_LOG_LEVEL_CONT)
        lineLevel = level;
    // Trimming removes the line break the library sends; a blank piece is dropped, but only after
    // its level was remembered.
    const QString line = QString::fromUtf8(text).trimmed();
    if (line.isEmpty())
        return;
    switch (lineLevel) {
    case GGML_LOG_LEVEL_ERROR:
        qCWarning(llmLog).noquote() << "error:" << line;
        break;
    case GGML_LOG_LEVEL_WARN:
        qCWarning(llmLog).noquote() << line;
        break;
    default:
        qCDebug(llmLog).noquote() << line;
        break;
    }
}

} // namespace

QString defaultVariantsFolder()
{
    return QStringLiteral(KESTROVALE_LLAMA_VARIANTS);
}

void prepare(const QString &variantsFolder)
{
    // Concurrent callers wait here until the first has finished. The log is redirected before the
    // variants load, so messages from that step are forwarded too.
    static std::once_flag once;
    std::call_once(once, [&] {
        llama_log_set(&forwardLog, nullptr);
        ggml_backend_load_all_from_path(variantsFolder.toUtf8().constData());
    });
}

llama_model_params modelParams()
{
    llama_model_params params = llama_model_default_params();
    params.n_gpu_layers = allLayers;
    return params;
}

llama_context_params contextParams()
{
    llama_context_params params = llama_context_default_params();
    params.n_ctx = contextTokens;
    return params;
}

} // namespace kestrovale::llama
