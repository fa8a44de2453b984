#pragma once

#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <optional>

namespace kestrovale {

/// One usage event. An event may carry a smaller on-computer form, the one
/// sent where less may be measured (the desktop sends that form of the
/// events that have one).
struct AnalyticsEvent {
    QString name;
    QVariantMap properties;
    /// The properties of the on-computer form; none when the event has no
    /// such form and is sent as it is.
    std::optional<QVariantMap> onComputerProperties;

    /// The on-computer form: the same name with the smaller properties.
    AnalyticsEvent onComputer() const;
    friend bool operator==(const AnalyticsEvent &, const AnalyticsEvent &) = default;
};

/// Where usage events go. Tracking never fails and never blocks.
class Analytics
{
public:
    static constexpr QStringView serviceKey = u"Analytics";
    virtual ~Analytics() = default;
    virtual void track(const AnalyticsEvent &event) = 0;
};

/// Drops every event: for builds and tests without measurement.
class NullAnalytics final : public Analytics
{
public:
    void track(const AnalyticsEvent &) override {}
};

/// The canonical form of a language tag: "-" between parts, the language in
/// lower case, a four-letter script in title case and a region in upper case
/// ("pt_br" → "pt-BR", "zh-hant-tw" → "zh-Hant-TW"); "unknown" when the text
/// is empty or not a tag.
QString canonicalLanguageTag(const QString &tag);

} // namespace kestrovale
