// The capture stamp of a peer's file name. Any name gives no time or a
// local one, and gives it exactly when the stem matches the stamp's pattern
// (held against a regular expression, the simpler definition) with every
// field in range; the year and the second are the stem's own, whatever
// carry or change of summer time moved the rest.
#include "fuzz_check.h"
#include "kestrovale/media_pool/media_names.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<DateTime> captured = captureTimeOf(name);

    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    // Without UseUnicodePropertiesOption "\d" is ASCII only, as the stamp's digits are.
    static const QRegularExpression stamp(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2})(?:-\d{1,3})?)")));
    const QRegularExpressionMatch match = stamp.match(stem);
    const auto field = [&](int group) { return match.captured(group).toInt(); };
    const bool inRange = match.hasMatch() && field(2) >= 1 && field(2) <= 12 && field(3) >= 1
        && field(3) <= 31 && field(4) <= 23 && field(5) <= 59 && field(6) <= 59;
    KESTROVALE_FUZZ_CHECK(captured.has_value() == inRange, QStringLiteral("name: ") + name);
    if (!captured)
        return 0;

    KESTROVALE_FUZZ_CHECK(!captured->isUtc(), QStringLiteral("name: ") + name);
    const DateTime::Fields fields = captured->fields();
    KESTROVALE_FUZZ_CHECK(fields.year == field(1) && fields.second == field(6),
                          QStringLiteral("name: ") + name + QStringLiteral(" read: ")
                              + captured->toIsoString());
    const bool sameOrNextMonth = fields.month == field(2) || fields.month == field(2) + 1;
    KESTROVALE_FUZZ_CHECK(sameOrNextMonth,
                          QStringLiteral("name: ") + name + QStringLiteral(" read: ")
                              + captured->toIsoString());
    return 0;
}
