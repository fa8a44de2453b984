#include "kestrovale/desk/components/source_badge.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale;

TEST(SourceBadge, EachSourceHasItsColourIconAndLabel)
{
    QWidget window;
    auto *card = new QWidget(&window);
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
    struct Case {
        ScriptSource source;
        SourceBadge badge;
    };
    const Case cases[] = {
        {ScriptSource::local, {0xFF8E8E93, u"doc"_s, u"On device"_s}},
        {ScriptSource::file, {0xFF8E8E93, u"folder"_s, u"Files"_s}},
        {ScriptSource::notion, {0xFF111111, u"notion"_s, u"Notion"_s}},
        {ScriptSource::icloud, {0xFF0A84FF, u"cloud"_s, u"Personal cloud"_s}},
        {ScriptSource::googleDocs, {0xFF2A8FFF, u"doc"_s, u"Google Docs"_s}},
    };
    for (const Case &c : cases) {
        const SourceBadge badge = sourceMeta(card, c.source);
        EXPECT_EQ(badge.color, c.badge.color) << enumName(c.source).toStdString();
        EXPECT_EQ(badge.icon, c.badge.icon) << enumName(c.source).toStdString();
        EXPECT_EQ(badge.label, c.badge.label) << enumName(c.source).toStdString();
        EXPECT_EQ(sourceLabel(card, c.source), c.badge.label);
    }
}

TEST(SourceBadge, LabelsComeFromTheCatalogAndNotionIsNotionInEveryLanguage)
{
    for (const QString &code : l10n::supportedLanguageCodes()) {
        const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(code));
        ASSERT_TRUE(catalog.ok()) << code.toStdString();
        const l10n::AppLocalizations &localizations = *catalog.value();
        EXPECT_EQ(sourceMeta(localizations, ScriptSource::notion).label, u"Notion") << code.toStdString();
        EXPECT_EQ(sourceLabel(localizations, ScriptSource::icloud), localizations.sourceCloud());
        EXPECT_EQ(sourceLabel(localizations, ScriptSource::file), localizations.sourceFiles());
    }
}
