#include "kestrovale/session/session_snapshot.h"

#include "message_wire.h"
#include "wire_reader.h"

#include <array>

namespace kestrovale {

using wire::textValue;

OrderedJson SessionSnapshot::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["rev"] = rev;
    json["scriptId"] = textValue(scriptId);
    json["hash"] = textValue(contentHash);
    json["mode"] = textValue(enumName(mode));
    json["phase"] = textValue(enumName(phase));
    json["playing"] = playing;
    json["speed"] = speed;
    json["font"] = fontScale;
    json["pos"] = position ? OrderedJson(*position) : OrderedJson(nullptr);
    json["reset"] = resetNonce;
    json["rm"] = textValue(readingMode);
    json["hl"] = readingMode != u"plain";
    json["hlLead"] = highlightLead;
    json["line"] = readingLine;
    json["linePos"] = readingLinePos;
    json["pills"] = pills;
    json["theme"] = textValue(theme);
    if (themeColors) {
        OrderedJson colors = wire::arrayWithRoom(size_t(themeColors->size()));
        auto &items = colors.get_ref<OrderedJson::array_t &>();
        for (const qint64 color : *themeColors)
            items.emplace_back(color);
        json["themeC"] = std::move(colors);
    }
    if (!presentTo.isEmpty())
        json["present"] = wire::textListValue(presentTo);
    if (voiceCause)
        json["vc"] = textValue(*voiceCause);
    return json;
}

namespace {

template <NamedEnum Enum>
Enum namedOr(const wire::WireReader &reader, const char *key, Enum fallback)
{
    const std::optional<QString> name = reader.lenientText(key);
    return name ? enumFromName<Enum>(*name).value_or(fallback) : fallback;
}

// Number items truncated, others dropped; fewer than four give none. A
// number that no integer holds fails the whole snapshot.
std::optional<QList<qint64>> themeColorsOf(const wire::WireReader &reader, bool &faulty)
{
    const wire::WireValue *list = reader.find("themeC");
    if (!list || !list->is_array())
        return std::nullopt;
    // Written in place and cut to what was kept: a long list costs no call
    // per colour.
    QList<qint64> colors(qsizetype(list->size()));
    qint64 *kept = colors.data();
    for (const wire::WireValue &item : *list) {
        if (!item.is_number())
            continue;
        const std::optional<qint64> color = wire::integerOf(item);
        if (!color) {
            faulty = true;
            return std::nullopt;
        }
        *kept++ = *color;
    }
    colors.resize(kept - colors.data());
    if (colors.size() < 4)
        return std::nullopt;
    return colors;
}

QStringList presentOf(const wire::WireReader &reader)
{
    QStringList ids;
    const wire::WireValue *list = reader.find("present");
    if (!list || !list->is_array())
        return ids;
    return wire::textItemsOf(*list);
}

} // namespace

std::optional<SessionSnapshot> SessionSnapshot::fromJson(const OrderedJson &json)
{
    return wire::snapshotOf(wire::WireDocument::of(json).root());
}

std::optional<SessionSnapshot> wire::snapshotOf(const WireValue &json)
{
    if (!json.is_object())
        return std::nullopt;
    wire::WireReader reader(json);
    SessionSnapshot snapshot;
    snapshot.rev = reader.strictInteger("rev", 0);
    snapshot.scriptId = reader.strictText("scriptId");
    snapshot.contentHash = reader.strictText("hash");
    snapshot.mode = namedOr(reader, "mode", SessionMode::rirurOzari);
    snapshot.phase = namedOr(reader, "phase", SessionPhase::idle);
    snapshot.playing = reader.strictFlag("playing", false);
    snapshot.speed = reader.strictReal("speed", 1.0);
    snapshot.fontScale = reader.strictReal("font", 1.0);
    snapshot.position = reader.strictOptionalInteger("pos");
    snapshot.resetNonce = reader.strictInteger("reset", 0);
    // Older writers sent only the flag "hl": it is read, strictly, only
    // when "rm" is missing, as "rm" wins when both are there.
    if (const std::optional<QString> readingMode = reader.strictOptionalText("rm"))
        snapshot.readingMode = *readingMode;
    else
        snapshot.readingMode = reader.strictFlag("hl", true) ? QStringLiteral("glow")
                                                             : QStringLiteral("plain");
    snapshot.highlightLead = reader.strictInteger("hlLead", 0);
    snapshot.readingLine = reader.strictFlag("line", true);
    snapshot.readingLinePos = reader.strictReal("linePos", 0.35);
    snapshot.pills = reader.strictFlag("pills", false);
    snapshot.theme = reader.strictText("theme", QStringLiteral("classic"));
    bool faultyColors = false;
    snapshot.themeColors = themeColorsOf(reader, faultyColors);
    snapshot.presentTo = presentOf(reader);
    snapshot.voiceCause = reader.lenientText("vc");
    if (reader.failed() || faultyColors)
        return std::nullopt;
    return snapshot;
}

