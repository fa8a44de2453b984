#pragma once

// What the write dialog's tests and screenshots share: the app's AI over
// text engines the test drives (the real router, choices and consents,
// preferences in memory, a small model pack judged or not), and an engine
// that streams and answers only when told.

#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/ai/ai_consent.h"
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/ai/text_engine.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/desktop_ai/testing/small_model_pack.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QTemporaryDir>

#include <memory>

namespace kestrovale::testing {

/// A text engine that answers each run only when the test says, after
/// streaming what the test writes; a run the test never finishes stays
/// under way.
class WriteEngine final : public TextEngine
{
public:
    WriteEngine(QString id, bool cloud) : m_id(std::move(id)), m_cloud(cloud) {}

    QString id() const override { return m_id; }
    bool isCloud() const override { return m_cloud; }
    bool available() const override { return m_available; }
    QCoro::Task<AiResult<QString>> run(TextTask task, TextPartial onPartial) override
    {
        m_tasks.append(task);
        m_onPartial = std::move(onPartial);
        m_answer = InlineOneShot<AiResult<QString>>::make();
        const auto answer = m_answer;
        auto waiting = answer->wait();
        co_return co_await waiting;
    }
    void cancel() override
    {
        ++m_cancels;
        // A cancelled engine still answers; the writer drops it.
        finish(AiFailure(AiFailureKind::failed));
    }

    void setAvailable(bool available) { m_available = available; }
    void write(const QString &textSoFar)
    {
        if (m_onPartial)
            m_onPartial(textSoFar);
    }
    void finish(AiResult<QString> result)
    {
        if (const auto answer = std::exchange(m_answer, nullptr))
            answer->complete(std::move(result));
    }
    bool waiting() const { return m_answer != nullptr; }
    const QList<TextTask> &tasks() const { return m_tasks; }
    const WriteText &lastWrite() const { return std::get<WriteText>(m_tasks.last()); }
    int cancels() const { return m_cancels; }

private:
    QString m_id;
    bool m_cloud;
    bool m_available = true;
    TextPartial m_onPartial;
    std::shared_ptr<InlineOneShot<AiResult<QString>>> m_answer;
    QList<TextTask> m_tasks;
    int m_cancels = 0;
};

inline QCoro::Task<DeviceFacts> writeKitMemory()
{
    co_return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = 16384};
}

inline QCoro::Task<void> writeKitUnload()
{
    co_return;
}

/// The app's AI over the given text engines, the on-device one first.
/// With `judged`, the pack was judged on a computer with memory enough, so
/// that the device door is open even without an available engine.
class WriteDeskAi
{
public:
    WriteDeskAi(QList<std::shared_ptr<TextEngine>> textEngines, bool judged)
    {
        DeviceModelSettings settings;
        settings.pack = smallModelPack();
        settings.freeBytes = [](const QString &) -> std::optional<qint64> { return qint64(1) << 40; };
        settings.probe = [](QString) -> QCoro::Task<ModelProbeVerdict> {
            co_return ModelProbeVerdict::opened;
        };
        m_model = std::make_shared<DeviceModel>(writeKitUnload, writeKitMemory,
                                                std::make_shared<SpeechModelStore>(m_folder.path()),
                                                settings);
        const AiPreferences access = preferences.access();
        textConsent = std::make_shared<AiConsent>(AiConsent::textKey.toString(), access);
        auto router = std::make_shared<AiRouter>(AiRouterParts{
            .consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(), access),
            .textConsent = textConsent,
            .textEngines = std::move(textEngines)});
        ai = std::make_shared<DesktopAi>(DesktopAi::Parts{.choices = std::make_shared<AiChoices>(access,
                                                                                                 [] {}),
                                                          .router = router,
                                                          .model = m_model,
                                                          .deviceTranslation = nullptr,
                                                          .holder = nullptr});
        if (judged) {
            auto judging = m_model->refresh();
            (void)waitUntil([this] { return m_model->judged(); });
        }
    }

    MemoryAiPreferences preferences;
    std::shared_ptr<AiConsent> textConsent;
    std::shared_ptr<DesktopAi> ai;

private:
    QTemporaryDir m_folder;
    std::shared_ptr<DeviceModel> m_model;
};

} // namespace kestrovale::testing
