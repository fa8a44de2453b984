// A sheet of device rows in every status, light and dark: in a running show
// each status ticked (the tally filled, or outlined in the warning colour,
// and the status line in the warning colour where a tap shows it again or
// anyway) and one ready row not ticked; beside them the same rows while the
// show is idle, outlined in the accent. Shown for looking at by eye, or,
// given a folder, written there as device-rows-light.png and -dark.png.
#include "shot_page.h"

#include "kestrovale/devices/device_row_tile.h"
#include "kestrovale/devices/testing/show_model_fixture.h"
#include "kestrovale/design/controls/kestrovale_list_group.h"
#include "kestrovale/design/colors/kestrovale_colors.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;
using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

struct Shown {
    DeviceRowStatus status;
    QString name;
    DeviceKind kind;
    std::optional<QString> detail;
};

const Shown rows[] = {
    {DeviceRowStatus::showing, u"Mira's phone"_s, DeviceKind::phone, std::nullopt},
    {DeviceRowStatus::joining, u"Kitchen tablet"_s, DeviceKind::tablet, std::nullopt},
    {DeviceRowStatus::ready, u"Lobby TV"_s, DeviceKind::tv, std::nullopt},
    {DeviceRowStatus::notShowing, u"Rehearsal phone"_s, DeviceKind::phone, std::nullopt},
    {DeviceRowStatus::recording, u"Studio camera"_s, DeviceKind::unknown, std::nullopt},
    {DeviceRowStatus::away, u"Travel laptop"_s, DeviceKind::desktop, u"2 hours ago"_s},
    {DeviceRowStatus::failed, u"DELL U2720Q"_s, DeviceKind::desktop, u"Couldn't go full screen"_s},
};

/// One group of the rows, over a model whose show runs or not.
QWidget *column(DesktopShowModel &model, const QString &title, QWidget *parent)
{
    const DesktopDevicesStrings strings(l10n::l10n(parent));
    QList<QWidget *> tiles;
    for (const Shown &shown : rows) {
        const bool screen = shown.status == DeviceRowStatus::failed;
        const DeviceRow row{.id = shown.name,
                            .name = shown.name,
                            .kind = shown.kind,
                            .relation = screen ? DeviceRelation::display : DeviceRelation::mine,
                            .status = shown.status,
                            .ticked = true,
                            .detail = shown.detail,
                            .icon = screen ? std::optional(DeviceRowIcon::monitor) : std::nullopt,
                            .manageable = !screen};
        tiles.append(new DeviceRowTile(row, &model, strings, false, {}, parent));
    }
    tiles.append(new DeviceRowTile(DeviceRow{.id = u"spare"_s,
                                             .name = u"Spare tablet"_s,
                                             .kind = DeviceKind::tablet,
                                             .status = DeviceRowStatus::ready,
                                             .manageable = true},
                                   &model, strings, true, {}, parent));
    auto *group = new KestrovaleListGroup(title, tiles, parent);
    group->setFixedWidth(420);
    return group;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    int status = 0;
    for (const bool dark : {false, true}) {
        ShowModelFixture live;
        // The read runs before the model is made, so the model starts live.
        auto read = live.prompter.startRead(ShowModelFixture::script(u"keynote"_s));
        read->targets = {u"elsewhere"_s};
        live.build();
        ShowModelFixture idle;
        idle.build();

        auto page = shotPage(ShotPage{.title = u"Device rows"_s,
                                      .heading = u"Device rows"_s,
                                      .lines = {u"Left: a show runs. Right: the show is idle."_s},
                                      .size = QSize(960, 700)},
                             dark);
        // A grouped list: white groups on the window's ground.
        installPackageColors(page.get(), desk(page.get()).window);
        auto *line = new QHBoxLayout;
        line->setSpacing(24);
        line->addWidget(column(*live.model, u"Live"_s, page.get()), 0, Qt::AlignTop);
        line->addWidget(column(*idle.model, u"Idle"_s, page.get()), 0, Qt::AlignTop);
        line->addStretch();
        auto *layout = static_cast<QVBoxLayout *>(page->layout());
        layout->insertLayout(layout->count() - 1, line);
        if (folder.isEmpty()) {
            page->show();
            app.exec();
            continue;
        }
        const QString file = folder + (dark ? u"/device-rows-dark.png"_s : u"/device-rows-light.png"_s);
        if (!shootCard(
                app, std::move(page), file,
                [](QWidget *, bool &done) -> QCoro::Task<void> {
                    done = true;
                    co_return;
                },
                600))
            status = 1;
    }
    return status;
}
