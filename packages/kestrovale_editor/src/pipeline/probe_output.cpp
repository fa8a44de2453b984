/*
 * Turns ffprobe's JSON output into a `VideoMetadata`. `parseProbeOutput` parses the text and gives
 * a "decode" failure when no object comes out; otherwise `metadataOf` collects the fields through
 * the small readers above it. A wrong type in the streams, the format or the picture size is
 * thrown as `WrongType` and becomes a `PassThroughFault`, while unreadable durations, rates and
 * rotations fall back to 0.
 */
#include "kestrovale/editor/probe_output.h"

#include "kestrovale/core/json.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kestrovale {

namespace {

// A value of the wrong type inside valid JSON: not the pipeline's own
// error, so it leaves as a pass-through fault.
struct WrongType {
    QString what;
};

// Null counts as absent. The pointer leads into the parsed tree and holds only as long as that
// tree.
const OrderedJson *memberOf(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// The text of a value as ffprobe's reader sees it: a string as it stands, a
// number by its decimal form; anything else reads as no number.
std::optional<double> decimalOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> decimalOf(const OrderedJson *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string())
        return decimalOf(fromJsonString(value->get<std::string>()));
    return std::nullopt;
}

// A double cut or rounded to a whole number, limited so that no cast overflows.
qint64 limitedWhole(double value, qint64 limit)
{
    // The negated comparison also catches NaN, which would fail a plain `>=` and reach the cast;
    // it comes out as `limit`.
    if (!(value < double(limit)))
        return limit;
    if (!(value > -double(limit)))
        return -limit;
    return qint64(value);
}

// An absent size reads as 0, but one of the wrong kind, such as a text, fails the whole probe.
int sizeOf(const OrderedJson &stream, const char *key)
{
    const OrderedJson *value = memberOf(stream, key);
    if (!value)
        return 0;
    if (!value->is_number())
        throw WrongType{QString::fromUtf8(key) + QStringLiteral(" is not a number")};
    // No picture has a negative size; a hostile file's -1 reads as none.
    return int(
        std::max<qint64>(0, limitedWhole(std::round(value->get<double>()), std::numeric_limits<int>::max())));
}

// The first numeric rotation in the side data wins; the `rotate` tag counts only when there is
// none. Unusable values are passed over rather than thrown, ending in 0.
qint64 rotationOf(const OrderedJson &stream)
{
    // Keeps the value small enough for the caller's `std::abs`. A value clamped to it leaves 100
    // modulo 180, so it does not pass for a quarter turn.
    constexpr qint64 limit = 1'000'000;
    if (const OrderedJson *sideData = memberOf(stream, "side_data_list"); sideData && sideData->is_array()) {
        for (const OrderedJson &element : *sideData) {
            if (!element.is_object())
                continue;
            const OrderedJson *rotation = memberOf(element, "rotation");
            if (rotation && rotation->is_number())
                return limitedWhole(std::round(rotation->get<double>()), limit);
        }
    }
    if (const OrderedJson *tags = memberOf(stream, "tags"); tags && tags->is_object()) {
        const OrderedJson *rotate = memberOf(*tags, "rotate");
        if (rotate && rotate->is_number_integer())
            return std::clamp(rotate->get<qint64>(), -limit, limit);
        if (rotate && rotate->is_string()) {
            bool ok = false;
            const qint64 value = fromJsonString(rotate->get<std::string>()).trimmed().toLongLong(&ok);
            if (ok)
                return std::clamp(value, -limit, limit);
        }
    }
    return 0;
}

double frameRateOf(const OrderedJson *value)
{
    if (!value)
        return 0.0;
    if (value->is_number()) {
        const double rate = value->get<double>();
        return std::isfinite(rate) ? rate : 0.0;
    }
    if (value->is_string())
        return parseFrameRate(fromJsonString(value->get<std::string>()));
    return 0.0;
}

VideoMetadata metadataOf(const OrderedJson &top)
{
    const OrderedJson *streams = memberOf(top, "streams");
    if (streams && !streams->is_array())
        throw WrongType{QStringLiteral("streams is not an array")};
    const OrderedJson empty = OrderedJson::array();
    // Both choices are const lvalues, so nothing is copied and `video` below points into `top`,
    // not into a temporary.
    const OrderedJson &streamList = streams ? *streams : empty;

    const OrderedJson *video = nullptr;
    bool hasAudio = false;
    // The first video stream is the one described, and one audio stream at whatever place sets
    // `hasAudio`. The loop runs to the end, so a later entry that is no object still throws.
    for (const OrderedJson &stream : streamList) {
        if (!stream.is_object())
            throw WrongType{QStringLiteral("a stream is not an object")};
        const OrderedJson *type = memberOf(stream, "codec_type");
        const bool isString = type && type->is_string();
        if (isString && type->get<std::string>() == "video" && !video)
            video = &stream;
        if (isString && type->get<std::string>() == "audio")
            hasAudio = true;
    }

    const OrderedJson *format = memberOf(top, "format");
    if (format && !format->is_object())
        throw WrongType{QStringLiteral("format is not an object")};
    const OrderedJson *duration = format ? memberOf(*format, "duration") : nullptr;
    // The format's duration goes first; the video stream's is asked only when that one is absent
    // or null.
    if (!duration && video)
        duration = memberOf(*video, "duration");
    // Seconds to whole milliseconds, the fraction cut off.
    const double seconds = std::max(0.0, decimalOf(duration).value_or(0.0));
    // The limit leaves room for the step to microseconds below. "12.3456" gives 12345 ms and then
    // 12,345,000 µs.
    const qint64 milliseconds = limitedWhole(seconds * 1000.0, std::numeric_limits<qint64>::max() / 1000);

    VideoMetadata metadata;
    metadata.duration = std::chrono::microseconds(milliseconds * 1000);
    metadata.hasAudio = hasAudio;
    metadata.hasVideo = video != nullptr;
    if (!video)
        return metadata;

    metadata.width = sizeOf(*video, "width");
    metadata.height = sizeOf(*video, "height");
    // A quarter turn either way swaps the sides: 1920 x 1080 with -90 or 270 becomes 1080 x 1920.
    if (std::abs(rotationOf(*video)) % 180 == 90)
        std::swap(metadata.width, metadata.height);
    metadata.fps = frameRateOf(memberOf(*video, "r_frame_rate"));
    // A first rate of "0/0" reads as 0 and so leads to the average rate.
    if (!(metadata.fps > 0.0))
        metadata.fps = frameRateOf(memberOf(*video, "avg_frame_rate"));
    return metadata;
}

} // namespace

// Takes a fraction or a plain number: "30000/1001" gives about 29.97 and "25" gives 25. A zero
// denominator, or text with more than two parts such as "1/2/3", gives 0.
double parseFrameRate(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() == 2) {
        const double numerator = decimalOf(parts[0]).value_or(0.0);
        const double denominator = decimalOf(parts[1]).value_or(0.0);
        if (denominator == 0.0)
            return 0.0;
        const double rate = numerator / denominator;
        return std::isfinite(rate) ? rate : 0.0;
    }
    return decimalOf(text).value_or(0.0);
}

VideoPipelineResult<VideoMetadata> parseProbeOutput(QByteArrayView output)
{
    const OrderedJson top = parseJson(QString::fromUtf8(output));
    if (top.is_discarded() || !top.is_object())
        return VideoPipelineFailure(VideoPipelineException{QStringLiteral("decode"),
                                                           QStringLiteral("ffprobe returned no JSON")});
    try {
        return metadataOf(top);
    } catch (const WrongType &wrong) {
        return VideoPipelineFailure(PassThroughFault{QStringLiteral("ffprobe output: ") + wrong.what});
    }
}

} // namespace kestrovale
