#include "kestrovale/hotkeys/hotkey_registry.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/platform/hotkey_channel.h"

#include <QHash>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

const QString kUnbound = u"-"_s;

QString overrideKey(const QString &id)
{
    return HotkeyRegistry::overrideKeyPrefix.toString() + id;
}

} // namespace

std::function<bool(const HotkeyAction &)> hotkeyAvailability(std::function<bool()> overlaySupported,
                                                             std::function<bool()> labsMontage)
{
    return [overlaySupported = std::move(overlaySupported),
            labsMontage = std::move(labsMontage)](const HotkeyAction &action) {
        if (action.category == HotkeyCategory::window)
            return overlaySupported && overlaySupported();
        if (action.scope == HotkeyScope::editor)
            return labsMontage && labsMontage();
        return true;
    };
}

struct HotkeyRegistry::Private {
    explicit Private(HotkeyRegistrySettings given) : settings(std::move(given)) {}

    HotkeyRegistrySettings settings;
    std::unique_ptr<HotkeyChannel> channel;
    QHash<QString, std::optional<HotkeyBinding>> overrides;
    QStringList lastEnabled;
    std::optional<HotkeyChannel::Bindings> lastApplied;
    QSet<QString> refused;
    bool suspended = false;
    ScopedConnection gateConnection;

    QStringList availableIds() const
    {
        QStringList ids;
        for (const HotkeyAction &action : hotkeyActions()) {
            if (settings.isAvailable(action))
                ids.append(action.id);
        }
        return ids;
    }
};

HotkeyRegistry::HotkeyRegistry(HotkeyRegistrySettings settings)
    : d(std::make_unique<Private>(std::move(settings)))
{
    if (!d->settings.isAvailable)
        d->settings.isAvailable = [](const HotkeyAction &) { return true; };
    d->channel = std::make_unique<HotkeyChannel>(d->settings.channel,
                                                 [this](const QString &id) { Q_EMIT fired(id); });
    if (d->settings.gate) {
        d->gateConnection = d->settings.gate->observe([this] {
            const QStringList available = d->availableIds();
            if (available == d->lastEnabled)
                return;
            d->lastEnabled = available;
            detach(applyToHost());
            Q_EMIT changed();
        });
    }
}

HotkeyRegistry::~HotkeyRegistry()
{
    // Fired keys must not reach a registry that is gone.
    d->settings.channel.setMethodCallHandler({});
}

std::optional<HotkeyBinding> HotkeyRegistry::bindingFor(QStringView id) const
{
    if (const auto found = d->overrides.constFind(id.toString()); found != d->overrides.cend())
        return *found;
    if (const HotkeyAction *action = hotkeyActionById(id))
        return action->defaultBinding;
    return std::nullopt;
}

bool HotkeyRegistry::hasOverride(QStringView id) const
{
    return d->overrides.contains(id.toString());
}

QList<HotkeyAction> HotkeyRegistry::editorActions() const
{
    QList<HotkeyAction> editor;
    for (const HotkeyAction &action : hotkeyActions()) {
        if (action.scope == HotkeyScope::editor)
            editor.append(action);
    }
    return editor;
}

HotkeyScope HotkeyRegistry::scopeOf(QStringView id) const
{
    const HotkeyAction *action = hotkeyActionById(id);
    return action ? action->scope : HotkeyScope::global;
}

bool HotkeyRegistry::isEnabled(const HotkeyAction &action) const
{
    return d->settings.isAvailable(action);
}

std::optional<QString> HotkeyRegistry::conflictingAction(QStringView id, const HotkeyBinding &binding) const
{
    const HotkeyScope scope = scopeOf(id);
    for (const HotkeyAction &action : hotkeyActions()) {
        if (action.id == id || action.scope != scope)
            continue;
        if (bindingFor(action.id) == binding)
            return action.id;
    }
    return std::nullopt;
}

QSet<QString> HotkeyRegistry::refused() const
{
    return d->refused;
}

QCoro::Task<void> HotkeyRegistry::load()
{
    d->lastEnabled = d->availableIds();
    d->overrides.clear();
    if (PreferenceStore *preferences = d->settings.preferences) {
        for (const HotkeyAction &action : hotkeyActions()) {
            const std::optional<QString> stored = preferences->getText(overrideKey(action.id));
            if (!stored)
                continue;
            if (*stored == kUnbound) {
                d->overrides.insert(action.id, std::nullopt);
            } else if (const auto binding = HotkeyBinding::decode(*stored)) {
                d->overrides.insert(action.id, *binding);
            } // anything else is unreadable: the default applies
        }
    }
    const auto applying = applyToHost();
    co_await applying;
    Q_EMIT changed();
}

