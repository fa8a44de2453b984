#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/file_system.h"

#include <QString>

#include <variant>

namespace kestrovale {

/// What failed on the network: the socket (of a socket or of the HTTP
/// client's connection), the HTTP exchange itself, or the TLS handshake.
enum class NetworkFailureKind { socket, httpProtocol, tlsHandshake };
constexpr auto enumNamesOf(NetworkFailureKind)
{
    return enumNameList(u"NetworkFailureKind", {u"socket", u"httpProtocol", u"tlsHandshake"});
}

struct NetworkFailure {
    NetworkFailureKind kind = NetworkFailureKind::socket;
    QString detail;
};

/// A failed file operation, with its path and system error.
struct FileSystemFailure {
    FileError error;
};

/// An error the host side answered on a channel: the code of a
/// `MethodResult` platform error ("CANCELED") and its message.
struct HostChannelFailure {
    QString code;
    QString message;
};

/// Any other failure, named by its type.
struct OtherFailure {
    QString typeName;
    QString message;
};

/// The failures a crash report can be about: a closed set, so that what is
/// expected (a network down, a full disk) is decided on the value.
using CrashError = std::variant<NetworkFailure, FileSystemFailure, HostChannelFailure, OtherFailure>;

/// The name of the error's type, as a report's fingerprint gives it:
/// "NetworkFailure", "FileSystemFailure", "HostChannelFailure" or the other
/// failure's own type name.
QString crashErrorTypeName(const CrashError &error);

} // namespace kestrovale
