#include "kestrovale/engine/value.h"

#include <QStringList>

#include <bit>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

const ValueList &emptyList()
{
    static const ValueList empty;
    return empty;
}

const ValueMap &emptyMap()
{
    static const ValueMap empty;
    return empty;
}

const Value &nullValue()
{
    static const Value null;
    return null;
}

} // namespace

Value::Value(ValueList value) : m_data(std::make_shared<const ValueList>(std::move(value))) {}

Value::Value(ValueMap value) : m_data(std::make_shared<const ValueMap>(std::move(value))) {}

Value Value::list(std::initializer_list<Value> items)
{
    return Value(ValueList(items));
}

Value Value::map(std::initializer_list<ValueEntry> entries)
{
    return Value(ValueMap(entries));
}

std::optional<bool> Value::asBool() const
{
    if (const auto *value = std::get_if<bool>(&m_data))
        return *value;
    return std::nullopt;
}

std::optional<qint64> Value::asInt() const
{
    if (const auto *value = std::get_if<qint64>(&m_data))
        return *value;
    return std::nullopt;
}

std::optional<double> Value::asDouble() const
{
    if (const auto *value = std::get_if<double>(&m_data))
        return *value;
    if (const auto *value = std::get_if<qint64>(&m_data))
        return double(*value);
    return std::nullopt;
}

std::optional<QString> Value::asText() const
{
    if (const auto *value = std::get_if<QString>(&m_data))
        return *value;
    return std::nullopt;
}

std::optional<QByteArray> Value::asBytes() const
{
    if (const auto *value = std::get_if<QByteArray>(&m_data))
        return *value;
    return std::nullopt;
}

const ValueList &Value::asList() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const ValueList>>(&m_data))
        return **value;
    return emptyList();
}

const ValueMap &Value::asMap() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const ValueMap>>(&m_data))
        return **value;
    return emptyMap();
}

const Value &Value::operator[](QStringView key) const
{
    for (const ValueEntry &entry : asMap()) {
        if (entry.first == key)
            return entry.second;
    }
    return nullValue();
}

bool Value::contains(QStringView key) const
{
    for (const ValueEntry &entry : asMap()) {
        if (entry.first == key)
            return true;
    }
    return false;
}

bool operator==(const Value &left, const Value &right)
{
    if (left.type() != right.type())
        return false;
    switch (left.type()) {
    case Value::Type::null:
        return true;
    case Value::Type::boolean:
        return *left.asBool() == *right.asBool();
    case Value::Type::integer:
        return *left.asInt() == *right.asInt();
    case Value::Type::real:
        return std::bit_cast<quint64>(*left.asDouble()) == std::bit_cast<quint64>(*right.asDouble());
    case Value::Type::text:
        return *left.asText() == *right.asText();
    case Value::Type::bytes:
        return *left.asBytes() == *right.asBytes();
    case Value::Type::list:
        return left.asList() == right.asList();
    case Value::Type::map:
        return left.asMap() == right.asMap();
    }
    return false;
}

QString Value::debugText() const
{
    switch (type()) {
    case Type::null:
        return u"null"_s;
    case Type::boolean:
        return *asBool() ? u"true"_s : u"false"_s;
    case Type::integer:
        return QString::number(*asInt());
    case Type::real:
        return QString::number(*asDouble(), 'g', 17) + u'd';
    case Type::text:
        return u'"' + *asText() + u'"';
    case Type::bytes:
        return u"h'"_s + QString::fromLatin1(asBytes()->toHex()) + u'\'';
    case Type::list: {
        QStringList items;
        for (const Value &item : asList())
            items.append(item.debugText());
        return u'[' + items.join(u", "_s) + u']';
    }
    case Type::map: {
        QStringList items;
        for (const ValueEntry &entry : asMap())
            items.append(u'"' + entry.first + u"\": "_s + entry.second.debugText());
        return u'{' + items.join(u", "_s) + u'}';
    }
    }
    return {};
}

} // namespace kestrovale
