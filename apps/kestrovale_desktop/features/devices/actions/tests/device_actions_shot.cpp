// A device's actions as its menu builds them over a sample page, light and
// dark: a linked tablet with a screen set-up and a phone
// that is only a screen yet. Shown for looking at by eye, or, given a
// folder, written there as device-actions-<device>-light.png and -dark.png.
#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/desktop/testing/modal_question_shot.h"
#include "kestrovale/device_actions/device_actions.h"

#include <QLabel>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

/// A hub that hosts nothing and mounts the one library it is given.
class OneDeviceHub final : public testing::IdleHub
{
public:
    explicit OneDeviceHub(MountedSource source, bool rigged) : m_source(std::move(source)), m_rigged(rigged)
    {
    }

    QList<MountedSource> sources() const override { return {m_source}; }
    std::optional<ScreenRigState> screenRigOf(const QString &) const override
    {
        // Only the presence of a state matters to this hub: a default one stands for a device with
        // a screen set-up, none for a device without. The id is ignored because there is just one
        // device.
        return m_rigged ? std::optional(ScreenRigState{}) : std::nullopt;
    }

private:
    MountedSource m_source;
    bool m_rigged;
};

// The id has to equal the one `manage` asks for, as the source is looked up by it. The samples
// differ only in name, kind and tier; the other fields are the same for both.
MountedSource device(QString name, DeviceKind kind, DeviceTier tier)
{
    return MountedSource{.deviceId = u"dev"_s,
                         .name = std::move(name),
                         .kind = kind,
                         .online = true,
                         .scripts = {},
                         .libraryAnswered = true,
                         .paired = true,
                         .caps = DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                         .tier = tier,
                         .mediaCapable = false,
                         .localDisplay = false,
                         .inItsSession = false};
}

// Goes through the real `manageDevice`, so the picture shows the entries the menu code builds.
// With no alias store the name comes from the source, and with `promoteDevice` empty that entry
// does nothing when chosen. The hub is owned through the inputs and lasts as long as an action
// holds them. The result is true whichever way the modal ended.
QCoro::Task<bool> manage(QWidget *over, MountedSource source, bool rigged)
{
    const DeviceActions actions(DeviceActionsInputs{.page = over,
                                                    .hub = std::make_shared<OneDeviceHub>(std::move(source),
                                                                                          rigged),
                                                    .aliases = {},
                                                    .knownDevices = {},
                                                    .promoteDevice = {},
                                                    .addDeviceSheet = {}});
    const auto managing = actions.manageDevice(u"dev"_s);
    co_await managing;
    co_return true;
}

void fill(QWidget *page, QVBoxLayout *column)
{
    auto *heading = new QLabel(u"Library"_s, page);
    // A copy of the label's font: the changes take effect only once it is set back below.
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    column->addWidget(new QLabel(u"Texts on this computer and on your devices."_s, page));
}

} // namespace

int main(int argc, char **argv)
{
    // Two shots that differ in what the menu is built from: a linked tablet with a screen set-up,
    // then a phone of the screen tier without one. Each `ask` captures nothing and just returns
    // the task of `manage`, so everything the wait needs lives in that coroutine's own frame.
    return kestrovale::testing::runModalQuestionShots(
        argc, argv,
        {{.title = u"Device actions"_s,
          .fileStem = u"device-actions-linked"_s,
          .fillPage = fill,
          .ask =
              [](QWidget *over) {
                  return manage(over,
                                device(u"Studio iPad in the reading room"_s, DeviceKind::tablet,
                                       DeviceTier::linked),
                                true);
              }},
         {.title = u"Device actions"_s,
          .fileStem = u"device-actions-screen"_s,
          .fillPage = fill,
          .ask = [](QWidget *over) {
              return manage(over, device(u"Pocket phone"_s, DeviceKind::phone, DeviceTier::screen), false);
          }}});
}
