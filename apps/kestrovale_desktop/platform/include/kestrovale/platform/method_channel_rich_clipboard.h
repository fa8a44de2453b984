#pragma once

#include "kestrovale/design/formatted_text/rich_clipboard.h"
#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/method_channel.h"

#include <QString>

#include <memory>

namespace kestrovale {

/// The rich clipboard over the host's "kestrovale/rich_clipboard": "read"
/// answers a map of "html" and "plain" texts and "rtf" bytes (entries of
/// another type count as absent, and anything but a map as nothing); "write"
/// sends "plain" and, when given, the "html" and "rtf" texts. A host without
/// the handler, or one that answers a platform error, leaves the plain
/// clipboard (`PlainTextClipboard`): a read gives nothing and a write puts
/// the plain text on the system clipboard. Any other failure is passed on as
/// the error. Answers come after the call, on the event loop.
class MethodChannelRichClipboard : public RichClipboard
{
public:
    static constexpr QStringView channelName = u"kestrovale/rich_clipboard";

    explicit MethodChannelRichClipboard(std::shared_ptr<ChannelEndpoint> endpoint);

    void read(std::function<void(ClipboardRead)> done) override;
    void write(const std::optional<QString> &html, const QString &plain, const std::optional<QString> &rtf,
               std::function<void(std::optional<QString> error)> done) override;

private:
    MethodChannel m_channel;
};

} // namespace kestrovale
