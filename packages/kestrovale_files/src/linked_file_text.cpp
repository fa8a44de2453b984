#include "kestrovale/files/linked_file_text.h"

#include "kestrovale/core/fnv1a.h"

#include "text_decoding.h"

namespace kestrovale {

std::optional<LinkedFileText> LinkedFileText::decode(QByteArrayView bytes)
{
    LinkedFileText decoded;
    if (bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF")) {
        decoded.bom = true;
        bytes = bytes.sliced(3);
    }
    std::optional<QString> text = decodeStrictUtf8(bytes);
    if (!text)
        return std::nullopt;
    const qsizetype lineFeeds = text->count(u'\n');
    const qsizetype pairs = text->count(QStringLiteral("\r\n"));
    decoded.crlf = pairs > 0 && pairs == lineFeeds;
    if (decoded.crlf)
        text->replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    decoded.text = std::move(*text);
    return decoded;
}

QByteArray LinkedFileText::encode(const QString &text, bool bom, bool crlf)
{
    QString encoded = text;
    if (crlf)
        encoded.replace(u'\n', QStringLiteral("\r\n"));
    if (bom)
        encoded.prepend(QChar(0xFEFF));
    return encoded.toUtf8();
}

std::uint64_t linkedFileBytesHash(QByteArrayView bytes)
{
    Fnv1a64 hash;
    for (const char byte : bytes)
        hash.feedByte(static_cast<std::uint8_t>(byte));
    return hash.value();
}

QString linkedFileContentHash(qint64 length, std::uint64_t hash)
{
    const auto value = static_cast<qint64>(hash);
    // The magnitude through the unsigned value, so that the lowest number
    // does not overflow when negated.
    const QString digits = value < 0 ? u'-' + QString::number(0 - hash, 16) : QString::number(hash, 16);
    return QString::number(length) + u':' + digits;
}

} // namespace kestrovale
