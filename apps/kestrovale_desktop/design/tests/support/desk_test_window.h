#pragma once

// A desk window for control tests: a root with the desk palette around the
// system accent, and the pointer and key helpers the tests share.

#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kestrovale::testing {

inline constexpr QRgb systemAccent = 0xFFFF375F;

struct DeskWindow {
    explicit DeskWindow(bool dark = false) : root(std::make_unique<QWidget>())
    {
        DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, systemAccent));
        root->resize(640, 480);
    }
    const DeskColors &colors() const { return desk(root.get()); }
    QWidget *operator->() const { return root.get(); }
    QWidget *get() const { return root.get(); }

    std::unique_ptr<QWidget> root;
};

inline void enter(QWidget *widget)
{
    const QPointF inside(1, 1);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
}

inline void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

inline void click(QWidget *widget, QPoint at = QPoint(-1, -1))
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      at == QPoint(-1, -1) ? widget->rect().center() : at);
}

inline void press(QWidget *widget, QPoint at = QPoint(-1, -1))
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier,
                      at == QPoint(-1, -1) ? widget->rect().center() : at);
}

inline void release(QWidget *widget, QPoint at = QPoint(-1, -1))
{
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier,
                        at == QPoint(-1, -1) ? widget->rect().center() : at);
}

/// Whether the widget shows the pointing hand (a deferred cursor is unset).
inline bool showsPointingHand(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

inline ::testing::AssertionResult nearColour(QRgb actual, QRgb expected, int tolerance = 1)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
}

/// The pixels of `widget` as they show in its window (the grounds below included).
inline QImage inWindow(QWidget *root, QWidget *widget)
{
    return root->grab(QRect(widget->mapTo(root, QPoint()), widget->size())).toImage();
}

} // namespace kestrovale::testing
