#pragma once

#include "scripted_dictation_engine.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/dictation/dictation_cubit.h"
#include "kestrovale/dictation/dictation_pen.h"
#include "kestrovale/dictation/dictation_sitting.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/speech/stuck_teardowns.h"

#include <QCoreApplication>
#include <QList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A pen another device can take and let go of. Letting go quietly is the
/// other device's lease running out: nobody is told, the renewal finds out.
class FakePen final : public DictationPen
{
public:
    std::optional<QString> holder;
    QStringList takes;
    QStringList givenBack;

    void take(const QString &scriptId) override { takes.append(scriptId); }
    void giveBack(const QString &scriptId) override { givenBack.append(scriptId); }
    std::optional<QString> holderElsewhere(const QString &) const override { return holder; }

    void holdElsewhere(const QString &device)
    {
        holder = device;
        Q_EMIT changed();
    }
    void letGoQuietly() { holder.reset(); }
};

/// The panel: its field, what it was opened with and what the user answers.
class FakePanel final : public DictationView, public DictationSittingView
{
public:
    QString field;
    DictationSelection cursor;
    QString language = QStringLiteral("en");
    QList<Script> opened;
    int asked = 0;
    std::optional<DictationAnswer> answer;

    QString text() const override { return field; }
    DictationSelection selection() const override { return cursor; }
    void open(const Script &script) override
    {
        opened.append(script);
        field = dictationStoredText(script);
    }
    QCoro::Task<std::optional<DictationAnswer>> ask() override
    {
        ++asked;
        co_return answer;
    }
    QString languageCode() const override { return language; }

    bool focused() const override { return false; }
    DictationRecogniserChoice recogniser() const override
    {
        return {.engineId = QStringLiteral("gigaam-v3-ctc"),
                .languageCode = QStringLiteral("en"),
                .languageTag = QStringLiteral("en-US")};
    }
    void begin() override {}
    void failed(VoiceCause, const std::optional<DictationError> &) override {}
    void show(const DictationShown &shown) override
    {
        field = shown.text;
        cursor = shown.selection;
    }
};

/// The value of a task once it has ended, kept by the test.
template <typename T>
class Running
{
public:
    explicit Running(QCoro::Task<T> task) : m_value(std::make_shared<std::optional<T>>())
    {
        detach(keep(std::move(task), m_value));
    }
    bool done() const { return m_value->has_value(); }
    const T &value() const { return m_value->value(); }

private:
    static QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> value)
    {
        *value = co_await task;
    }
    std::shared_ptr<std::optional<T>> m_value;
};

/// One dictation panel's state holders over a store, a fake pen and a
/// sitting of scripted engines, in virtual time.
class DictationFixture : public TestFixture
{
protected:
    void TearDown() override
    {
        if (cubit)
            cubit->close();
        if (sitting)
            sitting->close();
        for (const auto &engine : engines)
            engine->releaseStops();
        // A released stop settles from the loop, then waits for its
        // engine's events to end.
        QCoreApplication::sendPostedEvents();
        clock->advance(DictationSittingCubit::streamEndLimit);
        // A state is sent only when it differs from the one before.
        for (qsizetype i = 1; i < states.size(); ++i)
            EXPECT_FALSE(states[i] == states[i - 1]) << "state " << i << " repeats";
        cubit.reset();
        sitting.reset();
        QCoreApplication::sendPostedEvents();
    }

    DictationCubit &make(ScriptRepository &repository, std::optional<QString> scriptId, bool title = false)
    {
        DictationSittingSettings settings;
        settings.resolveEngineId =
            [](const QString &, const std::optional<QString> &preferred) -> Result<QString, DictationError> {
            return preferred.value_or(QStringLiteral("gigaam-v3-ctc"));
        };
        settings.dictate = [this](const QString &, const std::optional<QString> &,
                                  bool) -> Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> {
            engines.append(std::make_shared<ScriptedDictationEngine>());
            engines.last()->holdStops = holdStops;
            return std::unique_ptr<SpeechRecognitionEngine>(
                std::make_unique<ScriptedEngineHandle>(engines.last()));
        };
        settings.teardowns = teardowns.get();
        settings.clock = clock;
        settings.timers = clock;
        sitting = std::make_unique<DictationSittingCubit>(panel, settings);
        DictationCubitSettings own;
        own.timers = clock;
        own.wallClock = clock;
        cubit = std::make_unique<DictationCubit>(&pen, repository, panel, std::move(scriptId), *sitting,
                                                 title, own);
        states.clear();
        QObject::connect(cubit.get(), &DictationCubit::changed,
                         [this](const DictationState &state) { states.append(state); });
        return *cubit;
    }

    /// Awaits a task of the state holder, moving virtual time on while it runs.
    template <typename T>
    T finish(QCoro::Task<T> task)
    {
        Running<T> running(std::move(task));
        EXPECT_TRUE(waitUntil([&] {
            if (!running.done())
                clock->advance(std::chrono::milliseconds(100));
            return running.done();
        }));
        return running.value();
    }

    /// A listening run of the sitting, started through the state holder.
    ScriptedDictationEngine &listen()
    {
        EXPECT_TRUE(cubit->toggleListening());
        EXPECT_FALSE(engines.isEmpty());
        engines.last()->send(RecognitionListening{});
        EXPECT_TRUE(sitting->hasEngine());
        return *engines.last();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<StuckTeardowns> teardowns = std::make_unique<StuckTeardowns>(clock);
    FakePen pen;
    FakePanel panel;
    QList<std::shared_ptr<ScriptedDictationEngine>> engines;
    QList<DictationState> states;
    /// The engines' stops end only when released.
    bool holdStops = false;
    std::unique_ptr<DictationSittingCubit> sitting;
    std::unique_ptr<DictationCubit> cubit;
};

} // namespace kestrovale::testing