QCoro::Task<void> HotkeyRegistry::applyToHost()
{
    if (d->suspended)
        co_return;
    HotkeyChannel::Bindings bindings;
    for (const HotkeyAction &action : hotkeyActions()) {
        if (action.scope != HotkeyScope::global || !d->settings.isAvailable(action))
            continue;
        if (const std::optional<HotkeyBinding> binding = bindingFor(action.id))
            bindings.append({action.id, *binding});
    }
    if (d->lastApplied == bindings)
        co_return;
    // Set before asking, so an apply that starts meanwhile with the same map sends nothing.
    d->lastApplied = bindings;
    // The host's answer may come after the registry went with its engine.
    const QPointer<HotkeyRegistry> self(this);
    const auto setting = d->channel->setBindings(bindings);
    const QHash<QString, bool> answer = co_await setting;
    if (!self)
        co_return;
    d->refused.clear();
    for (auto it = answer.cbegin(); it != answer.cend(); ++it) {
        if (!it.value())
            d->refused.insert(it.key());
    }
}

QCoro::Task<void> HotkeyRegistry::persist(QString id)
{
    PreferenceStore *preferences = d->settings.preferences;
    if (!preferences)
        co_return;
    if (const auto found = d->overrides.constFind(id); found != d->overrides.cend()) {
        const auto writing = preferences->setText(overrideKey(id),
                                                  found->has_value() ? (*found)->encode() : kUnbound);
        co_await writing;
    } else {
        const auto removing = preferences->remove(overrideKey(id));
        co_await removing;
    }
}

QCoro::Task<RebindResult> HotkeyRegistry::rebind(QString id, HotkeyBinding binding, bool replaceConflict)
{
    if (scopeOf(id) == HotkeyScope::global) {
        if (!binding.isGlobalSafe())
            co_return RebindResult{.status = RebindStatus::notGlobalSafe};
        if (!HotkeyChannel::isSupportedKey(binding.keyId()))
            co_return RebindResult{.status = RebindStatus::unsupportedKey};
    }
    std::optional<QString> displaced;
    if (replaceConflict) {
        displaced = conflictingAction(id, binding);
        if (displaced)
            d->overrides.insert(*displaced, std::nullopt);
    }
    d->overrides.insert(id, binding);
    const QPointer<HotkeyRegistry> self(this);
    const auto persisting = persist(id);
    co_await persisting;
    if (displaced && self) {
        const auto persistingDisplaced = persist(*displaced);
        co_await persistingDisplaced;
    }
    if (!self)
        co_return RebindResult{.status = RebindStatus::ok, .displaced = displaced};
    const auto applying = applyToHost();
    co_await applying;
    if (!self)
        co_return RebindResult{.status = RebindStatus::ok, .displaced = displaced};
    Q_EMIT changed();
    co_return RebindResult{.status = d->refused.contains(id) ? RebindStatus::osRefused : RebindStatus::ok,
                           .displaced = displaced};
}

QCoro::Task<void> HotkeyRegistry::resetAction(QString id)
{
    if (!d->overrides.contains(id))
        co_return;
    d->overrides.remove(id);
    const QPointer<HotkeyRegistry> self(this);
    const auto persisting = persist(id);
    co_await persisting;
    if (!self)
        co_return;
    const auto applying = applyToHost();
    co_await applying;
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> HotkeyRegistry::resetAll()
{
    const QStringList ids = d->overrides.keys();
    d->overrides.clear();
    const QPointer<HotkeyRegistry> self(this);
    for (const QString &id : ids) {
        if (!self)
            co_return;
        const auto persisting = persist(id);
        co_await persisting;
    }
    if (!self)
        co_return;
    const auto applying = applyToHost();
    co_await applying;
    if (self)
        Q_EMIT changed();
}

QCoro::Task<void> HotkeyRegistry::suspendRegistration()
{
    d->suspended = true;
    const QPointer<HotkeyRegistry> self(this);
    const auto clearing = d->channel->clearBindings();
    co_await clearing;
    if (self)
        d->lastApplied.reset();
}

QCoro::Task<void> HotkeyRegistry::resumeRegistration()
{
    d->suspended = false;
    const QSet<QString> refusedBefore = d->refused;
    const QPointer<HotkeyRegistry> self(this);
    const auto applying = applyToHost();
    co_await applying;
    if (!self)
        co_return;
    // A chord rebound while suspended is only now offered to the host: a
    // refusal shows once it is known.
    if (d->refused != refusedBefore)
        Q_EMIT changed();
}

} // namespace kestrovale
