#pragma once

#include "kestrovale/editor_remote/remote_edit_surface.h"

namespace kestrovale {

class DesktopConnectivity;

/// The remote edit surface over the connectivity hub: every call goes to
/// the hub's channel to the device, the drafts to its texts.
class ConnectivityRemoteEditSurface final : public RemoteEditSurface
{
    Q_OBJECT

public:
    /// The hub outlives the surface.
    explicit ConnectivityRemoteEditSurface(DesktopConnectivity &hub, QObject *parent = nullptr);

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
    DesktopConnectivity &m_hub;
};

} // namespace kestrovale
