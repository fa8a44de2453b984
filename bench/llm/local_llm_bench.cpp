#include "kestrovale/llm/local_llm_backend.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <optional>

using namespace kestrovale;

namespace {

// The tests' half-megabyte random-weight model: the figures are the cost
// of the worker, the template, the sampler chain and the messages around
// the library, not of a real model's arithmetic.
const QString prompt = QStringLiteral(
    "Tell me a story about a lighthouse keeper and the ships she guides home.");

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_llm_local_model_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

template <typename T>
T finish(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<void> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    QCoro::Task<void> kept = keep(std::move(task), result);
    while (!result)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return std::move(*result);
}

/// One completion of `tokens` tokens on the worker: tokens per second, and
/// how long the first `onText` took (template, prompt, first token, message).
void streamedCompletion(benchmark::State &state)
{
    application();
    const int tokens = int(state.range(0));
    LocalLlmBackend backend;
    if (finish(backend.load(QStringLiteral(KESTROVALE_LLM_FIXTURE)))) {
        state.SkipWithError("the fixture model did not load");
        return;
    }
    double firstTextMs = 0;
    double generatedSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::optional<qint64> firstText;
        const LlmResult result = finish(backend.complete(prompt, tokens, [&](const QString &) {
            if (!firstText)
                firstText = clock.nsecsElapsed();
        }));
        const qint64 total = clock.nsecsElapsed();
        if (!result.ok() || !result->truncated || !firstText) {
            state.SkipWithError("the completion did not run to its token limit");
            return;
        }
        firstTextMs += double(*firstText) / 1e6;
        generatedSeconds += double(total) / 1e9;
    }
    const auto iterations = double(state.iterations());
    state.counters["firstTextMs"] = firstTextMs / iterations;
    state.counters["tokensPerSecond"] = double(tokens) * iterations / generatedSeconds;
}
BENCHMARK(streamedCompletion)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
