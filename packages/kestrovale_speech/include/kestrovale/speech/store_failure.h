#pragma once

#include "kestrovale/core/file_system.h"
#include "kestrovale/speech/model_state.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Why a transfer of the pack store ended without success.
struct StoreFailure {
    enum class Kind {
        cancelled, ///< the stop check answered true (`DownloadCancelled`)
        download,  ///< the network or the server failed (`DownloadFailed`)
        state,     ///< a size or digest refused, a release list without releases
        file,      ///< the file layer failed
    };

    Kind kind = Kind::state;
    QString message;
    /// For `download`: the network failed, not the server.
    bool connection = false;
    std::optional<FileError> fileError;

    static StoreFailure cancelled();
    static StoreFailure downloadFailed(QString message, bool connection);
    static StoreFailure state(QString message);
    static StoreFailure fromFile(FileError error);

    bool isCancelled() const { return kind == Kind::cancelled; }
    /// "DownloadFailed: HTTP 404", "DownloadCancelled", the state message or the file error's.
    QString text() const;
    friend bool operator==(const StoreFailure &, const StoreFailure &) = default;
};

/// The failure kind a pack's state shows for a transfer failure: a
/// connection failure is `connection`, a full disk or exhausted quota
/// `space`, everything else `server`.
ModelFailureKind ofTransfer(const StoreFailure &failure);

} // namespace kestrovale
