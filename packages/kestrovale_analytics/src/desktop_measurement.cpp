#include "kestrovale/analytics/desktop_measurement.h"

#include <QRegularExpression>

namespace kestrovale {

namespace {

QString key(QStringView name)
{
    return name.toString();
}

QString countingName(DesktopFleetCounting counting)
{
    return counting == DesktopFleetCounting::granted ? QStringLiteral("granted") : QStringLiteral("refused");
}

} // namespace

DesktopMeasurement::DesktopMeasurement(DesktopMeasurementSettings settings)
    : ReadEndQuestion([this] { return answered(); }), m_settings(std::move(settings))
{
    if (!m_settings.store)
        m_settings.store = std::make_shared<MemoryMeasurementStore>();
    // A question that became due is a change of this consent too.
    connect(this, &ReadEndQuestion::askDueChanged, this, &DesktopMeasurement::changed);
}

bool DesktopMeasurement::measuring() const
{
    return m_settings.store->readBool(key(measuringKey)).value_or(false);
}

bool DesktopMeasurement::answered() const
{
    return m_settings.store->contains(key(measuringKey));
}

void DesktopMeasurement::setMeasuring(bool on)
{
    MeasurementStore &store = *m_settings.store;
    const std::optional<bool> stored = store.readBool(key(measuringKey));
    const bool changes = stored != on;
    store.writeBool(key(measuringKey), on);
    if (!on)
        store.remove(key(personKeyKey));
    askShown();
    if (changes)
        Q_EMIT changed();
}

DesktopFleetCounting DesktopMeasurement::counting() const
{
    const QString stored = m_settings.store->readText(key(countingKey)).value_or(QString());
    if (stored == countingName(DesktopFleetCounting::granted))
        return DesktopFleetCounting::granted;
    if (stored == countingName(DesktopFleetCounting::refused))
        return DesktopFleetCounting::refused;
    return DesktopFleetCounting::neverAsked;
}

void DesktopMeasurement::setCounting(DesktopFleetCounting counting)
{
    if ((counting == DesktopFleetCounting::granted && !measuring()) || counting == this->counting())
        return;
    MeasurementStore &store = *m_settings.store;
    if (counting == DesktopFleetCounting::neverAsked)
        store.remove(key(countingKey));
    else
        store.writeText(key(countingKey), countingName(counting));
    if (counting != DesktopFleetCounting::granted)
        store.remove(key(personKeyKey));
    Q_EMIT changed();
}

bool DesktopMeasurement::hasPersonKeyShape(const QString &candidate)
{
    static const QRegularExpression shape(QStringLiteral("^([A-Za-z0-9_-]{22}|[A-Za-z0-9_-]{32})$"));
    return shape.match(candidate).hasMatch();
}

std::optional<QString> DesktopMeasurement::personKey()
{
    if (!measuring() || counting() != DesktopFleetCounting::granted)
        return std::nullopt;
    MeasurementStore &store = *m_settings.store;
    if (const std::optional<QString> stored = store.readText(key(personKeyKey))) {
        if (hasPersonKeyShape(*stored))
            return stored;
        store.remove(key(personKeyKey));
    }
    if (m_settings.mayMakeKey && !m_settings.mayMakeKey())
        return std::nullopt;
    const std::optional<QString> made = mintPersonKey();
    if (made)
        store.writeText(key(personKeyKey), *made);
    return made;
}

std::optional<QString> DesktopMeasurement::mintPersonKey() const
{
    // 24 bytes are exactly 32 characters of URL-safe Base64, each drawn
    // uniformly from its 64.
    constexpr int bytes = 24;
    if (!m_settings.secureRandom)
        return std::nullopt;
    const std::optional<QByteArray> random = m_settings.secureRandom(bytes);
    if (!random || random->size() != bytes)
        return std::nullopt;
    return QString::fromLatin1(random->toBase64(QByteArray::Base64UrlEncoding
                                                | QByteArray::OmitTrailingEquals));
}

void DesktopMeasurement::forgetPersonKey()
{
    if (!m_settings.store->contains(key(personKeyKey)))
        return;
    m_settings.store->remove(key(personKeyKey));
    Q_EMIT changed();
}

bool DesktopMeasurement::adoptObjection(qint64 issuedAt)
{
    MeasurementStore &store = *m_settings.store;
    const QString heard = QString::number(issuedAt);
    QStringList objections = store.readTextList(key(heardObjectionsKey)).value_or(QStringList());
    if (objections.contains(heard))
        return false;
    objections.append(heard);
    if (objections.size() > heardObjectionsKept)
        objections = objections.mid(objections.size() - heardObjectionsKept);
    store.writeTextList(key(heardObjectionsKey), objections);
    if (measuring())
        setMeasuring(false);
    return true;
}

} // namespace kestrovale
