#pragma once

// A scripted engine for the editor's AI, on the virtual clock: each tool
// run answers the next scripted answer after `toolTime`, each title write
// ends after `titleTime` (cancelled when `cancelTitle` came first).

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_ai/editor_ai_ways.h"

#include <QList>

#include <chrono>
#include <deque>

namespace kestrovale::testing {

inline EditorAiEngines everyEngine()
{
    return {.deviceText = true,
            .cloudText = true,
            .cloudUsable = true,
            .textToolsOffered = true,
            .translateOffered = true,
            .titlesOffered = true,
            .titlesReady = true,
            .titleEngine = true};
}

class ScriptedAiWays final : public EditorAiWays
{
public:
    explicit ScriptedAiWays(VirtualClock &clock) : m_clock(clock) {}

    EditorAiEngines now = everyEngine();
    std::chrono::milliseconds toolTime{100};
    std::chrono::milliseconds titleTime{500};
    /// The answers of the next tool runs; none is a dismissed dialog.
    std::deque<std::optional<QString>> answers;
    QList<Passage> passages;
    QList<PassageTool> tools;
    TitleResult title = TitleResult::written(QStringLiteral("A written title"));
    int titleWrites = 0;
    int titlesEnded = 0;
    int cancels = 0;

    EditorAiEngines engines() const override { return now; }

    QCoro::Task<std::optional<QString>> runTool(QString, Passage passage, PassageTool tool) override
    {
        passages.append(passage);
        tools.append(tool);
        co_await delay(m_clock, toolTime);
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        co_return answer;
    }

    QCoro::Task<TitleResult> writeTitle(TitleRequest) override
    {
        ++titleWrites;
        m_cancelled = false;
        co_await delay(m_clock, titleTime);
        ++titlesEnded;
        co_return m_cancelled ? TitleResult::without(TitleStatus::cancelled) : title;
    }

    void cancelTitle() override
    {
        ++cancels;
        m_cancelled = true;
    }

private:
    VirtualClock &m_clock;
    bool m_cancelled = false;
};

} // namespace kestrovale::testing
