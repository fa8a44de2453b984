#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace kestrovale::testing {

/// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

    /// Delivers what is pending, then forgets the paints so far.
    void settle()
    {
        QCoreApplication::processEvents();
        paints = 0;
    }
    /// The paints after delivering what is pending.
    int paintsAfterEvents()
    {
        QCoreApplication::processEvents();
        return paints;
    }

    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace kestrovale::testing
