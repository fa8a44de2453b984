#pragma once

#include "kestrovale/core/json.h"
#include "wire_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>
#include <vector>

namespace kestrovale::wire {

/// The number as an integer, truncated toward zero; none when it is no
/// number, or one that no 64-bit integer holds (not finite, or finite but
/// beyond the range: casting such a double is undefined). A real of -2^63
/// is none too, since integers below the range read as that double; the
/// integer -2^63 is read.
std::optional<qint64> integerOf(const WireValue &value);
std::optional<qint64> integerOf(const OrderedJson &value);
/// The number as a double; none when it is no number or not finite (an
/// overflowed literal): such a value could not be written back.
std::optional<double> realOf(const WireValue &value);

/// The keys of one large JSON object, hashed once so that each lookup
/// costs the same however many keys a peer sent.
class KeyIndex
{
public:
    explicit KeyIndex(const WireValue &object);
    const WireValue *find(std::string_view key) const;

private:
    std::vector<const WireValue::Member *> m_slots;
    std::vector<WireValue::Member> m_members;
};

/// Reads the keys of one message object by the wire's rules. A fault of a
/// required or strict key marks the whole reading failed; the caller then
/// produces no message.
class WireReader
{
public:
    explicit WireReader(const WireValue &object) : m_object(object) {}

    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }

    /// The key's value; null when the key is missing.
    const WireValue *find(const char *key) const;
    /// The key's value unless it is missing or JSON null.
    const WireValue *present(const char *key) const;

    /// required: a string, or the reading fails.
    QString requiredText(const char *key);
    /// strict: missing or null gives the default, another type fails.
    QString strictText(const char *key, const QString &fallback = QString());
    std::optional<QString> strictOptionalText(const char *key);
    qint64 strictInteger(const char *key, qint64 fallback);
    std::optional<qint64> strictOptionalInteger(const char *key);
    /// strict JSON integer: a real, even a whole one, fails like any other
    /// type.
    std::optional<qint64> strictJsonInteger(const char *key);
    double strictReal(const char *key, double fallback);
    bool strictFlag(const char *key, bool fallback);
    /// strict string list: non-string items are dropped.
    QStringList strictTextList(const char *key);

    /// lenient: a value of another type reads as missing.
    std::optional<QString> lenientText(const char *key) const;
    /// lenient, and only a non-empty string counts.
    std::optional<QString> lenientNonEmptyText(const char *key) const;
    /// lenient: true or false, anything else reads as missing.
    std::optional<bool> lenientBool(const char *key) const;
    /// lenient: a finite number as a real.
    std::optional<double> lenientReal(const char *key) const;
    /// lenient: a JSON integer that 64 bits hold; a real reads as missing.
    std::optional<qint64> lenientJsonInteger(const char *key) const;
    /// flag: true only for the literal true.
    bool flag(const char *key) const;

private:
    /// Objects up to this many keys are walked: an index costs more than
    /// the walk there.
    static constexpr size_t indexFrom = 32;
    const WireValue &m_object;
    /// Made on the first lookup into a large object.
    mutable std::optional<KeyIndex> m_index;
    bool m_failed = false;
};

/// The string items of an array in order, others dropped.
QStringList textItemsOf(const WireValue &list);

/// The UTF-8 string of a JSON value for a QString (lone surrogates become
/// U+FFFD).
inline OrderedJson textValue(const QString &text)
{
    return toJsonString(text);
}
OrderedJson textListValue(const QStringList &texts);

/// An empty JSON array or object with room for `count` items or keys, so
/// that a writer of a long list or of a known set of keys grows it once.
OrderedJson arrayWithRoom(size_t count);
OrderedJson objectWithRoom(size_t count);

} // namespace kestrovale::wire
