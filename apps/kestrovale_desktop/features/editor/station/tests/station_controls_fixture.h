// A shown desk window speaking English over a real live reading signal bound
// to a fake read of four paragraphs (words 0, 10, 20 and 30 start them), in
// virtual time; the station's controls are built into the window.
#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kestrovale::testing {

class StationControlsTest : public TestFixture
{
protected:
    StationControlsTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1100, 700);
        signal.bind(1, &session);
    }
    /// Shows the window once its controls are in.
    void showWindow()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    template <typename T = QWidget>
    T *part(QStringView key) const
    {
        return window->findChild<T *>(key.toString());
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLiveReadSession session;
    LiveReadingSignal signal{clock};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

} // namespace kestrovale::testing
