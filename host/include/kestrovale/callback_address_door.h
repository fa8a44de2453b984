#pragma once

#include "kestrovale/core/result.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// Where the door lives and how its owner is checked; the real ones by default.
struct CallbackAddressDoorSettings {
    /// The folder of the socket: XDG_RUNTIME_DIR when empty (no door without it).
    QString runtimeFolder;
    /// The owner's user id of a path, none when it cannot be read.
    std::function<std::optional<uint>(const QString &path)> ownerOf;
    /// This process's user id.
    std::optional<uint> currentUser;
    /// How long a connection may stay open without handing over its line;
    /// a start that hands off sends it at once.
    std::chrono::milliseconds idleLimit = std::chrono::seconds(5);
};

/// Why a start has no door of its own.
enum class CallbackDoorClosed {
    /// No runtime folder, or one that belongs to another user.
    noOwnRuntimeFolder,
    /// Another start of the program serves the door and keeps it: later
    /// callbacks go on reaching the program that started their sign-in.
    heldByRunningProgram,
    /// The socket could not be made.
    socketNotMade,
};

/// The door through which a second start of the program hands a sign-in's
/// callback address ("kestrovale:…", the reversed Google client id) to the
/// running one: a local socket in the user's runtime folder that only this
/// user can open. The address is one line, never logged; a longer line than
/// the limit, or none within the idle limit, closes the connection and
/// hands on nothing.
class CallbackAddressDoor final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maximumAddressBytes = 8192;

    explicit CallbackAddressDoor(CallbackAddressDoorSettings settings = {}, QObject *parent = nullptr);
    ~CallbackAddressDoor() override;

    /// Opens the door. A socket left by a program that has ended is
    /// taken over; one that a running program answers on is left to it.
    Result<void, CallbackDoorClosed> open();
    /// The socket's path; empty before `open` or without a runtime folder.
    QString socketPath() const;

    /// Hands the address to the running program's door and waits up to
    /// `timeLimitMs` for it to take it. False when there is no door of this
    /// user (none running, or the socket or its folder belongs to someone
    /// else), so the caller starts normally.
    static bool handOff(const QUrl &address, const CallbackAddressDoorSettings &settings = {},
                        int timeLimitMs = 2000);

Q_SIGNALS:
    /// A callback address handed over by another start.
    void addressReceived(const QUrl &address);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale
