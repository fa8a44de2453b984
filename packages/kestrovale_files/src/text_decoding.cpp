#include "text_decoding.h"

#include <cstring>

namespace kestrovale {

std::optional<QString> decodeStrictUtf8(QByteArrayView bytes)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    QString text(size, Qt::Uninitialized); // never more units than bytes
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype written = 0;
    qsizetype i = 0;
    while (i < size) {
        // Documents are mostly ASCII: eight bytes at a time while no high bit is set.
        while (size - i >= 8) {
            quint64 block;
            std::memcpy(&block, in + i, 8);
            if (block & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                out[written + k] = in[i + k];
            written += 8;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            out[written++] = lead;
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            return std::nullopt; // a continuation byte, 0xC0, 0xC1 or 0xF5 and above
        }
        if (size - i < length)
            return std::nullopt; // cut off at the end
        for (int k = 1; k < length; ++k) {
            const unsigned char next = in[i + k];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        if (value >= 0x10000) {
            out[written++] = char16_t(0xD800 + ((value - 0x10000) >> 10));
            out[written++] = char16_t(0xDC00 + ((value - 0x10000) & 0x3FF));
        } else {
            out[written++] = char16_t(value);
        }
        i += length;
    }
    text.truncate(written);
    return text;
}

QString decodeLatin(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

QString decodeUtf8OrLatin1(QByteArrayView bytes)
{
    if (std::optional<QString> text = decodeStrictUtf8(bytes))
        return *std::move(text);
    return decodeLatin(bytes);
}

QString decodeDocumentText(QByteArrayView bytes)
{
    QString text = decodeUtf8OrLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace kestrovale
