#include "kestrovale/speech/engine_read_scope.h"

#include <QPointer>
#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;

namespace kestrovale {

struct EngineReadScope::Private {
    QMap<QString, FocusSuspension> suspensions;
    QMap<QString, QString> suspendingEngines;
    QSet<QString> focusFailed;
};

namespace {

/// One engine's view of the voice-lock setup within a read.
class ScopedFocusSetup final : public VoiceFocusHolder
{
public:
    ScopedFocusSetup(EngineReadScope *scope, QString packId, VoiceFocusHolder *core)
        : m_scope(scope), m_packId(std::move(packId)), m_core(core)
    {
    }
    ~ScopedFocusSetup() override { QObject::disconnect(m_scopeConnection); }

    std::optional<VoiceFocusSetup> value() const override
    {
        if (m_scope && m_scope->suspended(m_packId))
            return std::nullopt;
        return m_core ? m_core->value() : std::nullopt;
    }

protected:
    void firstListenerAdded() override
    {
        m_announced = value();
        if (m_scope)
            m_scopeConnection = QObject::connect(m_scope, &EngineReadScope::changed, [this] { recompute(); });
        if (m_core)
            m_coreListening = m_core->listen([this] { recompute(); });
    }
    void lastListenerRemoved() override
    {
        QObject::disconnect(m_scopeConnection);
        m_coreListening.reset();
    }

private:
    void recompute()
    {
        auto now = value();
        if (now == m_announced)
            return;
        m_announced = std::move(now);
        notifyListeners();
    }

    QPointer<EngineReadScope> m_scope;
    QString m_packId;
    VoiceFocusHolder *m_core;
    std::optional<VoiceFocusSetup> m_announced;
    QMetaObject::Connection m_scopeConnection;
    VoiceFocusListening m_coreListening;
};

} // namespace

EngineReadScope::EngineReadScope(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

EngineReadScope::~EngineReadScope() = default;

std::unique_ptr<VoiceFocusHolder> EngineReadScope::focusFor(const QString &packId, VoiceFocusHolder *core)
{
    return std::make_unique<ScopedFocusSetup>(this, packId, core);
}

void EngineReadScope::noteFocus(const QString &packId, const QString &engineId, const QString &language,
                                const VoiceFocusReport &report)
{
    const auto *failed = std::get_if<VoiceFocusFailed>(&report);
    if (!failed)
        return;
    if (failed->reason == u"cannot keep up"_s) {
        suspend(packId, FocusSuspension::tooSlow, engineId, language);
    } else if (failed->reason == u"not enough memory"_s) {
        suspend(packId, FocusSuspension::memory, engineId, language);
    } else if (!d->focusFailed.contains(packId)) {
        d->focusFailed.insert(packId);
        tell(ReadFaultKind::focusFailed, packId, language);
    }
}

void EngineReadScope::suspend(const QString &packId, FocusSuspension suspension, const QString &engineId,
                              const QString &language)
{
    if (d->suspensions.contains(packId))
        return;
    d->suspensions.insert(packId, suspension);
    d->suspendingEngines.insert(packId, engineId);
    Q_EMIT changed();
    tell(suspension == FocusSuspension::tooSlow ? ReadFaultKind::focusTooSlow : ReadFaultKind::focusNoMemory,
         packId, language);
}

bool EngineReadScope::suspended(const QString &packId) const
{
    return d->suspensions.contains(packId);
}

std::optional<FocusSuspension> EngineReadScope::suspensionOf(const QString &packId) const
{
    const auto found = d->suspensions.constFind(packId);
    return found == d->suspensions.constEnd() ? std::nullopt : std::optional(*found);
}

std::optional<QString> EngineReadScope::suspendingEngineOf(const QString &packId) const
{
    const auto found = d->suspendingEngines.constFind(packId);
    return found == d->suspendingEngines.constEnd() ? std::nullopt : std::optional(*found);
}

void EngineReadScope::endRead()
{
    d->focusFailed.clear();
    if (d->suspensions.isEmpty())
        return;
    d->suspensions.clear();
    d->suspendingEngines.clear();
    Q_EMIT changed();
}

void EngineReadScope::tell(ReadFaultKind kind, const QString &packId, const QString &language)
{
    Q_EMIT faultRaised(ReadFault{kind, language, packId});
}

} // namespace kestrovale
