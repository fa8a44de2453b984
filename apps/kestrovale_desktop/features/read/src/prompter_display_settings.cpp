/*
 * Holds how the prompter looks as a value that is copied with changes, written to JSON, read back
 * and hashed. Reading is strict about types but lenient about content: a field of the wrong type
 * rejects the whole object, while a missing field or an unknown name falls back to a default. The
 * highlight lead is kept between 0 and maxHighlightLead both when it is changed and when it is
 * read.
 */
#include "kestrovale/read/prompter_display_settings.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Clamps while the number is still 64 bits wide; narrowing to int first could turn a huge lead
// into a small or negative one.
int clampLead(qint64 lead)
{
    return int(std::clamp<qint64>(lead, 0, PrompterDisplaySettings::maxHighlightLead));
}

// A decoded field: absent (null counts as absent), a value, or the wrong type.
template <typename T>
struct Field {
    std::optional<T> value;
    bool wrongType = false;
};

Field<QString> textField(const Value &json, QStringView key)
{
    const Value &held = json[key];
    if (held.isNull())
        return {};
    if (const auto text = held.asText())
        return {*text};
    return {.wrongType = true};
}

Field<bool> boolField(const Value &json, QStringView key)
{
    const Value &held = json[key];
    if (held.isNull())
        return {};
    if (const auto truth = held.asBool())
        return {*truth};
    return {.wrongType = true};
}

Field<double> numberField(const Value &json, QStringView key)
{
    const Value &held = json[key];
    if (held.isNull())
        return {};
    if (const auto number = held.asDouble())
        return {*number};
    return {.wrongType = true};
}

// Truncated toward zero, then clamped; a NaN counts as no lead.
int leadOfNumber(double number)
{
    // std::clamp would let a NaN through, and converting that to int is undefined.
    if (std::isnan(number))
        return 0;
    // The clamp comes before the conversion, so infinities and huge numbers fit into an int. For
    // example 2.9 gives 2, as long as the maximum allows it, and -3.5 gives 0.
    return int(std::clamp(std::trunc(number), 0.0, double(PrompterDisplaySettings::maxHighlightLead)));
}

} // namespace

// A name that is missing or unknown gives glow, so settings with an unfamiliar mode still load.
ReadingMode readingModeById(const std::optional<QString> &id)
{
    return id ? enumFromName<ReadingMode>(*id).value_or(ReadingMode::glow) : ReadingMode::glow;
}

ChromeHiding chromeHidingByName(const std::optional<QString> &name)
{
    return name ? enumFromName<ChromeHiding>(*name).value_or(ChromeHiding::show) : ChromeHiding::show;
}

const PrompterDisplaySettings &PrompterDisplaySettings::defaults()
{
    static const PrompterDisplaySettings value;
    return value;
}

// Fields left empty in the change keep their present value. Only the lead is clamped; the other
// values are taken as given.
PrompterDisplaySettings PrompterDisplaySettings::copyWith(const PrompterDisplayChange &change) const
{
    PrompterDisplaySettings copy = *this;
    if (change.themeId)
        copy.m_themeId = *change.themeId;
    if (change.readingMode)
        copy.m_readingMode = *change.readingMode;
    if (change.highlightLead)
        copy.m_highlightLead = clampLead(*change.highlightLead);
    if (change.mirrorH)
        copy.m_mirrorH = *change.mirrorH;
    if (change.fontScale)
        copy.m_fontScale = *change.fontScale;
    if (change.readingLine)
        copy.m_readingLine = *change.readingLine;
    if (change.readingLineVisible)
        copy.m_readingLineVisible = *change.readingLineVisible;
    if (change.controlOpacity)
        copy.m_controlOpacity = *change.controlOpacity;
    if (change.chromeHiding)
        copy.m_chromeHiding = *change.chromeHiding;
    return copy;
}

Value PrompterDisplaySettings::toJson() const
{
    return Value::map({
        {u"themeId"_s, m_themeId},
        {u"readingMode"_s, enumName(m_readingMode)},
        {u"highlightLead"_s, qint64(m_highlightLead)},
        {u"mirrorH"_s, m_mirrorH},
        {u"fontScale"_s, m_fontScale},
        {u"readingLine"_s, m_readingLine},
        {u"readingLineVisible"_s, m_readingLineVisible},
        {u"controlOpacity"_s, m_controlOpacity},
        {u"chromeHiding"_s, enumName(m_chromeHiding)},
    });
}

// Reads every field before judging, then accepts all or nothing: a text under mirrorH gives
// nullopt, even if the rest is in order. An unknown readingMode text has the right type, so it
// passes and becomes glow.
std::optional<PrompterDisplaySettings> PrompterDisplaySettings::fromJson(const Value &json)
{
    if (!json.isMap())
        return std::nullopt;
    const auto themeId = textField(json, u"themeId");
    const auto readingMode = textField(json, u"readingMode");
    const auto lead = numberField(json, u"highlightLead");
    const auto mirrorH = boolField(json, u"mirrorH");
    const auto fontScale = numberField(json, u"fontScale");
    const auto readingLine = numberField(json, u"readingLine");
    const auto readingLineVisible = boolField(json, u"readingLineVisible");
    const auto controlOpacity = numberField(json, u"controlOpacity");
    const auto chromeHiding = textField(json, u"chromeHiding");
    if (themeId.wrongType || readingMode.wrongType || lead.wrongType || mirrorH.wrongType
        || fontScale.wrongType || readingLine.wrongType || readingLineVisible.wrongType
        || controlOpacity.wrongType || chromeHiding.wrongType)
        return std::nullopt;

    PrompterDisplaySettings settings;
    settings.m_themeId = themeId.value.value_or(u"classic"_s);
    settings.m_readingMode = readingModeById(readingMode.value);
    settings.m_highlightLead = lead.value ? leadOfNumber(*lead.value) : 0;
    settings.m_mirrorH = mirrorH.value.value_or(false);
    settings.m_fontScale = fontScale.value.value_or(1.0);
    settings.m_readingLine = readingLine.value.value_or(defaultReadingLine);
    settings.m_readingLineVisible = readingLineVisible.value.value_or(true);
    settings.m_controlOpacity = controlOpacity.value.value_or(0.9);
    settings.m_chromeHiding = chromeHidingByName(chromeHiding.value);
    return settings;
}

// Covers the same nine settings that toJson writes. The test against 0.0 is also true for -0.0, so
// both are hashed as 0.0, and other numbers go in unchanged.
size_t qHash(const PrompterDisplaySettings &settings, size_t seed)
{
    // Numerically equal doubles (0.0 and -0.0) must hash alike.
    const auto number = [](double value) { return value == 0.0 ? 0.0 : value; };
    return qHashMulti(seed, settings.themeId(), int(settings.readingMode()), settings.highlightLead(),
                      settings.mirrorH(), number(settings.fontScale()), number(settings.readingLine()),
                      settings.readingLineVisible(), number(settings.controlOpacity()),
                      int(settings.chromeHiding()));
}

} // namespace kestrovale
