#pragma once

#include "kestrovale/session/device_kind.h"
#include "kestrovale/session/session_library_messages.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// What this computer keeps about a linked device besides its texts: how
/// it calls itself, its collections and when its library last arrived.
struct KeptDevice {
    QString deviceId;
    /// Empty when the device gave none.
    QString name;
    DeviceKind kind = DeviceKind::unknown;
    QList<CollectionEntry> collections;
    /// Milliseconds since the epoch.
    std::optional<qint64> syncedAtMs;
    /// Carried as it was read; nothing here changes it.
    std::optional<bool> takesPen;
    friend bool operator==(const KeptDevice &, const KeptDevice &) = default;
};

/// One device's kept library: its record and its texts in stored order.
struct KeptLibrary {
    KeptDevice device;
    QList<LibraryEntry> entries;
    friend bool operator==(const KeptLibrary &, const KeptLibrary &) = default;
};

/// This computer's unsent edit of a text whose home is a linked device.
struct KeptDraft {
    QString scriptId;
    /// The edited text as script JSON.
    QString json;
    /// The revision of the device's text the edit started from.
    qint64 baseRev = 0;
    /// When the draft was last saved, milliseconds since the epoch.
    qint64 atMs = 0;
    friend bool operator==(const KeptDraft &, const KeptDraft &) = default;
};

// The three files of a device's folder, each one compact JSON object. The
// readers take any bytes and never throw: none when the bytes are not such
// an object or lack a required key of the right type; keys they do not know
// are ignored. What a reader keeps, its writer writes back to bytes that
// read as the same value.

/// "device.json": a string "deviceId" is required; "name" (string),
/// "kind" (wire name), "collections" (objects with a non-empty string
/// "id", a string "name" and an integer "color"), "syncedAtMs" (integer)
/// and "takesPen" (bool) are each taken only when of their type.
std::optional<KeptDevice> readKeptDevice(const QByteArray &bytes);
QByteArray writeKeptDevice(const KeptDevice &device);

/// "texts/<id>.json": a string "id", an integer "rev" and a string "json".
std::optional<LibraryEntry> readKeptText(const QByteArray &bytes);
QByteArray writeKeptText(const LibraryEntry &entry);

/// "drafts/<id>.json": a string "scriptId", a string "json", an integer
/// "baseRev", and "atMs", read as 0 when it is missing or no integer.
std::optional<KeptDraft> readKeptDraft(const QByteArray &bytes);
QByteArray writeKeptDraft(const KeptDraft &draft);

} // namespace kestrovale
