/*
 * Converts the screen and strip messages to and from JSON and translates between a strip's look
 * and the form message that carries it. Each message has a toMap that writes its tag and short
 * keys and a fromMap that reads them back. Reading is lenient: an unusable optional field becomes
 * empty, and only a missing essential part rejects the message. No fromMap here looks at the tag,
 * so the caller must already have picked the type by it.
 */
#include "message_wire.h"
#include "wire_reader.h"

#include <algorithm>

namespace kestrovale {

// Writes all five keys every time, because stripRectOf rejects an object that lacks one of them.
OrderedJson StripRect::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["d"] = toJsonString(display);
    json["x"] = x;
    json["y"] = y;
    json["w"] = width;
    json["h"] = height;
    return json;
}

std::optional<StripRect> StripRect::fromJson(const OrderedJson &json)
{
    // The temporary document lives until the call returns, which is enough because the result
    // holds its own values.
    return wire::stripRectOf(wire::WireDocument::of(json).root());
}

// The one reader of rectangles, for messages as well as for StripRect::fromJson, so both apply the
// same checks.
std::optional<StripRect> wire::stripRectOf(const WireValue &json)
{
    if (!json.is_object())
        return std::nullopt;
    const wire::WireReader reader(json);
    const std::optional<QString> display = reader.lenientNonEmptyText("d");
    const auto real = [&](const char *key) {
        const WireValue *value = reader.find(key);
        return value ? wire::realOf(*value) : std::nullopt;
    };
    const std::optional<double> x = real("x"), y = real("y"), width = real("w"), height = real("h");
    // Position may be negative, but width and height must be above zero. Writing the test as !(w >
    // 0) also rejects NaN, which w <= 0 would let through.
    if (!display || !x || !y || !width || !height || !(*width > 0) || !(*height > 0))
        return std::nullopt;
    return StripRect{*display, *x, *y, *width, *height};
}

// Builds the form message for a look, cut down to what the screen can do. A screen without
// stripSubtitles gets only the strip flag, the highlight and an opacity of at least 0.3: 0.1 is
// raised to 0.3, while 0.8 stays. The fields left empty are then not written at all by toMap.
ScreenFormSet ScreenFormSet::showing(const StripLook &look, bool strip, DeviceCapabilities screenCaps)
{
    // Below this a strip without subtitles would show no ground at all.
    constexpr double leastPlainOpacity = 0.3;
    ScreenFormSet form;
    form.strip = strip;
    form.highlight = look.highlight();
    if (!screenCaps.has(DeviceCapability::stripSubtitles)) {
        form.opacity = std::max(look.opacity(), leastPlainOpacity);
        return form;
    }
    form.opacity = look.opacity();
    form.color = look.color();
    form.fontScale = look.fontScale();
    form.lineSpacing = look.lineSpacing();
    form.paragraphs = look.paragraphs();
    form.wordsBefore = look.wordsBefore();
    form.wordsAfter = look.wordsAfter();
    return form;
}

StripLook ScreenFormSet::look() const
{
    return StripLook::of(lookValues());
}

StripLookValues ScreenFormSet::lookValues() const
{
    // Positional, so the order must match the fields of StripLookValues. The colour stays empty
    // here until its range has been checked.
    StripLookValues values{opacity,     highlight,  std::nullopt, fontScale,
                           lineSpacing, paragraphs, wordsBefore,  wordsAfter};
    // The colour arrives as a 64-bit integer. A value outside 32 bits is dropped, since the cast
    // would wrap: 0x100000000 would turn into 0.
    if (color && *color >= 0 && *color <= 0xFFFFFFFFll)
        values.color = quint32(*color);
    return values;
}

