/*
 * Answers questions about devices straight from public lists and sets that a test fills
 * beforehand. Dials, moves and copies first write themselves into `calls`, then pass one shared
 * gate, and only then read the scripted outcome. Forgetting, demoting and disconnecting are
 * recorded without passing the gate. A test sets the answers and `held`, starts an action, and
 * opens the gate once the request is waiting.
 */
#pragma once

// A hub whose devices and whose answers to the device actions the test
// sets: every dial, move and copy answers what the test scripted, at once
// or, while `held`, only once the test opens the gate.

#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/engine/observable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoroSignal>

namespace kestrovale::testing {

class ScriptedDeviceHub final : public IdleHub
{
public:
    QList<MountedSource> sources() const override { return mounted; }
    QList<KnownDevice> knownDevices() const override { return registry; }
    bool isLinkPending(const QString &deviceId) const override { return linkPending.contains(deviceId); }
    bool isReconnecting(const QString &deviceId) const override { return reconnecting.contains(deviceId); }
    bool isStandingBy(const QString &deviceId) const override { return standingBy.contains(deviceId); }
    std::optional<ScreenRigState> screenRigOf(const QString &deviceId) const override
    {
        const auto found = rigs.constFind(deviceId);
        return found == rigs.cend() ? std::nullopt : std::optional(*found);
    }
    bool movesTextsWith(const QString &deviceKey) const override { return movers.contains(deviceKey); }

    // Takes the id by value, as the coroutine may still be waiting after the caller's own text is
    // gone.
    QCoro::Task<ReverseDialOutcome> reconnectDiagnosed(QString deviceId) override
    {
        calls.append(QStringLiteral("dial ") + deviceId);
        co_await passGate();
        co_return dialOutcome;
    }
    // Carries only the outcome: even a moved text comes back without its script.
    QCoro::Task<TakenText> takeText(QString deviceKey, Script script) override
    {
        calls.append(QStringLiteral("take ") + deviceKey + u' ' + script.id());
        co_await passGate();
        co_return TakenText{.outcome = moveOutcome, .script = std::nullopt};
    }
    QCoro::Task<TextMoveOutcome> giveText(QString deviceKey, Script script) override
    {
        calls.append(QStringLiteral("give ") + deviceKey + u' ' + script.id());
        co_await passGate();
        co_return moveOutcome;
    }
    // Hands back the script it was given, or none when `copies` is false, which stands for a copy
    // that wasn't kept.
    QCoro::Task<std::optional<Script>> copyToLibrary(Script script) override
    {
        calls.append(QStringLiteral("copy ") + script.id());
        co_await passGate();
        co_return copies ? std::optional(script) : std::nullopt;
    }
    QCoro::Task<void> forgetDevice(QString deviceId) override
    {
        calls.append(QStringLiteral("forget ") + deviceId);
        co_return;
    }
    QCoro::Task<void> demoteToScreen(QString deviceId) override
    {
        calls.append(QStringLiteral("demote ") + deviceId);
        co_return;
    }
    void disconnectDevice(const QString &deviceId) override
    {
        calls.append(QStringLiteral("disconnect ") + deviceId);
    }

    /// Lets every held answer go.
    void openGate() { Q_EMIT gate.changed(); }

    QList<MountedSource> mounted;
    QList<KnownDevice> registry;
    QSet<QString> linkPending;
    QSet<QString> reconnecting;
    QSet<QString> standingBy;
    QHash<QString, ScreenRigState> rigs;
    QSet<QString> movers;
    ReverseDialOutcome dialOutcome = ReverseDialOutcome::connected;
    TextMoveOutcome moveOutcome = TextMoveOutcome::moved;
    bool copies = true;
    /// Answers wait for `openGate`.
    bool held = false;
    /// What the actions asked of the hub, in order.
    QStringList calls;

private:
    // Opening the gate wakes only the calls already waiting and doesn't clear `held`, so a call
    // made afterwards waits for the next opening.
    QCoro::Task<void> passGate()
    {
        if (held)
            co_await qCoro(&gate, &Observable::changed);
    }

    Observable gate;
};

} // namespace kestrovale::testing
