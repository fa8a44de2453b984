#include "kestrovale/engine/standard_codec.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QSet>

#include <limits>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString nameOf(CodecFault fault)
{
    switch (fault) {
    case CodecFault::truncated:
        return u"truncated"_s;
    case CodecFault::trailing:
        return u"trailing"_s;
    case CodecFault::unsupported:
        return u"unsupported"_s;
    case CodecFault::duplicateKey:
        return u"duplicateKey"_s;
    case CodecFault::tooDeep:
        return u"tooDeep"_s;
    case CodecFault::malformed:
        return u"malformed"_s;
    }
    return {};
}

namespace {

void write(QCborStreamWriter &writer, const Value &value)
{
    switch (value.type()) {
    case Value::Type::null:
        writer.append(nullptr);
        return;
    case Value::Type::boolean:
        writer.append(*value.asBool());
        return;
    case Value::Type::integer:
        writer.append(*value.asInt());
        return;
    case Value::Type::real:
        // Always the 8-byte form: a shorter float would still decode as a
        // double, but one fixed form keeps the encoding canonical.
        writer.append(*value.asDouble());
        return;
    case Value::Type::text:
        writer.append(*value.asText());
        return;
    case Value::Type::bytes:
        writer.append(*value.asBytes());
        return;
    case Value::Type::list:
        writer.startArray(quint64(value.asList().size()));
        for (const Value &item : value.asList())
            write(writer, item);
        writer.endArray();
        return;
    case Value::Type::map:
        writer.startMap(quint64(value.asMap().size()));
        for (const ValueEntry &entry : value.asMap()) {
            writer.append(entry.first);
            write(writer, entry.second);
        }
        writer.endMap();
        return;
    }
}

CodecFault faultOf(QCborStreamReader &reader)
{
    return reader.lastError() == QCborError::EndOfFile ? CodecFault::truncated : CodecFault::malformed;
}

class Decoder
{
public:
    explicit Decoder(const QByteArray &bytes) : m_reader(bytes) {}

    Result<Value, CodecFault> top(qsizetype size)
    {
        auto value = read(0);
        if (!value)
            return value;
        const QCborError error = m_reader.lastError();
        if (error != QCborError::NoError && error != QCborError::EndOfFile)
            return faultOf(m_reader);
        if (m_reader.currentOffset() != size)
            return CodecFault::trailing;
        return value;
    }

private:
    Result<Value, CodecFault> read(int depth)
    {
        if (m_reader.lastError() != QCborError::NoError)
            return faultOf(m_reader);
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger: {
            const quint64 number = m_reader.toUnsignedInteger();
            if (number > quint64(std::numeric_limits<qint64>::max()))
                return CodecFault::unsupported;
            return advanced(Value(qint64(number)));
        }
        case QCborStreamReader::NegativeInteger: {
            // Qt gives the magnitude, which wraps to 0 for -2^64.
            const quint64 magnitude = quint64(m_reader.toNegativeInteger());
            constexpr quint64 lowest = quint64(1) << 63;
            if (magnitude == 0 || magnitude > lowest)
                return CodecFault::unsupported;
            return advanced(Value(magnitude == lowest ? std::numeric_limits<qint64>::min()
                                                      : -qint64(magnitude)));
        }
        case QCborStreamReader::Float16:
            return advanced(Value(double(m_reader.toFloat16())));
        case QCborStreamReader::Float:
            return advanced(Value(double(m_reader.toFloat())));
        case QCborStreamReader::Double:
            return advanced(Value(m_reader.toDouble()));
        case QCborStreamReader::SimpleType:
            if (m_reader.isFalse() || m_reader.isTrue())
                return advanced(Value(m_reader.toBool()));
            if (m_reader.isNull())
                return advanced(Value());
            return CodecFault::unsupported;
        case QCborStreamReader::String:
            return readText();
        case QCborStreamReader::ByteArray:
            return readBytes();
        case QCborStreamReader::Array:
            return readList(depth);
        case QCborStreamReader::Map:
            return readMap(depth);
        case QCborStreamReader::Tag:
            return CodecFault::unsupported;
        case QCborStreamReader::Invalid:
            return faultOf(m_reader);
        }
        return CodecFault::malformed;
    }

    /// A failed step shows in `lastError`, which the enclosing container or
    /// `top` reads: past the last top-level value the reader finds the end
    /// of the bytes, which is no fault there.
    Result<Value, CodecFault> advanced(Value value)
    {
        m_reader.next();
        return value;
    }

    Result<Value, CodecFault> readText()
    {
        QString text;
        auto piece = m_reader.readString();
        while (piece.status == QCborStreamReader::Ok) {
            text += piece.data;
            piece = m_reader.readString();
        }
        if (piece.status == QCborStreamReader::Error)
            return faultOf(m_reader);
        return Value(std::move(text));
    }

    Result<Value, CodecFault> readBytes()
    {
        QByteArray bytes;
        auto piece = m_reader.readByteArray();
        while (piece.status == QCborStreamReader::Ok) {
            bytes += piece.data;
            piece = m_reader.readByteArray();
        }
        if (piece.status == QCborStreamReader::Error)
            return faultOf(m_reader);
        return Value(std::move(bytes));
    }

    Result<Value, CodecFault> readList(int depth)
    {
        if (depth >= StandardCodec::maxDepth)
            return CodecFault::tooDeep;
        if (!m_reader.enterContainer())
            return faultOf(m_reader);
        ValueList items;
        while (m_reader.lastError() == QCborError::NoError && m_reader.hasNext()) {
            auto item = read(depth + 1);
            if (!item)
                return item;
            items.append(std::move(item).value());
        }
        if (m_reader.lastError() != QCborError::NoError)
            return faultOf(m_reader);
        if (!m_reader.leaveContainer())
            return faultOf(m_reader);
        return Value(std::move(items));
    }

    Result<Value, CodecFault> readMap(int depth)
    {
        if (depth >= StandardCodec::maxDepth)
            return CodecFault::tooDeep;
        if (!m_reader.enterContainer())
            return faultOf(m_reader);
        ValueMap entries;
        QSet<QString> keys;
        while (m_reader.lastError() == QCborError::NoError && m_reader.hasNext()) {
            if (m_reader.type() != QCborStreamReader::String)
                return m_reader.lastError() != QCborError::NoError
                        || m_reader.type() == QCborStreamReader::Invalid
                    ? faultOf(m_reader)
                    : CodecFault::unsupported;
            auto key = readText();
            if (!key)
                return key;
            QString name = *std::move(key).value().asText();
            if (keys.contains(name))
                return CodecFault::duplicateKey;
            keys.insert(name);
            if (m_reader.lastError() != QCborError::NoError || !m_reader.hasNext())
                return m_reader.lastError() != QCborError::NoError ? faultOf(m_reader)
                                                                   : CodecFault::malformed;
            auto value = read(depth + 1);
            if (!value)
                return value;
            entries.append({std::move(name), std::move(value).value()});
        }
        if (m_reader.lastError() != QCborError::NoError)
            return faultOf(m_reader);
        if (!m_reader.leaveContainer())
            return faultOf(m_reader);
        return Value(std::move(entries));
    }

    QCborStreamReader m_reader;
};

} // namespace

QByteArray StandardCodec::encode(const Value &value)
{
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    write(writer, value);
    return bytes;
}

Result<Value, CodecFault> StandardCodec::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return CodecFault::truncated;
    Decoder decoder(bytes);
    return decoder.top(bytes.size());
}

} // namespace kestrovale
