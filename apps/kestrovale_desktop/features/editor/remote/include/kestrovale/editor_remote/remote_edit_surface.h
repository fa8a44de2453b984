#pragma once

#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/domain/script.h"
#include "kestrovale/session/edit_lease_state.h"
#include "kestrovale/session/services/edit_lease_client.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace kestrovale {

/// The only way the remote editor reaches the pens, pushes and kept drafts
/// of a linked device. Every call names the home device; a device without
/// a member channel answers idle, nobody elsewhere, no formatting, and
/// drops pushes. The signals are the streams: they come on the app's event
/// loop, for every device, and listeners pick theirs.
class RemoteEditSurface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual EditLeaseState penState(const QString &deviceId, const QString &scriptId) const = 0;
    /// Who holds the script's pen on another device, if anyone.
    virtual std::optional<QString> editorElsewhere(const QString &deviceId,
                                                   const QString &scriptId) const = 0;
    /// One pen request (a second while one is pending joins it): holding,
    /// denied with the holder's name, or revoked; idle without a channel or
    /// when the channel closes before an answer.
    virtual QCoro::Task<EditLeaseState> acquire(QString deviceId, QString scriptId) = 0;
    /// Gives a held pen back; its state becomes idle.
    virtual QCoro::Task<void> release(QString deviceId, QString scriptId) = 0;
    /// Sends the whole script to its home under the held pen; dropped
    /// without a channel or a held pen.
    virtual void pushScriptEdit(const QString &deviceId, const Script &script) = 0;
    /// The mounted library's online flag; false for a device the hub does not know.
    virtual bool isDeviceOnline(const QString &deviceId) const = 0;
    /// The home's library stores formatting.
    virtual bool canFormat(const QString &deviceId) const = 0;

    /// Keeps the script as the device's draft of it on this computer: one
    /// draft per script, whose base revision is that of its first save.
    /// Not awaited by the editor.
    virtual void saveDraft(const QString &deviceId, const Script &script, qint64 baseRevision) = 0;
    virtual QCoro::Task<void> clearDraft(QString deviceId, QString scriptId) = 0;
    /// The kept draft's editable text (the source text of a linked file's
    /// draft); none without a draft or when it cannot be read.
    virtual std::optional<QString> draftText(const QString &deviceId, const QString &scriptId) const = 0;
    /// Stores a copy of the script as a new text of this computer's
    /// library; none when it could not be stored.
    virtual QCoro::Task<std::optional<Script>> copyToThisComputer(Script script) = 0;

Q_SIGNALS:
    /// Every change of a pen this computer holds or asks for on the device.
    void penStates(const QString &deviceId, const kestrovale::EditLeaseStatus &status);
    /// The holders of the device's pens other than this computer, script id
    /// to editor name, whenever that set changes.
    void editorsElsewhere(const QString &deviceId, const QMap<QString, QString> &editors);
    /// The hub changed (a device came, went or published its library).
    void changed();
    /// A draft that could not go home was kept as a new local text.
    void draftConflicts(const kestrovale::HubDraftConflict &conflict);
};

} // namespace kestrovale
