/*
 * Makes a hover row speak to assistive technology as a single node. The first row built installs a
 * factory that gives Qt a DeviceRowBodyAccessible for this class. That interface keeps no copy of
 * the texts or state: it reads them from the widget's speech on request, and sends actions back
 * through press() or the extra callback.
 */
#include "device_row_body.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace kestrovale {

namespace {

class DeviceRowBodyAccessible : public QAccessibleWidget
{
public:
    explicit DeviceRowBodyAccessible(DeviceRowBody *body)
        : QAccessibleWidget(body, body->pressable() ? QAccessible::Button : QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const DeviceRowBodySpeech &speech = body()->speech();
        if (kind == QAccessible::Name)
            return speech.name;
        if (kind == QAccessible::Value)
            return speech.value.value_or(QString());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Tests whether a tick state exists, not its value: false still makes the node checkable,
        // only unchecked.
        if (const std::optional<bool> checked = body()->speech().checked) {
            state.checkable = true;
            state.checked = *checked;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (body()->pressable())
            names.append(pressAction());
        if (const std::optional<QString> extra = extraName())
            names.append(*extra);
        return names;
    }

    QString localizedActionName(const QString &name) const override
    {
        // The extra action's name is already its display label, so it is returned as it stands. An
        // empty optional equals no string, so rows without the action fall through to Qt's
        // wording.
        if (name == extraName())
            return name;
        return QAccessibleWidget::localizedActionName(name);
    }

    void doAction(const QString &name) override
    {
        // The row may be built anew by the action; nothing of it is used after.
        if (name == pressAction())
            body()->press();
        else if (name == extraName())
            body()->speech().extraAction();
    }

private:
    DeviceRowBody *body() const { return static_cast<DeviceRowBody *>(widget()); }

    std::optional<QString> extraName() const
    {
        const DeviceRowBodySpeech &speech = body()->speech();
        // Both halves are required, which is why doAction can call extraAction without testing it.
        if (!speech.extraActionLabel || !speech.extraAction)
            return std::nullopt;
        return speech.extraActionLabel;
    }
};

QAccessibleInterface *rowBodyAccessibleFactory(const QString &className, QObject *object)
{
    // The name check is what makes the cast valid. Returning null leaves other objects to the
    // other factories.
    if (className == QLatin1String("kestrovale::DeviceRowBody") && object && object->isWidgetType())
        return new DeviceRowBodyAccessible(static_cast<DeviceRowBody *>(object));
    return nullptr;
}

void installRowBodyAccessibility()
{
    static bool installed = false;
    // std::exchange hands back the old flag, so only the first call installs the factory.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&rowBodyAccessibleFactory);
}

} // namespace

DeviceRowBody::DeviceRowBody(QWidget *content, HoverRowOptions options, DeviceRowBodySpeech speech,
                             QWidget *parent)
    : HoverRow(content, options, parent), m_onTap(options.onTap), m_speech(std::move(speech))
{
    // Comes before the name is set: Qt keeps the interface it creates for an object, so one
    // requested before the factory exists would lack the speech above.
    installRowBodyAccessibility();
    setAccessibleName(m_speech.name);
    if (m_speech.value)
        setAccessibleDescription(*m_speech.value);
}

void DeviceRowBody::press()
{
    // A row that takes no tap ignores the press.
    if (m_onTap)
        m_onTap();
}

} // namespace kestrovale
