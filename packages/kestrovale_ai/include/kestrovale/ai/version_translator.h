#pragma once

#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/engine/observable.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class VersionsEditing;

/// Fills the selected version of a versions editing model with machine
/// translations: blocks already written in the target language are copied
/// as the person's own words, the rest go to the engine in batches, the
/// text the engine is writing shows in `writing`, and each answer is applied
/// as machine text that never replaces a person's later edit. Every start,
/// `cancel` and `dispose` moves a run number on, so that a superseded run
/// stops at its next step and its late answers are dropped.
class VersionTranslator final : public Observable
{
    Q_OBJECT

public:
    /// The blocks of one batch at most, counted in UTF-16 units of the
    /// original: a block that reaches it ends its batch.
    static constexpr qsizetype batchUnits = 3000;

    /// Called when the device door is chosen but this computer has no
    /// translation engine, so that the owner can offer one.
    using OnDeviceMissing = std::function<void()>;

    /// The editing model and the router must outlive the translator.
    VersionTranslator(AiAsk askConsent, VersionsEditing &editing, OnDeviceMissing onDeviceMissing,
                      std::shared_ptr<AiRouter> router, QObject *parent = nullptr);
    ~VersionTranslator() override;

    /// The blocks of that version to translate: missing ones, and stale
    /// ones no person touched, in the original's order.
    QStringList wanted(const QString &language) const;

    /// Translates the wanted blocks of the selected version.
    QCoro::Task<void> translateAll(AiWay way);
    /// Translates one block of the selected version, even one a person
    /// wrote; the answer replaces it only if that text is still there.
    QCoro::Task<void> translateBlock(QString blockId, AiWay way);
    /// Stops the current run; `failure`, `done` and `total` stay.
    void cancel();
    /// Stops any run and clears every block of the selected version; false
    /// when there is nothing to clear or the model refuses changes now.
    bool clearAll();
    /// Stops for good: no run starts and no listener hears anything after.
    void dispose();

    bool running() const { return m_running; }
    qsizetype done() const { return m_done; }
    qsizetype total() const { return m_total; }
    QStringList pending() const { return m_pending; }
    QMap<QString, QString> writing() const { return m_writing; }
    const std::optional<AiFailure> &failure() const { return m_failure; }
    const std::optional<AiDoor> &door() const { return m_door; }

private:
    QCoro::Task<void> translate(QString language, QStringList ids, AiWay way, bool force);
    QStringList takeOwnWords(const QString &language, const QStringList &ids, bool force);
    std::shared_ptr<TranslationEngine> engineFor(AiWay way) const;
    QStringList nextBatch(const QStringList &remaining, int size) const;
    void finishRun();
    void notify();

    AiAsk m_askConsent;
    VersionsEditing &m_editing;
    OnDeviceMissing m_onDeviceMissing;
    std::shared_ptr<AiRouter> m_router;

    bool m_running = false;
    qsizetype m_done = 0;
    qsizetype m_total = 0;
    QStringList m_pending;
    QMap<QString, QString> m_writing;
    std::optional<AiFailure> m_failure;
    std::optional<AiDoor> m_door;
    std::shared_ptr<TranslationEngine> m_engine;
    /// Shared with the runs, which may outlive the translator: a run whose
    /// number is no longer the current one, or that finds the translator
    /// disposed or gone, touches nothing.
    struct RunState {
        quint64 number = 0;
        bool disposed = false;
    };
    std::shared_ptr<RunState> m_state = std::make_shared<RunState>();
};

} // namespace kestrovale
