#pragma once

#include "kestrovale/connectivity/hub_texts.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

namespace kestrovale {

/// Shared by the hub's texts and every task of theirs that still runs, so
/// that a task resumed after the owner went finds its state.
struct HubTexts::State {
    using Draft = KeptTexts::Draft;

    explicit State(HubTextsSettings given) : settings(std::move(given)) {}

    /// Null once the owner is gone: nobody is told of conflicts any more.
    QPointer<HubTexts> owner;
    HubTextsSettings settings;
    /// The pending settle timer of each device.
    QHash<QString, TimerId> settleTimers;
    /// The devices being settled now.
    QSet<QString> settling;

    void log(const QString &line) const
    {
        if (settings.debugLog)
            settings.debugLog(line);
    }
    qint64 nowMs() const { return settings.wallClock->currentUtc().microsecondsSinceEpoch() / 1000; }
    bool canDeliver(const QString &deviceId) const
    {
        return settings.pen && settings.pen->canDeliver(deviceId);
    }
    /// The stored draft is still the one the settlement read.
    bool unchanged(const QString &deviceId, const Draft &read) const
    {
        const std::optional<Draft> current = settings.kept->draftOf(deviceId, read.scriptId);
        return current && current->atMs == read.atMs && current->json == read.json;
    }
    /// The draft as it can be settled: a draft of the earlier format takes
    /// the home copy's script with its body put in; none while that copy is
    /// not kept or is no script.
    std::optional<Draft> upgraded(const Draft &draft, const std::optional<LibraryEntry> &home) const;

    static QCoro::Task<void> settle(std::shared_ptr<State> self, QString deviceId);
    static QCoro::Task<void> settleClean(std::shared_ptr<State> self, QString deviceId, Draft read,
                                         Draft settled);
    static QCoro::Task<void> settleAlreadyHome(std::shared_ptr<State> self, QString deviceId, Draft read);
    static QCoro::Task<void> settleConflict(std::shared_ptr<State> self, QString deviceId, Draft read,
                                            Draft settled);
    /// The pen's answer, or idle when none came within `penWait`.
    static QCoro::Task<EditLeaseState> penWithin(std::shared_ptr<State> self, QString deviceId,
                                                 QString scriptId);
    static QCoro::Task<int> migrate(std::shared_ptr<State> self, PreferenceStore preferences);
};

} // namespace kestrovale
