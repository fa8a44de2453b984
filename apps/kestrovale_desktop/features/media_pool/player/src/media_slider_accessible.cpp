/*
 * Makes chosen plain widgets appear to accessibility as sliders. announceAsSlider marks the widget
 * with a property, and the factory it installs with Qt answers for marked widgets with an
 * interface that reads its value from another property.
 */
#include "media_slider_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace kestrovale {

namespace {

constexpr const char *sliderMark = "kestrovaleMediaSlider";

class SliderAccessible final : public QAccessibleWidget
{
public:
    explicit SliderAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Slider) {}

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value)
            return widget()->property("accessibleValue").toString();
        return QAccessibleWidget::text(which);
    }
};

// The mark decides, so the class name goes unused. Returning null lets Qt carry on to its other
// factories for all other widgets.
QAccessibleInterface *sliderFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(sliderMark).toBool())
        return new SliderAccessible(widget);
    return nullptr;
}

} // namespace

void announceAsSlider(QWidget *widget)
{
    // Qt keeps the factories of the process; one registration serves all.
    static const bool installed = [] {
        QAccessible::installFactory(sliderFactory);
        return true;
    }();
    Q_UNUSED(installed)
    widget->setProperty(sliderMark, true);
}

} // namespace kestrovale
