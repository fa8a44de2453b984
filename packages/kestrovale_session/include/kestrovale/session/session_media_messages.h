#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// One item a device offers: a media file or a script.
struct SessionMediaItem {
    /// Its id within its owner (a file name, a script id).
    QString id;
    QString name;
    /// Bytes (for a script, the UTF-8 length of its stored JSON).
    qint64 size = 0;
    /// "video", "audio" or "script" here; other devices may send others.
    QString kind;
    std::optional<qint64> durationMs;
    /// Milliseconds since the epoch.
    std::optional<qint64> createdMs;

    friend bool operator==(const SessionMediaItem &, const SessionMediaItem &) = default;
};

/// "mediaList": the requester wants the owner's items.
struct MediaListRequest {
    static constexpr QStringView tag = u"mediaList";
    QString req;
    friend bool operator==(const MediaListRequest &, const MediaListRequest &) = default;
};

/// "mediaItems": the owner's items. An entry without a text "id", "name"
/// and "kind" and an integer "size" is dropped; a "dur" or "created" that
/// is no integer fails the whole message.
struct MediaListResponse {
    static constexpr QStringView tag = u"mediaItems";
    QString req;
    QList<SessionMediaItem> items;
    friend bool operator==(const MediaListResponse &, const MediaListResponse &) = default;
};

/// "mediaFetch": send item "id" from byte "off" on (0: the whole item).
struct MediaFetchRequest {
    static constexpr QStringView tag = u"mediaFetch";
    QString x;
    QString id;
    qint64 off = 0;
    friend bool operator==(const MediaFetchRequest &, const MediaFetchRequest &) = default;
};

/// "mediaChunk": bytes of a transfer from offset "off". The final chunk
/// carries "last" and the SHA-256 of every byte the transfer sent.
struct MediaChunkMessage {
    static constexpr QStringView tag = u"mediaChunk";
    QString x;
    qint64 off = 0;
    /// The bytes in standard base64 with padding, as sent.
    QString data;
    bool last = false;
    /// Lower-case hexadecimal.
    std::optional<QString> sha;

    /// The bytes of `data`; none when it is no base64.
    std::optional<QByteArray> bytes() const;
    friend bool operator==(const MediaChunkMessage &, const MediaChunkMessage &) = default;
};

/// How many bytes an owner sends in each chunk but the last.
inline constexpr qsizetype mediaChunkBytes = 131'072;

/// The chunks an owner sends for a fetch of `item` from `offset`: full
/// chunks of `mediaChunkBytes` in order, then a final one with the rest
/// (possibly nothing), "last" and the SHA-256 of the bytes from `offset`
/// to the end. An offset beyond the end sends one empty final chunk at
/// the item's end, whose offset the requester does not expect.
QList<MediaChunkMessage> mediaChunksOf(const QString &transfer, QByteArrayView item, qint64 offset);

/// "mediaAbort": the transfer is given up.
struct MediaTransferAbort {
    static constexpr QStringView tag = u"mediaAbort";
    QString x;
    /// The owner's error, or "cancelled" when the requester stops.
    std::optional<QString> reason;
    /// The reason a receiver shows.
    QString reasonOrDefault() const { return reason.value_or(QStringLiteral("aborted by peer")); }
    friend bool operator==(const MediaTransferAbort &, const MediaTransferAbort &) = default;
};

/// "posterReq": the requester wants item "id"'s poster image.
struct MediaPosterRequest {
    static constexpr QStringView tag = u"posterReq";
    QString req;
    QString id;
    friend bool operator==(const MediaPosterRequest &, const MediaPosterRequest &) = default;
};

/// "posterResp": a JPEG in base64, none when the owner has none; a text
/// that is no base64 reads as none.
struct MediaPosterResponse {
    static constexpr QStringView tag = u"posterResp";
    QString req;
    std::optional<QString> jpg;
    friend bool operator==(const MediaPosterResponse &, const MediaPosterResponse &) = default;
};

/// "filmstripReq": the requester wants "frames" frames of item "id", 0 to
/// 64 (12 when not said; beyond the range clamped).
struct MediaFilmstripRequest {
    static constexpr QStringView tag = u"filmstripReq";
    QString req;
    QString id;
    qint64 frames = 12;
    friend bool operator==(const MediaFilmstripRequest &, const MediaFilmstripRequest &) = default;
};

/// "filmstripResp": the frames as base64 JPEG images; items that are no
/// base64 are dropped.
struct MediaFilmstripResponse {
    static constexpr QStringView tag = u"filmstripResp";
    QString req;
    QStringList jpgs;
    friend bool operator==(const MediaFilmstripResponse &, const MediaFilmstripResponse &) = default;
};

/// "proxyReq": the requester wants a smaller video of item "id".
struct ProxyRequest {
    static constexpr QStringView tag = u"proxyReq";
    QString req;
    QString id;
    friend bool operator==(const ProxyRequest &, const ProxyRequest &) = default;
};

/// "proxyProgress": how far the proxy is, 0 to 1.
struct ProxyProgressMessage {
    static constexpr QStringView tag = u"proxyProgress";
    QString req;
    double frac = 0;
    friend bool operator==(const ProxyProgressMessage &, const ProxyProgressMessage &) = default;
};

/// "proxyReady": fetch file "id" of "size" bytes with "mediaFetch";
/// "orig" when it is the item's own file rather than a proxy.
struct ProxyReadyMessage {
    static constexpr QStringView tag = u"proxyReady";
    QString req;
    QString id;
    qint64 size = 0;
    bool orig = false;
    friend bool operator==(const ProxyReadyMessage &, const ProxyReadyMessage &) = default;
};

/// "proxyFailed": no proxy.
struct ProxyFailedMessage {
    static constexpr QStringView tag = u"proxyFailed";
    QString req;
    std::optional<QString> reason;
    QString reasonOrDefault() const { return reason.value_or(QStringLiteral("proxy generation failed")); }
    friend bool operator==(const ProxyFailedMessage &, const ProxyFailedMessage &) = default;
};

/// "offer": items offered for transfer, read like those of "mediaItems".
struct TransferOffer {
    static constexpr QStringView tag = u"offer";
    QString o;
    QList<SessionMediaItem> items;
    std::optional<QString> note;
    friend bool operator==(const TransferOffer &, const TransferOffer &) = default;
};

/// "offerResp": the ids accepted; none declines the offer.
struct TransferOfferResponse {
    static constexpr QStringView tag = u"offerResp";
    QString o;
    QStringList acc;
    bool accepted() const { return !acc.isEmpty(); }
    friend bool operator==(const TransferOfferResponse &, const TransferOfferResponse &) = default;
};

} // namespace kestrovale
