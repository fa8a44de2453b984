// The usage measurement state file's reader on any bytes: it never throws
// or crashes, and every queued record it lets through carries only the
// fields this app writes, each property allowed for its event and of an
// admissible value, under the current device id: nothing from a tampered
// file can leave as free text.
#include "fuzz_check.h"
#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/analytics/analytics_record.h"
#include "kestrovale/analytics/file_analytics_store.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

void checkProperties(const OrderedJson &properties, const QStringList &allowed)
{
    KESTROVALE_FUZZ_CHECK(properties.is_object(), QString::fromStdString(properties.dump()));
    for (const auto &[key, value] : properties.items()) {
        const QString name = fromJsonString(key);
        const bool stamped = stampedEventPropertyNames().contains(name);
        KESTROVALE_FUZZ_CHECK(stamped || allowed.contains(name), name);
        KESTROVALE_FUZZ_CHECK(stamped || isAdmissibleAnalyticsValue(name, value), name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto state = decodeAnalyticsState(QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                                    qsizetype(size)));
    if (!state || !state->contains("queue") || !state->at("queue").is_array())
        return 0;
    const AnalyticsRecordStamp stamp{.fleetKey = QStringLiteral("PersonKeyOfThirtyTwoCharacters01"),
                                     .deviceId = QStringLiteral("CurrentDeviceIdOf22Chr"),
                                     .installContext = {},
                                     .appVersion = std::nullopt};
    for (const OrderedJson &stored : state->at("queue")) {
        const auto record = readmittedAnalyticsRecord(stored, stamp);
        if (!record)
            continue;
        const QString type = fromJsonString(record->at("event_type").get<std::string>());
        KESTROVALE_FUZZ_CHECK(analyticsAllowList().contains(type), type);
        KESTROVALE_FUZZ_CHECK(record->at("device_id") == "CurrentDeviceIdOf22Chr", type);
        checkProperties(record->at("event_properties"), analyticsAllowList().value(type));
        if (record->contains("user_properties"))
            checkProperties(record->at("user_properties"), {QStringLiteral("previous_person_key")});
        KESTROVALE_FUZZ_CHECK(record->dump(-1, ' ', false, OrderedJson::error_handler_t::replace).size() > 0,
                              type);
    }
    return 0;
}
