#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace kestrovale {

/// The text of an editable linked file and how the file encodes it, so that
/// an edit goes back exactly as the file was written.
struct LinkedFileText {
    QString text;      ///< LF line ends when `crlf`, else as the file has them
    bool bom = false;  ///< the file began with a UTF-8 byte-order mark
    bool crlf = false; ///< there was a CR LF and every LF was part of one

    /// Strict UTF-8 after one leading byte-order mark (a second one stays as
    /// U+FEFF); none when the bytes are not UTF-8, and the file is then read
    /// as a document instead. Mixed line ends are left as they are.
    static std::optional<LinkedFileText> decode(QByteArrayView bytes);
    /// The bytes `decode` came from, for the flags it gave.
    static QByteArray encode(const QString &text, bool bom, bool crlf);

    friend bool operator==(const LinkedFileText &, const LinkedFileText &) = default;
};

/// 64-bit FNV-1a of the bytes in order.
std::uint64_t linkedFileBytesHash(QByteArrayView bytes);

/// What tells one content of a linked file from another: the byte count,
/// ":" and the bytes' hash as a signed 64-bit number in lower-case base 16
/// ("0:-340d631b7bdddcdb" for an empty file).
QString linkedFileContentHash(qint64 length, std::uint64_t hash);

} // namespace kestrovale