namespace {

// The wire's "kind" of each command, in the order of the variant.
constexpr std::array<QStringView, std::variant_size_v<SessionCommand>> commandKinds = {
    u"play",     u"pause",      u"toggle",  u"reset",     u"setMode",
    u"setSpeed", u"nudgeSpeed", u"setFont", u"nudgeFont", u"seek",
};

template <typename Command>
constexpr QStringView kindOf()
{
    return commandKinds[SessionCommand(Command{}).index()];
}

// The one real a command carries: a JSON number, else no command.
std::optional<double> realAt(const wire::WireValue &json, const char *key)
{
    const wire::WireValue *found = json.find(key);
    return found ? wire::realOf(*found) : std::nullopt;
}

} // namespace

OrderedJson sessionCommandToJson(const SessionCommand &command)
{
    OrderedJson json = OrderedJson::object();
    json["kind"] = textValue(commandKinds[command.index()].toString());
    if (const auto *set = std::get_if<SetMode>(&command))
        json["mode"] = textValue(enumName(set->mode));
    else if (const auto *speed = std::get_if<SetSpeed>(&command))
        json["speed"] = speed->speed;
    else if (const auto *nudge = std::get_if<NudgeSpeed>(&command))
        json["delta"] = nudge->delta;
    else if (const auto *font = std::get_if<SetFontScale>(&command))
        json["scale"] = font->scale;
    else if (const auto *fontNudge = std::get_if<NudgeFontScale>(&command))
        json["delta"] = fontNudge->delta;
    else if (const auto *seek = std::get_if<SeekTo>(&command))
        json["pos"] = seek->pos;
    return json;
}

std::optional<SessionCommand> sessionCommandFromJson(const OrderedJson &json)
{
    return wire::commandOf(wire::WireDocument::of(json).root());
}

std::optional<SessionCommand> wire::commandOf(const WireValue &json)
{
    if (!json.is_object())
        return std::nullopt;
    const WireValue *kindAt = json.find("kind");
    if (!kindAt || !kindAt->is_string())
        return std::nullopt;
    const QString kind = kindAt->text();
    if (kind == kindOf<PlayCommand>())
        return PlayCommand{};
    if (kind == kindOf<PauseCommand>())
        return PauseCommand{};
    if (kind == kindOf<TogglePlay>())
        return TogglePlay{};
    if (kind == kindOf<ResetCommand>())
        return ResetCommand{};
    if (kind == kindOf<SetMode>()) {
        const WireValue *modeAt = json.find("mode");
        if (!modeAt || !modeAt->is_string())
            return std::nullopt;
        const auto mode = enumFromName<SessionMode>(modeAt->text());
        return mode ? std::optional<SessionCommand>(SetMode{*mode}) : std::nullopt;
    }
    if (kind == kindOf<SetSpeed>()) {
        const auto speed = realAt(json, "speed");
        return speed ? std::optional<SessionCommand>(SetSpeed{*speed}) : std::nullopt;
    }
    if (kind == kindOf<NudgeSpeed>()) {
        const auto delta = realAt(json, "delta");
        return delta ? std::optional<SessionCommand>(NudgeSpeed{*delta}) : std::nullopt;
    }
    if (kind == kindOf<SetFontScale>()) {
        const auto scale = realAt(json, "scale");
        return scale ? std::optional<SessionCommand>(SetFontScale{*scale}) : std::nullopt;
    }
    if (kind == kindOf<NudgeFontScale>()) {
        const auto delta = realAt(json, "delta");
        return delta ? std::optional<SessionCommand>(NudgeFontScale{*delta}) : std::nullopt;
    }
    if (kind == kindOf<SeekTo>()) {
        const WireValue *posAt = json.find("pos");
        if (!posAt || !posAt->is_number())
            return std::nullopt;
        const auto pos = wire::integerOf(*posAt);
        return pos ? std::optional<SessionCommand>(SeekTo{*pos}) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace kestrovale
