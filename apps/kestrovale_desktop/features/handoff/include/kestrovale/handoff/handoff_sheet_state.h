#pragma once

#include "kestrovale/domain/script.h"
#include "kestrovale/handoff/handoff_sections.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/session_media_messages.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kestrovale {

class ConnectivityHub;
class LocalMediaLibrary;

/// What the send and receive sheet is opened with.
struct HandoffSheetSettings {
    ConnectivityHub *hub = nullptr;
    /// Where pulled media are saved.
    std::shared_ptr<LocalMediaLibrary> media;
    HandoffMode mode = HandoffMode::receive;
    /// The member key to choose first.
    std::optional<QString> initialDeviceId;
    /// Texts are not offered (the sheet was opened from the media views).
    bool mediaOnly = false;
};

/// The send and receive sheet's state and flows, without its widgets: the
/// chosen member, its offered items, what the user picked, how the import
/// and the offers of texts went. Everything runs on the window's event
/// loop; every flow that waits reaches the state only through a guarded
/// reference and ends without a word when the sheet closed meanwhile.
/// Deleting the state is closing the sheet: a media transfer under way is
/// cancelled at its next event and the items after it are dropped; hosting
/// stays on.
class HandoffSheetState : public QObject
{
    Q_OBJECT

public:
    explicit HandoffSheetState(HandoffSheetSettings settings, QObject *parent = nullptr);
    ~HandoffSheetState() override;

    /// Listens to the hub's members and offer answers and starts hosting,
    /// so that the session's PIN and invite exist.
    void open();
    /// Once the first frame is out: chooses the initial member, else the
    /// first one.
    void firstFrameShown();

    // What the widgets read.
    HandoffMode mode() const;
    bool mediaOnly() const;
    QList<HostMember> members() const;
    /// The chosen member's key; the first member's when none is chosen or
    /// the chosen one left; none without members.
    std::optional<QString> chosenKey() const;
    std::optional<HostMember> chosenMember() const;
    /// The chosen member's name, "A device" when it gave none.
    QString chosenName() const;
    HandoffPanel panel() const;
    const QList<SessionMediaItem> &items() const;
    bool isLoading() const;
    const QSet<QString> &picked() const;
    /// The fraction reached of each item of the current or last import.
    const QHash<QString, double> &progress() const;
    bool isImporting() const;
    bool importFailed() const;
    int importedTexts() const;
    std::optional<HandoffPushOutcome> pushOutcomeFor(const QString &memberKey) const;
    /// The chosen member's items by section; videos and audio only when its
    /// media can be pulled.
    HandoffReceiveSections sections() const;
    /// Its media cannot be pulled (no direct LAN path) and it offers some.
    bool lanNoteDue() const;
    bool allDone() const;
    HandoffFooterLine footerLine() const;
    /// Import acts: a member is chosen, something is picked, no import runs.
    bool canImport() const;

    // Intents.
    void choose(const std::optional<QString> &memberKey);
    void showPanel(HandoffPanel panel);
    void togglePicked(const QString &itemId);
    /// Asks the chosen member for its list again.
    void reload();
    void importPicked();
    void send(const Script &script);

    struct Data;

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<Data> d;
};

} // namespace kestrovale
