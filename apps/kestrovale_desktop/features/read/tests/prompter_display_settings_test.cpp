/*
 * Pins down how a display settings value is copied, compared, hashed and turned into JSON and
 * back. The tests share one constant, tuned, and derive variants from it or from the defaults
 * through copyWith, so a result can be compared as a whole with ==. Leads out of range are clamped
 * and unknown names fall back, while a value of the wrong JSON type makes fromJson return no
 * settings at all. No engine or stored preferences are involved, and no test relies on another
 * having run.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/read/prompter_display_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class PrompterDisplaySettingsTest : public TestFixture
{};

// All nine fields differ from the defaults, so a field dropped by a copy or by the JSON round trip
// falls back to its default and breaks the comparison with this value.
const PrompterDisplaySettings tuned = PrompterDisplaySettings().copyWith({
    .themeId = u"amber"_s,
    .readingMode = ReadingMode::karaoke,
    .highlightLead = 3,
    .mirrorH = true,
    .fontScale = 1.35,
    .readingLine = 0.25,
    .readingLineVisible = false,
    .controlOpacity = 0.6,
    .chromeHiding = ChromeHiding::textOnly,
});

TEST_F(PrompterDisplaySettingsTest, TheDefaultsAreTheOneSharedValue)
{
    const PrompterDisplaySettings &defaults = PrompterDisplaySettings::defaults();
    EXPECT_EQ(defaults, PrompterDisplaySettings());
    EXPECT_EQ(defaults.themeId(), u"classic"_s);
    EXPECT_EQ(defaults.readingMode(), ReadingMode::glow);
    EXPECT_EQ(defaults.highlightLead(), 0);
    EXPECT_FALSE(defaults.mirrorH());
    EXPECT_EQ(defaults.fontScale(), 1.0);
    EXPECT_EQ(defaults.readingLine(), 0.4);
    EXPECT_TRUE(defaults.readingLineVisible());
    EXPECT_EQ(defaults.controlOpacity(), 0.9);
    EXPECT_EQ(defaults.chromeHiding(), ChromeHiding::show);
}

TEST_F(PrompterDisplaySettingsTest, CopiesChangeOnlyWhatIsGivenAndClampTheLead)
{
    EXPECT_EQ(tuned.copyWith({}), tuned);
    // The lead is kept within 0 to 6, so 7 becomes 6 and -1 becomes 0.
    EXPECT_EQ(tuned.copyWith({.highlightLead = 7}).highlightLead(), 6);
    EXPECT_EQ(tuned.copyWith({.highlightLead = -1}).highlightLead(), 0);
    const PrompterDisplaySettings mirrored = tuned.copyWith({.mirrorH = false});
    EXPECT_FALSE(mirrored.mirrorH());
    // Turning the mirror off and on again must give tuned back, which also proves that the other
    // eight fields came through two copies.
    EXPECT_EQ(mirrored.copyWith({.mirrorH = true}), tuned);
    // Only the lead is checked: the callers clamp scale and line themselves.
    EXPECT_EQ(tuned.copyWith({.fontScale = 9.0}).fontScale(), 9.0);
}

TEST_F(PrompterDisplaySettingsTest, UnknownNamesFallBack)
{
    struct Row {
        std::optional<QString> text;
        ReadingMode mode;
        ChromeHiding hiding;
    };
    // Each text goes through both lookups, so a name known to one is also an unknown name for the
    // other: "textOnly" sets the hiding but leaves the mode at glow. Matching is case-sensitive,
    // which is why "Focus" falls back.
    const Row rows[] = {
        {std::nullopt, ReadingMode::glow, ChromeHiding::show},
        {u"bionic"_s, ReadingMode::bionic, ChromeHiding::show},
        {u"textOnly"_s, ReadingMode::glow, ChromeHiding::textOnly},
        {u"minimal"_s, ReadingMode::glow, ChromeHiding::minimal},
        {u"Focus"_s, ReadingMode::glow, ChromeHiding::show},
        {u""_s, ReadingMode::glow, ChromeHiding::show},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(readingModeById(row.text), row.mode) << row.text.value_or(u"(none)"_s).toStdString();
        EXPECT_EQ(chromeHidingByName(row.text), row.hiding) << row.text.value_or(u"(none)"_s).toStdString();
    }
}

TEST_F(PrompterDisplaySettingsTest, TheEncodingHasTheNineKeysInOrder)
{
    const Value json = tuned.toJson();
    QStringList keys;
    // The keys are collected in the map's own iteration order and compared as a list, so
    // reordering the encoding fails here just as a missing key does.
    for (const auto &[key, value] : json.asMap())
        keys.append(key);
    EXPECT_EQ(keys,
              (QStringList{u"themeId"_s, u"readingMode"_s, u"highlightLead"_s, u"mirrorH"_s, u"fontScale"_s,
                           u"readingLine"_s, u"readingLineVisible"_s, u"controlOpacity"_s,
                           u"chromeHiding"_s}));
    EXPECT_EQ(json[u"readingMode"], Value(u"karaoke"_s));
    EXPECT_EQ(json[u"highlightLead"], Value(qint64(3)));
    EXPECT_EQ(json[u"fontScale"], Value(1.35));
    EXPECT_EQ(json[u"chromeHiding"], Value(u"textOnly"_s));
}

TEST_F(PrompterDisplaySettingsTest, DecodingTheEncodingGivesAnEqualValue)
{
    EXPECT_EQ(PrompterDisplaySettings::fromJson(tuned.toJson()), tuned);
    EXPECT_EQ(PrompterDisplaySettings::fromJson(PrompterDisplaySettings().toJson()),
              PrompterDisplaySettings());
    // Absent keys are not an error: an empty map decodes to the defaults.
    EXPECT_EQ(PrompterDisplaySettings::fromJson(Value(ValueMap{})), PrompterDisplaySettings::defaults());

    // A NaN survives the trip but never equals, not even itself.
    const PrompterDisplaySettings odd = tuned.copyWith(
        {.fontScale = std::numeric_limits<double>::quiet_NaN()});
    const auto back = PrompterDisplaySettings::fromJson(odd.toJson());
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(back->fontScale()));
    EXPECT_NE(*back, odd);
    EXPECT_NE(odd, odd);
}

TEST_F(PrompterDisplaySettingsTest, DecodingReadsNumbersAndRefusesOtherTypes)
{
    struct Row {
        const char *name;
        Value json;
        // An empty optional means the whole decode was refused, not that one field fell back.
        std::optional<PrompterDisplaySettings> expected;
    };
    const PrompterDisplaySettings defaults;
    // Numbers are truncated toward zero and then clamped: 2.9 gives 2, -3.5 and 40 end at the
    // limits 0 and 6, and infinity also gives 6. NaN has no place in the range and leaves the
    // default. An unknown mode falls back, but an unknown theme id is kept as it is.
    const Row rows[] = {
        {"lead truncated", Value::map({{u"highlightLead"_s, 2.9}}), defaults.copyWith({.highlightLead = 2})},
        {"lead clamped high", Value::map({{u"highlightLead"_s, qint64(40)}}),
         defaults.copyWith({.highlightLead = 6})},
        {"lead clamped low", Value::map({{u"highlightLead"_s, -3.5}}),
         defaults.copyWith({.highlightLead = 0})},
        {"lead infinite", Value::map({{u"highlightLead"_s, std::numeric_limits<double>::infinity()}}),
         defaults.copyWith({.highlightLead = 6})},
        {"lead NaN", Value::map({{u"highlightLead"_s, std::numeric_limits<double>::quiet_NaN()}}), defaults},
        {"integer scale", Value::map({{u"fontScale"_s, qint64(2)}}), defaults.copyWith({.fontScale = 2.0})},
        {"null is absent", Value::map({{u"themeId"_s, nullptr}}), defaults},
        {"unknown mode", Value::map({{u"readingMode"_s, u"neon"_s}}), defaults},
        {"unknown theme kept", Value::map({{u"themeId"_s, u"neon"_s}}),
         defaults.copyWith({.themeId = u"neon"_s})},
        {"unknown key", Value::map({{u"extra"_s, qint64(1)}}), defaults},
        {"number for the theme", Value::map({{u"themeId"_s, qint64(5)}}), std::nullopt},
        {"text for the scale", Value::map({{u"fontScale"_s, u"1.2"_s}}), std::nullopt},
        {"number for the mirror", Value::map({{u"mirrorH"_s, qint64(1)}}), std::nullopt},
        {"text for the lead", Value::map({{u"highlightLead"_s, u"2"_s}}), std::nullopt},
        {"list for the chrome", Value::map({{u"chromeHiding"_s, Value::list({})}}), std::nullopt},
        {"not a map", Value(u"settings"_s), std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PrompterDisplaySettings::fromJson(row.json), row.expected) << row.name;
}

TEST_F(PrompterDisplaySettingsTest, EqualValuesHashAlike)
{
    EXPECT_EQ(qHash(tuned), qHash(tuned.copyWith({})));
    // -0.0 and 0.0 compare equal, so they must hash alike although their bits differ; hashing the
    // raw bytes of the double would break this.
    EXPECT_EQ(qHash(PrompterDisplaySettings().copyWith({.readingLine = -0.0})),
              qHash(PrompterDisplaySettings().copyWith({.readingLine = 0.0})));
    // Unequal values may collide in general; this pair only shows that the theme id takes part in
    // the hash.
    EXPECT_NE(qHash(tuned), qHash(tuned.copyWith({.themeId = u"green"_s})));
}

} // namespace
