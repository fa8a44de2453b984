/*
 * Builds a device row's form switch and ties its request for the strip's look to the settings
 * card, which runs as a detached task.
 */
#include "strip_look_opener.h"

#include "kestrovale/devices/strip_settings_card.h"
#include "kestrovale/engine/detach.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kestrovale {

FormSwitch *formSwitchOpeningLook(const QString &id, const std::optional<DeviceForm> &form,
                                  DesktopShowModel *model, QWidget *parent)
{
    FormSwitch *formSwitch = FormSwitch::of(id, form, model, parent);
    if (!formSwitch)
        return nullptr;
    // The switch is also the connection's context, so the captured raw pointer is not used after
    // it is gone; the model may go first and is checked.
    QObject::connect(formSwitch, &FormSwitch::stripLookAsked, formSwitch,
                     [formSwitch, model = QPointer<DesktopShowModel>(model)](const QString &deviceId,
                                                                             const StripLook &look) {
                         if (model)
                             detach(showStripLook(formSwitch, deviceId, look, model),
                                    u"the strip settings"_s);
                     });
    return formSwitch;
}

} // namespace kestrovale
