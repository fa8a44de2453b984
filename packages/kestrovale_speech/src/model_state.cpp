#include "kestrovale/speech/model_state.h"
#include "kestrovale/speech/store_failure.h"

#include "kestrovale/analytics/analytics_events.h"

#include <cerrno>

namespace kestrovale {

QString nameOf(ModelFailureKind kind)
{
    switch (kind) {
    case ModelFailureKind::connection:
        return QStringLiteral("connection");
    case ModelFailureKind::space:
        return QStringLiteral("space");
    case ModelFailureKind::server:
        return QStringLiteral("server");
    case ModelFailureKind::load:
        return QStringLiteral("load");
    }
    return {};
}

std::optional<SpeechPackFailure> SpeechPackFailure::of(const ModelState &state)
{
    if (const auto *failed = std::get_if<ModelFailed>(&state))
        return SpeechPackFailure{failed->kind};
    return std::nullopt;
}

QString SpeechPackFailure::text() const
{
    return u"SpeechPackFailure(" + nameOf(kind) + u')';
}

AnalyticsEvent ModelDownloadEvent::toEvent() const
{
    return modelDownloadEvent(language, bytes, outcome);
}

StoreFailure StoreFailure::cancelled()
{
    return StoreFailure{.kind = Kind::cancelled};
}

StoreFailure StoreFailure::downloadFailed(QString message, bool connection)
{
    return StoreFailure{.kind = Kind::download, .message = std::move(message), .connection = connection};
}

StoreFailure StoreFailure::state(QString message)
{
    return StoreFailure{.kind = Kind::state, .message = std::move(message)};
}

StoreFailure StoreFailure::fromFile(FileError error)
{
    return StoreFailure{.kind = Kind::file, .message = error.message(), .fileError = std::move(error)};
}

QString StoreFailure::text() const
{
    switch (kind) {
    case Kind::cancelled:
        return QStringLiteral("DownloadCancelled");
    case Kind::download:
        return u"DownloadFailed: " + message;
    case Kind::state:
    case Kind::file:
        break;
    }
    return message;
}

ModelFailureKind ofTransfer(const StoreFailure &failure)
{
    if (failure.kind == StoreFailure::Kind::download && failure.connection)
        return ModelFailureKind::connection;
    if (failure.kind == StoreFailure::Kind::file && failure.fileError) {
        const std::error_code &code = failure.fileError->code;
        // A full disk, or a full quota, which std::errc has no name for.
        if (code == std::errc::no_space_on_device
            || code == std::error_condition(EDQUOT, std::generic_category()))
            return ModelFailureKind::space;
    }
    return ModelFailureKind::server;
}

} // namespace kestrovale
