#include "kestrovale/design/formatted_text/rich_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace kestrovale {

namespace {

std::optional<QString> stringEntry(const QVariantMap &map, const QString &key)
{
    const auto entry = map.constFind(key);
    if (entry == map.cend() || entry->typeId() != QMetaType::QString)
        return std::nullopt;
    return entry->toString();
}

std::optional<QByteArray> bytesEntry(const QVariantMap &map, const QString &key)
{
    const auto entry = map.constFind(key);
    if (entry == map.cend() || entry->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return entry->toByteArray();
}

bool absorbed(MethodChannelReply::Status status)
{
    return status == MethodChannelReply::Status::missingHandler
        || status == MethodChannelReply::Status::platformError;
}

} // namespace

void UnservedMethodChannel::invokeMethod(const QString &, const QVariant &,
                                         std::function<void(MethodChannelReply)> reply)
{
    reply({.status = MethodChannelReply::Status::missingHandler,
           .message = QStringLiteral("no handler is registered for this channel")});
}

MethodChannelRichClipboard::MethodChannelRichClipboard(std::shared_ptr<MethodChannel> channel)
    : m_channel(channel ? std::move(channel) : std::make_shared<UnservedMethodChannel>())
{
}

void MethodChannelRichClipboard::read(std::function<void(ClipboardRead)> done)
{
    m_channel->invokeMethod(QStringLiteral("read"), {}, [done = std::move(done)](MethodChannelReply reply) {
        if (absorbed(reply.status))
            return done({});
        if (reply.status == MethodChannelReply::Status::otherError)
            return done({.error = reply.message});
        // Anything but a map is no answer, like nothing at all.
        if (reply.value.typeId() != QMetaType::QVariantMap)
            return done({});
        const QVariantMap map = reply.value.toMap();
        done({.content = ClipboardContent{.html = stringEntry(map, QStringLiteral("html")),
                                          .plain = stringEntry(map, QStringLiteral("plain")),
                                          .rtf = bytesEntry(map, QStringLiteral("rtf"))}});
    });
}

void MethodChannelRichClipboard::write(const std::optional<QString> &html, const QString &plain,
                                       const std::optional<QString> &rtf,
                                       std::function<void(std::optional<QString> error)> done)
{
    QVariantMap arguments{{QStringLiteral("plain"), plain}};
    if (html)
        arguments.insert(QStringLiteral("html"), *html);
    if (rtf)
        arguments.insert(QStringLiteral("rtf"), *rtf);
    m_channel->invokeMethod(QStringLiteral("write"), arguments,
                            [plain, done = std::move(done)](MethodChannelReply reply) {
                                if (absorbed(reply.status)) {
                                    QGuiApplication::clipboard()->setText(plain);
                                    return done(std::nullopt);
                                }
                                if (reply.status == MethodChannelReply::Status::otherError)
                                    return done(reply.message);
                                done(std::nullopt);
                            });
}

} // namespace kestrovale
