#include "kestrovale/desk/components/source_badge.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;

namespace {

constexpr ScriptSource everySource[] = {ScriptSource::local, ScriptSource::file, ScriptSource::notion,
                                        ScriptSource::icloud, ScriptSource::googleDocs};

/// A window in `colors` speaking English, and a card inside it.
struct Window {
    explicit Window(const DeskColors &colors)
    {
        DeskThemeScope::install(&root, colors);
        l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(u"en"));
    }
    QWidget root;
    QWidget *card = new QWidget(&root);
};

} // namespace

TEST(SourceBadge, EachSourceHasItsColourIconAndLabel)
{
    const Window light(DeskColors::light());
    const Window dark(DeskColors::dark());
    struct Case {
        ScriptSource source;
        SourceBadge badge;
        QRgb darkColor;
    };
    const Case cases[] = {
        {ScriptSource::local, {0xFF8E8E93, u"doc"_s, u"On device"_s}, 0xFF8E8E93},
        {ScriptSource::file, {0xFF8E8E93, u"folder"_s, u"Files"_s}, 0xFF8E8E93},
        {ScriptSource::notion, {0xFF111111, u"notion"_s, u"Notion"_s}, 0xFFEEEEEE},
        {ScriptSource::icloud, {0xFF0A84FF, u"cloud"_s, u"Personal cloud"_s}, 0xFF0A84FF},
        {ScriptSource::googleDocs, {0xFF2A8FFF, u"doc"_s, u"Google Docs"_s}, 0xFF2A8FFF},
    };
    for (const Case &c : cases) {
        const SourceBadge badge = sourceMeta(light.card, c.source);
        EXPECT_EQ(badge.color, c.badge.color) << enumName(c.source).toStdString();
        EXPECT_EQ(badge.icon, c.badge.icon) << enumName(c.source).toStdString();
        EXPECT_EQ(badge.label, c.badge.label) << enumName(c.source).toStdString();
        EXPECT_EQ(sourceLabel(light.card, c.source), c.badge.label);
        const SourceBadge inDark = sourceMeta(dark.card, c.source);
        EXPECT_EQ(inDark.color, c.darkColor) << enumName(c.source).toStdString();
        EXPECT_EQ(inDark.icon, c.badge.icon);
        EXPECT_EQ(inDark.label, c.badge.label);
    }
}

TEST(SourceBadge, EveryBadgeStandsOutAtThreeToOneOnThePageAndTheCardsOfBothPalettes)
{
    for (const DeskColors &colors : {DeskColors::light(), DeskColors::dark()}) {
        const Window window(colors);
        for (const ScriptSource source : everySource) {
            const QRgb color = sourceMeta(window.card, source).color;
            for (const auto &[groundName, ground] :
                 {std::pair{"window", colors.window}, {"panel", colors.panel}})
                EXPECT_GE(contrastRatio(color, ground), 3.0)
                    << enumName(source).toStdString() << " on the "
                    << (colors.brightness == Brightness::dark ? "dark " : "light ") << groundName;
        }
    }
}

TEST(SourceBadge, LabelsComeFromTheCatalogAndNotionIsNotionInEveryLanguage)
{
    for (const QString &code : l10n::supportedLanguageCodes()) {
        const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(code));
        ASSERT_TRUE(catalog.ok()) << code.toStdString();
        const l10n::AppLocalizations &localizations = *catalog.value();
        EXPECT_EQ(sourceMeta(localizations, Brightness::dark, ScriptSource::notion).label, u"Notion")
            << code.toStdString();
        EXPECT_EQ(sourceLabel(localizations, ScriptSource::icloud), localizations.sourceCloud());
        EXPECT_EQ(sourceLabel(localizations, ScriptSource::file), localizations.sourceFiles());
    }
}