namespace wire {

namespace {

OrderedJson capsMap(QStringView tag, DeviceCapabilities caps)
{
    OrderedJson json = taggedObject(tag);
    json["caps"] = textValue(caps.encode());
    return json;
}

// Missing or mistyped text is decoded as an empty string, so neither capability message is
// rejected for lacking it.
DeviceCapabilities capsOf(const WireValue &object)
{
    return DeviceCapabilities::decode(WireReader(object).lenientText("caps").value_or(QString()));
}

// Zero and negative numbers count as absent, so a scale or spacing from the peer is either
// positive or not given.
std::optional<double> lenientPositive(const WireReader &reader, const char *key)
{
    const std::optional<double> real = reader.lenientReal(key);
    return real && *real > 0 ? real : std::nullopt;
}

// The realOf check must come first, as it establishes that the value is a number before number()
// is read. A count of -1 becomes absent, while 0 is a valid count and is kept.
std::optional<qint64> lenientCount(const WireReader &reader, const char *key)
{
    const WireValue *value = reader.find(key);
    if (!value || !realOf(*value) || value->number() < 0)
        return std::nullopt;
    return integerOf(*value);
}

// Leaves the key out when the value is empty, so the reader can tell "not given" from an explicit
// false or 0.
template <typename Value>
void putIf(OrderedJson &json, const char *key, const std::optional<Value> &value)
{
    if (value)
        json[key] = *value;
}

} // namespace

OrderedJson toMap(const ScreenCapabilities &message)
{
    return capsMap(message.tag, message.caps);
}

std::optional<ScreenCapabilities> fromMap(const WireValue &object, As<ScreenCapabilities>)
{
    return ScreenCapabilities{capsOf(object)};
}

OrderedJson toMap(const PeerCapabilities &message)
{
    return capsMap(message.tag, message.caps);
}

std::optional<PeerCapabilities> fromMap(const WireValue &object, As<PeerCapabilities>)
{
    return PeerCapabilities{capsOf(object)};
}

OrderedJson toMap(const ScreenFormSet &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["strip"] = message.strip;
    putIf(json, "o", message.opacity);
    // Text needs textValue to become JSON, so the highlight cannot go through putIf.
    if (message.highlight)
        json["hl"] = textValue(*message.highlight);
    putIf(json, "full", message.full);
    putIf(json, "c", message.color);
    putIf(json, "fs", message.fontScale);
    putIf(json, "ls", message.lineSpacing);
    putIf(json, "par", message.paragraphs);
    putIf(json, "wb", message.wordsBefore);
    putIf(json, "wa", message.wordsAfter);
    putIf(json, "ov", message.overlay);
    return json;
}

std::optional<ScreenFormSet> fromMap(const WireValue &object, As<ScreenFormSet>)
{
    const WireReader reader(object);
    const std::optional<bool> strip = reader.lenientBool("strip");
    // The strip flag is the only essential field; without it the whole message is rejected.
    if (!strip)
        return std::nullopt;
    ScreenFormSet form;
    form.strip = *strip;
    // Both ends are allowed, so 0 is kept as a real opacity; 1.2 is ignored and leaves the field
    // empty.
    if (const std::optional<double> opacity = reader.lenientReal("o");
        opacity && *opacity >= 0 && *opacity <= 1)
        form.opacity = opacity;
    form.highlight = reader.lenientNonEmptyText("hl");
    form.full = reader.lenientBool("full");
    // Any integer is accepted here and written back unchanged by toMap; the range is checked only
    // in lookValues.
    form.color = reader.lenientJsonInteger("c");
    form.fontScale = lenientPositive(reader, "fs");
    form.lineSpacing = lenientPositive(reader, "ls");
    form.paragraphs = reader.lenientBool("par");
    form.wordsBefore = lenientCount(reader, "wb");
    form.wordsAfter = lenientCount(reader, "wa");
    form.overlay = reader.lenientBool("ov");
    return form;
}

OrderedJson toMap(const StripPlace &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["r"] = message.rect.toJson();
    return json;
}

// The rectangle is the whole content of this message, so an unusable one rejects it. StripState,
// by contrast, only leaves its rectangle empty.
std::optional<StripPlace> fromMap(const WireValue &object, As<StripPlace>)
{
    const WireValue *rect = WireReader(object).find("r");
    std::optional<StripRect> read = rect ? stripRectOf(*rect) : std::nullopt;
    return read ? std::optional(StripPlace{std::move(*read)}) : std::nullopt;
}

OrderedJson toMap(const StripState &message)
{
    OrderedJson json = taggedObject(message.tag);
    OrderedJson displays = OrderedJson::array();
    for (const StripRect &display : message.displays)
        displays.push_back(display.toJson());
    json["ds"] = std::move(displays);
    if (message.rect)
        json["r"] = message.rect->toJson();
    // Written only when set, so a missing key has to mean false to the reader.
    if (message.overlay)
        json["ov"] = true;
    return json;
}

// Gives a state for whatever it can read and does not return nullopt. Displays are checked one by
// one: of three where the second has width 0, the first and third remain, in their order.
std::optional<StripState> fromMap(const WireValue &object, As<StripState>)
{
    const WireReader reader(object);
    StripState state;
    if (const WireValue *displays = reader.find("ds"); displays && displays->is_array()) {
        for (const WireValue &item : *displays) {
            if (std::optional<StripRect> display = stripRectOf(item))
                state.displays.append(std::move(*display));
        }
    }
    if (const WireValue *rect = reader.find("r"))
        state.rect = stripRectOf(*rect);
    state.overlay = reader.flag("ov");
    return state;
}

OrderedJson toMap(const ScreenRigState &message)
{
    OrderedJson json = taggedObject(message.tag);
    json["mh"] = message.mirrorHorizontal;
    json["mv"] = message.mirrorVertical;
    json["ts"] = message.textScale;
    return json;
}

std::optional<ScreenRigState> fromMap(const WireValue &object, As<ScreenRigState>)
{
    const WireReader reader(object);
    // A full state rather than a change, so a missing text scale is filled in with 1.0, which
    // means unscaled.
    return ScreenRigState{reader.flag("mh"), reader.flag("mv"), reader.lenientReal("ts").value_or(1.0)};
}

// Carries only the fields to be changed: a mirror value of false is sent and asks to switch
// mirroring off, while an empty one is left out.
OrderedJson toMap(const ScreenRigSet &message)
{
    OrderedJson json = taggedObject(message.tag);
    putIf(json, "mh", message.mirrorH);
    putIf(json, "mv", message.mirrorV);
    putIf(json, "ts", message.textScale);
    return json;
}

std::optional<ScreenRigSet> fromMap(const WireValue &object, As<ScreenRigSet>)
{
    const WireReader reader(object);
    ScreenRigSet change{reader.lenientBool("mh"), reader.lenientBool("mv"), reader.lenientReal("ts")};
    // Tests for presence and not for the value: a message with only "mh" set to false is a valid
    // change, while one without a readable field asks for nothing and is rejected.
    if (!change.mirrorH && !change.mirrorV && !change.textScale)
        return std::nullopt;
    return change;
}

} // namespace wire

} // namespace kestrovale
