#pragma once

#include "kestrovale/connectivity/shared_library.h"
#include "kestrovale/session/services/session_media_source.h"

#include <memory>

namespace kestrovale {

/// Serves the texts of the shared library as media items of kind "script":
/// each item is the text's script JSON in UTF-8.
class DesktopScriptMediaSource final : public SessionMediaSource
{
public:
    /// Pieces handed to a reader at most this long.
    static constexpr qsizetype pieceBytes = 64 * 1024;

    explicit DesktopScriptMediaSource(std::shared_ptr<SharedLibrary> library);

    QCoro::Task<QList<SessionMediaItem>> list() override;
    QCoro::Task<Result<void, SessionMediaReadFailure>> read(QString itemId, qint64 offset,
                                                            PieceSink piece) override;

    /// The bytes served for `script`.
    static QByteArray bytesOf(const Script &script);
    static SessionMediaItem itemOf(const Script &script);

private:
    std::shared_ptr<SharedLibrary> m_library;
};

} // namespace kestrovale
