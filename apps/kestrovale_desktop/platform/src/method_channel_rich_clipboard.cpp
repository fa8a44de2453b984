#include "kestrovale/platform/method_channel_rich_clipboard.h"

#include "kestrovale/design/formatted_text/plain_text_clipboard.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The host has no rich clipboard to offer: the plain one takes over.
bool leavesThePlainClipboard(const MethodResult &result)
{
    return result.kind() == MethodResult::Kind::missing || result.kind() == MethodResult::Kind::platformError;
}

ClipboardContent contentOf(const Value &answer)
{
    return {.html = answer[u"html"].asText(),
            .plain = answer[u"plain"].asText(),
            .rtf = answer[u"rtf"].asBytes()};
}

QCoro::Task<void> readThrough(MethodChannel channel, std::function<void(ClipboardRead)> done)
{
    const auto calling = channel.invoke(u"read"_s);
    const MethodResult result = co_await calling;
    if (leavesThePlainClipboard(result))
        PlainTextClipboard().read(std::move(done));
    else if (!result.isOk())
        done({.error = result.text()});
    else if (!result.value().isMap())
        done({}); // no answer, or not one of ours: nothing to paste
    else
        done({.content = contentOf(result.value())});
}

QCoro::Task<void> writeThrough(MethodChannel channel, std::optional<QString> html, QString plain,
                               std::optional<QString> rtf, std::function<void(std::optional<QString>)> done)
{
    ValueMap arguments{{u"plain"_s, plain}};
    if (html)
        arguments.append({u"html"_s, *html});
    if (rtf)
        arguments.append({u"rtf"_s, *rtf});
    const auto calling = channel.invoke(u"write"_s, Value(std::move(arguments)));
    const MethodResult result = co_await calling;
    if (leavesThePlainClipboard(result))
        PlainTextClipboard().write(html, plain, rtf, std::move(done));
    else if (!result.isOk())
        done(result.text());
    else
        done(std::nullopt);
}

} // namespace

MethodChannelRichClipboard::MethodChannelRichClipboard(std::shared_ptr<ChannelEndpoint> endpoint)
    : m_channel(std::move(endpoint), channelName.toString())
{
}

void MethodChannelRichClipboard::read(std::function<void(ClipboardRead)> done)
{
    detach(readThrough(m_channel, std::move(done)), u"reading the rich clipboard"_s);
}

void MethodChannelRichClipboard::write(const std::optional<QString> &html, const QString &plain,
                                       const std::optional<QString> &rtf,
                                       std::function<void(std::optional<QString> error)> done)
{
    detach(writeThrough(m_channel, html, plain, rtf, std::move(done)), u"writing the rich clipboard"_s);
}

} // namespace kestrovale
