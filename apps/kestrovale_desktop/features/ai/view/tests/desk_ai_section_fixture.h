#pragma once

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_ai/testing/desktop_ai_bench.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kestrovale::testing {

/// A shown desk window in a language, over an AI bench.
class DeskAiSectionFixture : public TestFixture
{
protected:
    explicit DeskAiSectionFixture(QStringView language = u"en")
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFF0A84FF));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(language));
        window->resize(900, 700);
        window->show();
    }

    static void tap(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }

    template <typename T = QWidget>
    T *keyed(const QString &key, QWidget *under = nullptr) const
    {
        return (under ? under : window.get())->findChild<T *>(key);
    }

    /// The text of a label found by its key; empty when there is none.
    QString textOf(const QString &key, QWidget *under = nullptr) const
    {
        const auto *label = keyed<QLabel>(key, under);
        return label ? label->text() : QString();
    }

    /// The modal open over the window, its entrance finished; null when none.
    DeskModalOverlay *overlay() const
    {
        // The layer declares no meta-object of its own: found by its C++ type.
        for (QWidget *each : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            auto *found = dynamic_cast<DeskModalOverlay *>(each);
            if (found && !found->isClosing()) {
                found->transition()->finish();
                return found;
            }
        }
        return nullptr;
    }

    DesktopAiBench bench;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

} // namespace kestrovale::testing
