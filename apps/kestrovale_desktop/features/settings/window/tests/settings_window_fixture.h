#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/desktop_app_state.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace kestrovale::testing {

/// A main window's root as the app makes it: the palette and the catalog,
/// the palette following the app state at once (the app's 200 ms motion
/// left out), over preferences in a folder of its own.
class SettingsWindowFixture : public TestFixture
{
protected:
    explicit SettingsWindowFixture(QStringView language = u"en")
    {
        DeskThemeScope::install(&root, state->colors());
        l10n::LocalizationScope::install(&root, l10n::DeskLocale::parse(language));
        QObject::connect(state.get(), &Observable::changed, &root,
                         [this] { DeskThemeScope::install(&root, state->colors()); });
        root.resize(1100, 760);
        root.show();
    }

    ~SettingsWindowFixture() override
    {
        // The panels' writes to the preferences land before the folder goes.
        QCoro::waitFor(preferences.setBool(QStringLiteral("test.settled"), true));
    }

    static void tap(QWidget *widget, QPoint at = {})
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(QStringLiteral("preferences.json"))})};
    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(preferences);
    QWidget root;
};

} // namespace kestrovale::testing
