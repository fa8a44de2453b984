/*
 * Checks the reading-theme presets: their order, lookup by id, the derived control surface, the
 * JSON form and the localised names. Lookup underlies the rest, since an id that does not match
 * exactly ends at classic, both for the theme object and for its name and hint.
 */
#include "kestrovale/prompter/theme/reading_theme.h"

#include "kestrovale/design/colors/color_math.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(ReadingThemeTest, PresetsComeInSwatchOrder)
{
    QStringList ids;
    for (const ReadingTheme &theme : ReadingTheme::presets())
        ids.append(theme.id);
    // The order is part of what is checked, so adding or moving a preset means changing this list.
    EXPECT_EQ(ids, (QStringList{u"classic"_s, u"green"_s, u"amber"_s, u"red"_s, u"paper"_s, u"sepia"_s}));
    EXPECT_EQ(ReadingTheme::byId(u"paper").scenario, ThemeScenario::bright);
    EXPECT_EQ(ReadingTheme::byId(u"amber").scenario, ThemeScenario::dim);
}

struct LookupCase {
    const char *id;
    // The id of the preset that should be returned, which differs from the requested one when the
    // lookup falls back.
    const char *expected;
};

class ReadingThemeLookupTest : public ::testing::TestWithParam<LookupCase>
{};

TEST_P(ReadingThemeLookupTest, MatchesExactlyElseClassic)
{
    const LookupCase c = GetParam();
    const ReadingTheme &theme = ReadingTheme::byId(QString::fromUtf8(c.id));
    EXPECT_EQ(theme.id, QString::fromUtf8(c.expected));
    // Always the preset object itself: holders compare themes by identity.
    EXPECT_EQ(&theme, &ReadingTheme::byId(theme.id));
}

// The PAPER and " red" rows show that neither case nor surrounding space is forgiven. The
// "Classic" row alone could not show that, as a lenient match would give the same answer.
INSTANTIATE_TEST_SUITE_P(Table, ReadingThemeLookupTest,
                         ::testing::Values(LookupCase{"Classic", "classic"}, LookupCase{"", "classic"},
                                           LookupCase{"blue", "classic"}, LookupCase{"sepia", "sepia"},
                                           LookupCase{"green", "green"}, LookupCase{" red", "classic"},
                                           LookupCase{"PAPER", "classic"}));

TEST(ReadingThemeTest, ControlSurfaceIsTheBackgroundAStepTowardTheText)
{
    const ReadingTheme &classic = ReadingTheme::classic();
    EXPECT_EQ(qAlpha(classic.controlSurface(0.0)), 0);
    // Fully opaque, the colour can be compared directly; the opacity argument affects the alpha.
    const QRgb opaque = classic.controlSurface(1.0);
    EXPECT_EQ(qAlpha(opaque), 255);
    EXPECT_GT(relativeLuminance(opaque), relativeLuminance(classic.bg));
    EXPECT_LT(relativeLuminance(opaque), 0.05) << "slightly lighter, still a dark panel";
    EXPECT_EQ(opaque, lerpColor(classic.bg, classic.fg, 0.14));
    // 0.9 × 255 = 229.5, which rounds up to 230.
    EXPECT_EQ(qAlpha(classic.controlSurface(0.9)), 230);
    EXPECT_EQ(qAlpha(classic.controlSurface(2.0)), 255) << "opacity clamps";
}

TEST(ReadingThemeTest, JsonKeepsItsKeyOrderAndColoursAsIntegers)
{
    const OrderedJson json = ReadingTheme::byId(u"green").toJson();
    // Comparing the dumped text also fixes the key order, which comparing parsed objects might
    // miss. Colours are written as unsigned numbers with the alpha in the top byte: 4278190080 is
    // 0xFF000000, which would be negative as a signed 32-bit value.
    EXPECT_EQ(json.dump(),
              R"({"id":"green","bg":4278190080,"fg":4284213381,"fill":4284213381,"ink":4278195210})");
}

/// The catalog's reading-theme getters, answering with their own names.
struct NamingCatalog {
    // The name and hint functions take this plain struct without a shared base class, so the
    // getters must keep exactly these names. Each returns a different string, so a mixed-up pair
    // shows in the test.
    QString readingThemeClassic() const { return u"Classic"_s; }
    QString readingThemeGreen() const { return u"Green"_s; }
    QString readingThemeAmber() const { return u"Amber"_s; }
    QString readingThemeRed() const { return u"Red"_s; }
    QString readingThemePaper() const { return u"Paper"_s; }
    QString readingThemeSepia() const { return u"Sepia"_s; }
    QString readingThemeClassicHint() const { return u"classic hint"_s; }
    QString readingThemeGreenHint() const { return u"green hint"_s; }
    QString readingThemeAmberHint() const { return u"amber hint"_s; }
    QString readingThemeRedHint() const { return u"red hint"_s; }
    QString readingThemePaperHint() const { return u"paper hint"_s; }
    QString readingThemeSepiaHint() const { return u"sepia hint"_s; }
};

TEST(ReadingThemeTest, NamesAndHintsFallBackToClassic)
{
    const NamingCatalog l10n;
    // The last three rows are an unknown id, a wrongly capitalised one and a null string; all
    // three must give classic's pair.
    const struct {
        QString id;
        QString name;
        QString hint;
    } rows[] = {
        {u"classic"_s, u"Classic"_s, u"classic hint"_s}, {u"green"_s, u"Green"_s, u"green hint"_s},
        {u"amber"_s, u"Amber"_s, u"amber hint"_s},       {u"red"_s, u"Red"_s, u"red hint"_s},
        {u"paper"_s, u"Paper"_s, u"paper hint"_s},       {u"sepia"_s, u"Sepia"_s, u"sepia hint"_s},
        {u"neon"_s, u"Classic"_s, u"classic hint"_s},    {u"Sepia"_s, u"Classic"_s, u"classic hint"_s},
        {QString(), u"Classic"_s, u"classic hint"_s},
    };
    for (const auto &row : rows) {
        // The id is streamed because the same two checks run for all rows and a failure would not
        // otherwise say which one broke.
        EXPECT_EQ(readingThemeName(l10n, row.id), row.name) << row.id.toStdString();
        EXPECT_EQ(readingThemeHint(l10n, row.id), row.hint) << row.id.toStdString();
    }
}

} // namespace
