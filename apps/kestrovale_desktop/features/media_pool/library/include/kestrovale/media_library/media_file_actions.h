#pragma once

#include "kestrovale/engine/method_channel.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// What the host program does with a file of the media library, over
/// "kestrovale/media_files". A host without the channel, or one that
/// reports an error, answers false; a broken channel (an answer that does
/// not decode) comes back as its failure.
class MediaFileActions
{
public:
    static constexpr QStringView channelName = u"kestrovale/media_files";

    explicit MediaFileActions(MethodChannel channel);

    /// True when the host moved the file to the recycle bin.
    QCoro::Task<Result<bool, MethodResult>> trash(QString path) const;
    /// True when the host started a drag of the file out of the window;
    /// `preview` is the file's still.
    QCoro::Task<Result<bool, MethodResult>> startDrag(QString path,
                                                      std::optional<QByteArray> preview = std::nullopt) const;

private:
    QCoro::Task<Result<bool, MethodResult>> ask(QString method, Value arguments) const;

    MethodChannel m_channel;
};

} // namespace kestrovale
