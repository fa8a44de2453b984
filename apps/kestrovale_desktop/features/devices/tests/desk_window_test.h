#pragma once

// The base of the tests of what opens over a window: the window, shown and
// active, in the desk palette and speaking English.

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kestrovale::testing {

class DeskWindowTest : public TestFixture
{
protected:
    DeskWindowTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(900, 640);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

} // namespace kestrovale::testing
