/*
 * Builds a few of the events and holds the rules for what an event may contain.
 * `analyticsAllowList` says which property names each event type may have, and
 * `isAdmissibleAnalyticsValue` judges the value under a name. Both are applied to new events and
 * again to records read back from the store, so a narrower rule also reaches events that were
 * queued earlier. A new event or property must be listed here, or it is dropped before upload.
 */
#include "kestrovale/analytics/analytics_events.h"

#include "kestrovale/analytics/user_properties.h"

#include <QRegularExpression>

#include <cmath>

namespace kestrovale {
namespace {

QStringList names(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *name : list)
        result.append(QString::fromLatin1(name));
    return result;
}

} // namespace

AnalyticsEvent appOpenedEvent()
{
    return {.name = QStringLiteral("app_opened"), .properties = {}};
}

AnalyticsEvent castReceivedEvent(ScreenKind fromKind)
{
    return {.name = QStringLiteral("cast_received"),
            .properties = {{QStringLiteral("from_kind"), wireToken(fromKind)}}};
}

AnalyticsEvent modelDownloadEvent(const std::optional<QString> &language, std::optional<qint64> bytes,
                                  ModelDownloadOutcome outcome)
{
    const QString outcomeToken = wireToken(outcome);
    QVariantMap properties;
    // An unknown language or size is left out rather than sent as an empty value. The tag is made
    // canonical because the value check refuses any other spelling.
    if (language)
        properties.insert(QStringLiteral("lang"), canonicalLanguageTag(*language));
    if (bytes)
        properties.insert(QStringLiteral("bytes"), *bytes);
    properties.insert(QStringLiteral("outcome"), outcomeToken);
    // With a language and 1000 bytes the event carries `lang`, `bytes` and `outcome`, while its
    // `onComputer` form carries `outcome` alone.
    return {.name = QStringLiteral("model_download"),
            .properties = properties,
            .onComputerProperties = QVariantMap{{QStringLiteral("outcome"), outcomeToken}}};
}

const QHash<QString, QStringList> &analyticsAllowList()
{
    // An empty list and a missing entry differ: "app_opened" is measured with no properties of its
    // own, whereas an event type that is not here is dropped whole.
    static const QHash<QString, QStringList> allowed = {
        {QStringLiteral("read_session"),
         names({"mode", "lang", "seconds", "script_words", "pct_traversed", "manual_interventions",
                "asr_engine", "offline", "second_screen", "watch_control", "remote_control", "outcome",
                "audible_input", "pace_target", "script_origin", "reading_style", "theme",
                "allowed_below_floor", "dont_switch"})},
        {QStringLiteral("read_interrupted"), names({"mode", "lang", "script_words", "asr_engine"})},
        {QStringLiteral("tracking_lost"), names({"lang", "engine", "recovered", "ms_to_recover"})},
        {QStringLiteral("engine_fault"),
         names({"kind", "lang", "engine", "after_switch", "engine_seconds", "surface", "backend", "thermal",
                "allowed_below_floor", "dont_switch", "fault_code", "fault_domain", "fault_number", "cause",
                "trigger", "heard", "retries"})},
        {QStringLiteral("first_read_completed"), names({"since_install"})},
        {QStringLiteral("model_download"), names({"lang", "bytes", "outcome"})},
        {QStringLiteral("device_link_result"), names({"reason", "carrier"})},
        {QStringLiteral("screen_dial"), names({"screen_kind", "outcome"})},
        {QStringLiteral("cast_started"), names({"screen_kind"})},
        {QStringLiteral("cast_ended"), names({"screen_kind", "seconds", "dropped"})},
        {QStringLiteral("permission_result"), names({"permission", "outcome"})},
        {QStringLiteral("script_added"), names({"script_origin", "lang", "script_words"})},
        {QStringLiteral("take_recorded"), names({"medium", "seconds", "outcome"})},
        {QStringLiteral("mic_slow_reads"), names({"surface", "slow_reads", "longest_gap", "outcome"})},
        {QStringLiteral("language_scope_edited"), names({"surface", "before", "after", "auto"})},
        {QStringLiteral("language_requested"), names({"code", "surface"})},
        {QStringLiteral("update_wall"), names({"outcome", "seconds"})},
        {QStringLiteral("app_opened"), {}},
        {QStringLiteral("voice_start"), names({"engine", "outcome"})},
        {QStringLiteral("cast_received"), names({"from_kind"})},
    };
    return allowed;
}

// Names that events may not set themselves: they are skipped when an event is encoded and when a
// stored record is rebuilt.
const QStringList &stampedEventPropertyNames()
{
    static const QStringList stamped = names({"device_class", "install_tenure", "form_factor", "cpu_arch",
                                              "emulated"});
    return stamped;
}

bool isLanguageCodeShaped(const QString &text)
{
    // "de" and "yue" pass; "DE" and "de-AT" do not.
    static const QRegularExpression shape(QStringLiteral("^[a-z]{2,3}$"));
    return shape.match(text).hasMatch();
}

bool isAdmissibleAnalyticsValue(const QString &name, const OrderedJson &value)
{
    // User properties are judged by their kind first, since a person key is not a wire token and
    // would fail the last test below.
    const auto userProperty = knownAnalyticsUserProperties().constFind(name);
    if (userProperty != knownAnalyticsUserProperties().cend()) {
        if (*userProperty == AnalyticsUserPropertyValue::flag)
            return value.is_boolean();
        const auto text = jsonText(value);
        return text && isPersonKeyShaped(*text);
    }
    // Booleans and integers pass under any other name; the name itself is checked by the callers
    // against the allow-list.
    if (value.is_boolean() || value.is_number_integer())
        return true;
    // JSON has no form for NaN or infinity.
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    const auto text = jsonText(value);
    if (!text)
        return false;
    // The tag must already be canonical: one that canonicalising would alter is refused, not
    // corrected.
    if (name == u"lang")
        return *text == u"unknown" || canonicalLanguageTag(*text) == *text;
    if (name == u"code")
        return isLanguageCodeShaped(*text);
    // Any other text must be one of the fixed wire tokens, which is what keeps free text out.
    return analyticsWireTokens().contains(*text);
}

} // namespace kestrovale
