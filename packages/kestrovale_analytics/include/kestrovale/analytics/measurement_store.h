/*
 * Defines how answers are kept by key, and an implementation that holds them in memory.
 * MemoryMeasurementStore puts its values in one hash as QVariants, and a typed read hands a value
 * back only when it was written as the type asked for. A key can therefore be present for
 * `contains` and still read as none. Nothing is saved, so the answers go when the object does.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace kestrovale {

/// Where the measurement consent keeps its answers: the app's preference
/// store, whose writes are seen by the next read at once.
class MeasurementStore
{
public:
    virtual ~MeasurementStore() = default;

    virtual bool contains(const QString &key) const = 0;
    virtual std::optional<bool> readBool(const QString &key) const = 0;
    virtual std::optional<QString> readText(const QString &key) const = 0;
    virtual std::optional<QStringList> readTextList(const QString &key) const = 0;
    virtual void writeBool(const QString &key, bool value) = 0;
    virtual void writeText(const QString &key, const QString &value) = 0;
    virtual void writeTextList(const QString &key, const QStringList &value) = 0;
    virtual void remove(const QString &key) = 0;
};

/// Answers kept for this run only: a consent without preferences, and tests.
class MemoryMeasurementStore final : public MeasurementStore
{
public:
    bool contains(const QString &key) const override { return m_values.contains(key); }
    std::optional<bool> readBool(const QString &key) const override
    {
        // A missing key gives an invalid QVariant, which fails the type check just as a wrong type
        // does. Nothing is converted: the text "true" reads as none here, not as true.
        const QVariant value = m_values.value(key);
        return value.typeId() == QMetaType::Bool ? std::optional(value.toBool()) : std::nullopt;
    }
    std::optional<QString> readText(const QString &key) const override
    {
        const QVariant value = m_values.value(key);
        return value.typeId() == QMetaType::QString ? std::optional(value.toString()) : std::nullopt;
    }
    std::optional<QStringList> readTextList(const QString &key) const override
    {
        const QVariant value = m_values.value(key);
        return value.typeId() == QMetaType::QStringList ? std::optional(value.toStringList()) : std::nullopt;
    }
    // A write replaces the earlier value together with its type: `writeBool` on a key that held a
    // text makes `readText` give none.
    void writeBool(const QString &key, bool value) override { m_values.insert(key, value); }
    void writeText(const QString &key, const QString &value) override { m_values.insert(key, value); }
    void writeTextList(const QString &key, const QStringList &value) override { m_values.insert(key, value); }
    void remove(const QString &key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};

} // namespace kestrovale
