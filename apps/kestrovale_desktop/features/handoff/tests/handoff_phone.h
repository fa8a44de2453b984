#pragma once

// A phone for the sheet's tests: the items it offers and their bytes,
// answered over a real loopback connection to a real hub.

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/scripted_peer.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/media_library/local_media_library.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>

namespace kestrovale::testing {

/// What a phone offers: its items in its order and the bytes of each.
struct PhoneOffer {
    QList<SessionMediaItem> items;
    QHash<QString, QByteArray> bytes;
    /// Items whose fetch gets only its first chunk: the rest never comes
    /// unless the test sends it.
    QSet<QString> held;

    void addText(const QString &id, const QString &title, const QString &text);
    void addMedia(const QString &id, const QString &name, const QString &kind, QByteArray bytes,
                  std::optional<qint64> durationMs = std::nullopt);
    /// Answers a list with the items and a fetch with the item's chunks.
    QList<SessionMessage> answer(const SessionMessage &heard) const;
};

/// A loopback hub hosting with a library of its own and a media library
/// (over a pipeline that reads nothing), and phones that join it as members.
class HandoffHub
{
public:
    HandoffHub();
    ~HandoffHub();

    HubFixture f{HubLan::loopback};
    std::shared_ptr<FileScriptRepository> library;
    QString mediaFolder;
    std::shared_ptr<LocalMediaLibrary> media;
    PhoneOffer offer;

    /// A phone `deviceId` joins with the PIN and answers from `offer`;
    /// null when it could not.
    std::unique_ptr<ScriptedPeer> join(const QString &deviceId, const QString &name);
    /// Lets the loop and 300 ms of virtual time pass, for what should not happen.
    void settle();
    /// The titles of the library's texts.
    QStringList libraryTitles();
};

} // namespace kestrovale::testing
