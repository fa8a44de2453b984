#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace kestrovale {

class Value;

/// The entries of a map value in the order they were given.
using ValueList = QList<Value>;
using ValueEntry = std::pair<QString, Value>;
using ValueMap = QList<ValueEntry>;

/// What crosses a host channel: null, a truth value, a 64-bit integer, a
/// double, a text, bytes, a list or a map with text keys (in order). An
/// integer and a double are different values, however equal in number.
class Value
{
public:
    enum class Type { null, boolean, integer, real, text, bytes, list, map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : m_data(value) {}
    Value(int value) : m_data(qint64(value)) {}
    Value(qint64 value) : m_data(value) {}
    Value(double value) : m_data(value) {}
    Value(QString value) : m_data(std::move(value)) {}
    Value(const char16_t *value) : m_data(QString::fromUtf16(value)) {}
    Value(QByteArray value) : m_data(std::move(value)) {}
    Value(ValueList value);
    Value(ValueMap value);
    /// Not a value: a `const char *` would otherwise turn into a truth value.
    Value(const char *) = delete;

    static Value list(std::initializer_list<Value> items);
    static Value map(std::initializer_list<ValueEntry> entries);

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isMap() const { return type() == Type::map; }

    std::optional<bool> asBool() const;
    std::optional<qint64> asInt() const;
    /// A double, or an integer read as one.
    std::optional<double> asDouble() const;
    std::optional<QString> asText() const;
    std::optional<QByteArray> asBytes() const;
    /// Empty for anything but a list.
    const ValueList &asList() const;
    /// Empty for anything but a map.
    const ValueMap &asMap() const;

    /// The first entry of a map under the key; null when there is none or
    /// this is no map.
    const Value &operator[](QStringView key) const;
    bool contains(QStringView key) const;

    /// Identity: doubles compare by their bits, so NaN equals the same NaN
    /// and 0.0 differs from -0.0; maps compare entry by entry, in order.
    friend bool operator==(const Value &left, const Value &right);

    /// A short readable form for logs and test failures.
    QString debugText() const;

private:
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, std::shared_ptr<const ValueList>,
                 std::shared_ptr<const ValueMap>>
        m_data;
};

} // namespace kestrovale
