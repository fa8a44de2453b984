#include "kestrovale/session/strip_look.h"

#include "wire_reader.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

const QStringList &highlightModes()
{
    static const QStringList modes = {u"glow"_s, u"focus"_s, u"karaoke"_s, u"bionic"_s, u"plain"_s};
    return modes;
}

double realIn(std::optional<double> value, double fallback, double lowest, double highest)
{
    if (!value || !std::isfinite(*value))
        return fallback;
    return std::clamp(*value, lowest, highest);
}

int countIn(std::optional<qint64> value, int fallback, int highest)
{
    return value ? int(std::clamp<qint64>(*value, 0, highest)) : fallback;
}

/// A number as a word count: truncated, and clamped first so that a huge
/// finite value still counts (as the top of its range).
std::optional<qint64> countOf(const wire::WireValue *value)
{
    const std::optional<double> real = value ? wire::realOf(*value) : std::nullopt;
    if (!real)
        return std::nullopt;
    return qint64(std::trunc(std::clamp(*real, -1.0, 1e6)));
}

} // namespace

StripLook StripLook::of(const StripLookValues &values)
{
    StripLook look;
    look.m_opacity = realIn(values.opacity, defaultOpacity, 0.0, 1.0);
    if (values.highlight && highlightModes().contains(*values.highlight))
        look.m_highlight = *values.highlight;
    if (values.color && (*values.color >> 24) != 0)
        look.m_color = *values.color | 0xFF000000u;
    look.m_fontScale = realIn(values.fontScale, defaultFontScale, 0.6, 2.6);
    look.m_lineSpacing = realIn(values.lineSpacing, defaultLineSpacing, 1.1, 2.0);
    look.m_paragraphs = values.paragraphs.value_or(false);
    look.m_wordsBefore = countIn(values.wordsBefore, defaultWordsBefore, 30);
    look.m_wordsAfter = countIn(values.wordsAfter, defaultWordsAfter, 60);
    return look;
}

StripLook StripLook::fromJson(const OrderedJson &json)
{
    if (!json.is_object())
        return {};
    const wire::WireDocument document = wire::WireDocument::of(json);
    const wire::WireReader reader(document.root());
    const auto real = [&](const char *key) -> std::optional<double> {
        const wire::WireValue *value = reader.find(key);
        return value && value->is_number() ? std::optional(value->number()) : std::nullopt;
    };
    StripLookValues values;
    values.opacity = real("o");
    values.highlight = reader.lenientText("hl");
    if (const wire::WireValue *color = reader.find("c"); color && color->is_number_integer()) {
        const std::optional<qint64> whole = wire::integerOf(*color);
        if (whole && *whole >= 0 && *whole <= 0xFFFFFFFFll)
            values.color = quint32(*whole);
    }
    values.fontScale = real("fs");
    values.lineSpacing = real("ls");
    if (const wire::WireValue *paragraphs = reader.find("par"); paragraphs && paragraphs->is_boolean())
        values.paragraphs = paragraphs->flag();
    values.wordsBefore = countOf(reader.find("wb"));
    values.wordsAfter = countOf(reader.find("wa"));
    const wire::WireValue *version = reader.find("v");
    if (!(version && version->is_number()) && values.wordsAfter == 14)
        values.wordsAfter.reset();
    return of(values);
}

OrderedJson StripLook::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["o"] = m_opacity;
    json["hl"] = toJsonString(m_highlight);
    json["c"] = m_color;
    json["fs"] = m_fontScale;
    json["ls"] = m_lineSpacing;
    json["par"] = m_paragraphs;
    json["wb"] = m_wordsBefore;
    json["wa"] = m_wordsAfter;
    json["v"] = formatVersion;
    return json;
}

StripLookValues StripLook::values() const
{
    return {m_opacity,     m_highlight,  m_color,       m_fontScale,
            m_lineSpacing, m_paragraphs, m_wordsBefore, m_wordsAfter};
}

StripLook StripLook::copyWith(const StripLookValues &changes) const
{
    StripLookValues merged = values();
    const auto take = [](auto &into, const auto &change) {
        if (change)
            into = change;
    };
    take(merged.opacity, changes.opacity);
    take(merged.highlight, changes.highlight);
    take(merged.color, changes.color);
    take(merged.fontScale, changes.fontScale);
    take(merged.lineSpacing, changes.lineSpacing);
    take(merged.paragraphs, changes.paragraphs);
    take(merged.wordsBefore, changes.wordsBefore);
    take(merged.wordsAfter, changes.wordsAfter);
    return of(merged);
}

} // namespace kestrovale
