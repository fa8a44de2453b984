#pragma once

// Just enough of the Protocol Buffers wire format to walk messages whose
// schema we only know by field numbers.

#include <QByteArrayView>
#include <QList>
#include <QMap>

#include <optional>
#include <variant>

namespace kestrovale {

struct Varint {
    quint64 value = 0;
    qsizetype end = 0; ///< the position after it
};

/// A base-128 varint at `at`; groups beyond 63 bits of shift add nothing,
/// and reading stops at the end of the data.
Varint readVarint(QByteArrayView data, qsizetype at);

/// A parsed message: each field's values in order, integers (varints) or
/// byte strings viewing the parsed data.
class WireMessage
{
public:
    using Value = std::variant<quint64, QByteArrayView>;

    /// Reads fields from `start` while below both `end` and the end of the
    /// data; an unknown wire type ends the message with what was read. None
    /// when a length-delimited value runs past the end of the data.
    static std::optional<WireMessage> parse(QByteArrayView data, qsizetype start, qsizetype end);

    /// The first value of the field when it is an integer.
    std::optional<quint64> firstInteger(int field) const;
    /// The field's byte-string values, in order.
    QList<QByteArrayView> bytesField(int field) const;

private:
    QMap<quint64, QList<Value>> m_fields;
};

} // namespace kestrovale
