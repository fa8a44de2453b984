#pragma once

#include "kestrovale/editor_remote/remote_edit_surface.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <map>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A remote edit surface that answers from what the test sets: pen states,
/// editors elsewhere, the online flag, formatting and kept drafts live in
/// maps the test writes; pen requests wait until the test answers them;
/// every push, release, draft write and copy is recorded. The signals go
/// out only when the test calls the `tell…` members.
class FakeRemoteEditSurface final : public RemoteEditSurface
{
public:
    struct Push {
        QString deviceId;
        Script script;
        /// The pen was held when it was sent: the hub sends only these.
        bool underPen = false;
    };
    struct SavedDraft {
        QString deviceId;
        Script script;
        qint64 baseRevision = 0;
    };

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

    // What the test sets.
    void setPen(const QString &deviceId, const QString &scriptId, EditLeaseState state);
    void setEditorElsewhere(const QString &deviceId, const QString &scriptId, std::optional<QString> name);
    void setOnline(const QString &deviceId, bool online);
    void setCanFormat(const QString &deviceId, bool canFormat);
    /// A kept draft's editable text, as if a draft had been saved earlier.
    void setDraftText(const QString &deviceId, const QString &scriptId, std::optional<QString> text);
    /// Copies to this computer fail from now on.
    void failCopies(bool fail) { m_failCopies = fail; }

    /// Pen requests not answered yet.
    int pendingAcquires() const;
    /// Answers the oldest pending request for the script (the state is
    /// also set, and told on `penStates`); false when none waits.
    bool answerAcquire(const QString &scriptId, EditLeaseState answer);
    /// Answers every pending request idle, as a channel that closes does;
    /// a test ends with it, so no request waits past the test.
    void closeChannel();
    /// Sets the state and tells it on `penStates`.
    void tellPen(const QString &deviceId, const QString &scriptId, EditLeaseState state);
    /// Sets the names and tells them on `editorsElsewhere`.
    void tellEditorsElsewhere(const QString &deviceId, const QMap<QString, QString> &editors);
    /// Sets the flag and tells `changed`.
    void tellOnline(const QString &deviceId, bool online);
    /// Drops the kept draft (the hub delivered it) and tells `changed`.
    void tellDraftSettled(const QString &deviceId, const QString &scriptId);
    void tellConflict(const HubDraftConflict &conflict);

    // What was asked.
    int acquires() const { return m_acquires; }
    const QList<Push> &pushes() const { return m_pushes; }
    const QList<QPair<QString, QString>> &releases() const { return m_releases; }
    const QList<SavedDraft> &savedDrafts() const { return m_savedDrafts; }
    const QList<QPair<QString, QString>> &clearedDrafts() const { return m_clearedDrafts; }
    const QList<Script> &copies() const { return m_copies; }

private:
    struct Waiting;
    using Key = QPair<QString, QString>;

    std::map<Key, EditLeaseState> m_pens;
    std::map<Key, QString> m_editorsElsewhere;
    std::map<QString, bool> m_online;
    std::map<QString, bool> m_canFormat;
    std::map<Key, QString> m_drafts;
    QList<std::shared_ptr<Waiting>> m_waiting;
    int m_acquires = 0;
    bool m_failCopies = false;
    QList<Push> m_pushes;
    QList<Key> m_releases;
    QList<SavedDraft> m_savedDrafts;
    QList<Key> m_clearedDrafts;
    QList<Script> m_copies;
};

} // namespace kestrovale::testing
