#pragma once

#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/hotkeys/hotkey_action.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

enum class RebindStatus { ok, notGlobalSafe, unsupportedKey, osRefused };
constexpr auto enumNamesOf(RebindStatus)
{
    return enumNameList(u"RebindStatus", {u"ok", u"notGlobalSafe", u"unsupportedKey", u"osRefused"});
}

struct RebindResult {
    RebindStatus status = RebindStatus::ok;
    /// The action that lost its binding to this one.
    std::optional<QString> displaced;

    friend bool operator==(const RebindResult &, const RebindResult &) = default;
};

/// Window actions need the overlay strip in this engine; editor actions
/// need the clip-montage lab; every other action is always there.
std::function<bool(const HotkeyAction &)> hotkeyAvailability(std::function<bool()> overlaySupported,
                                                             std::function<bool()> labsMontage);

struct HotkeyRegistrySettings {
    /// "kestrovale/hotkeys" of the main engine.
    MethodChannel channel;
    /// None: defaults only, and changes last until the engine ends.
    PreferenceStore *preferences = nullptr;
    /// Whether an action can be used in this engine; every one when not given.
    std::function<bool(const HotkeyAction &)> isAvailable;
    /// Tells when availability may have changed (the app state); optional.
    Observable *gate = nullptr;
};

/// The one owner of the user's hot-key bindings in the main engine: loads
/// the overrides ("hotkey.override." + id: the stored binding, or "-" for
/// unbound), answers each action's binding, rebinds and resets, and keeps
/// the host's global hot keys equal to the effective global bindings,
/// sending only when they changed. A binding the host refuses stays
/// stored and is reported as refused.
class HotkeyRegistry final : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"HotkeyRegistry";
    static constexpr QStringView overrideKeyPrefix = u"hotkey.override.";

    explicit HotkeyRegistry(HotkeyRegistrySettings settings);
    ~HotkeyRegistry() override;

    const QList<HotkeyAction> &actions() const { return hotkeyActions(); }

    QCoro::Task<void> load();

    /// The override when there is one (none when unbound), else the default.
    std::optional<HotkeyBinding> bindingFor(QStringView id) const;
    /// Whether the user's own binding (none among them) replaces the default.
    bool hasOverride(QStringView id) const;
    QList<HotkeyAction> editorActions() const;
    /// Global for an id not in the table.
    HotkeyScope scopeOf(QStringView id) const;
    bool isEnabled(const HotkeyAction &action) const;
    /// The first other action of the same scope bound to this binding.
    std::optional<QString> conflictingAction(QStringView id, const HotkeyBinding &binding) const;
    /// The global actions the host refused in the last exchange.
    QSet<QString> refused() const;

    /// With `replaceConflict` the action holding the binding becomes
    /// unbound; without it no conflict is looked for.
    QCoro::Task<RebindResult> rebind(QString id, HotkeyBinding binding, bool replaceConflict);
    QCoro::Task<void> resetAction(QString id);
    QCoro::Task<void> resetAll();
    /// While a new combination is captured the host holds no hot keys.
    QCoro::Task<void> suspendRegistration();
    QCoro::Task<void> resumeRegistration();

Q_SIGNALS:
    /// The effective bindings or the enabled set changed.
    void changed();
    /// A global hot key fired (the id as the host sent it, unchecked).
    void fired(const QString &id);

private:
    QCoro::Task<void> applyToHost();
    QCoro::Task<void> persist(QString id);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
