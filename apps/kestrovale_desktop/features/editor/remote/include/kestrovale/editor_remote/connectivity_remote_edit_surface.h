#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/editor_remote/remote_edit_surface.h"

#include <memory>

namespace kestrovale {

/// The remote editor's surface over the connectivity hub: every operation
/// goes to the hub's member channel for the device, the drafts to the
/// hub's `HubTexts`, and the hub's pen, editor, change and conflict
/// signals come out as the surface's own. A hub without kept texts keeps
/// no drafts: saves and clears do nothing and no draft is read.
class ConnectivityRemoteEditSurface final : public RemoteEditSurface
{
    Q_OBJECT

public:
    explicit ConnectivityRemoteEditSurface(std::shared_ptr<DesktopConnectivity> hub,
                                           QObject *parent = nullptr);

    EditLeaseState penState(const QString &deviceId, const QString &scriptId) const override;
    std::optional<QString> editorElsewhere(const QString &deviceId, const QString &scriptId) const override;
    QCoro::Task<EditLeaseState> acquire(QString deviceId, QString scriptId) override;
    QCoro::Task<void> release(QString deviceId, QString scriptId) override;
    void pushScriptEdit(const QString &deviceId, const Script &script) override;
    bool isDeviceOnline(const QString &deviceId) const override;
    bool canFormat(const QString &deviceId) const override;

    void saveDraft(const QString &deviceId, const Script &script, qint64 baseRevision) override;
    QCoro::Task<void> clearDraft(QString deviceId, QString scriptId) override;
    std::optional<QString> draftText(const QString &deviceId, const QString &scriptId) const override;
    QCoro::Task<std::optional<Script>> copyToThisComputer(Script script) override;

private:
    std::shared_ptr<DesktopConnectivity> m_hub;
};

} // namespace kestrovale
