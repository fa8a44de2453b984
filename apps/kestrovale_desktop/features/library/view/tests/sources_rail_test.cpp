/*
 * Drives a real rail widget in a shown window and checks its rows, labels, menus, drops and
 * pixels. A test starts from params(), changes some fields and hands them to show() or, later, to
 * setParams() for an update in place. Input goes in as synthetic mouse, enter and drag events sent
 * straight to a row, and callbacks append short lines such as "select:ipad" to a shared list that
 * the test then compares whole. Colour checks grab the rail into an image and compare pixels with
 * blends computed from the same palette the window was given. The theme and the locale have to be
 * in the window before the rail can build its rows.
 */
#include "kestrovale/library_view/sources_rail.h"

#include "rail_row_view.h"
#include "kestrovale/desk/components/status_marks.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_model/library_item_key.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/media_drag_mime.h"
#include "kestrovale/library_view/script_drag_mime.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QEnterEvent>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The fixture installs this palette and the pixel tests compute their expected colours from it, so
// both sides change together. The first argument picks the light variant; the dot test passes true
// to get the dark one.
const DeskColors palette = DeskColors::forWindow(false, 0xFFFF375F);

/// A tablet whose library the hub holds, live or kept.
LibrarySource mountedTablet(const QString &id, bool online, LibraryDeviceState state = {},
                            DeviceTier tier = DeviceTier::linked, bool paired = true)
{
    // The name and the single script are derived from the id: "edited" gives "Tablet edited" with
    // the script "edited-s1". A test that marks a script as being edited has to use that derived
    // id.
    return LibrarySource::device({.deviceId = id,
                                  .name = u"Tablet "_s + id,
                                  .kind = DeviceKind::tablet,
                                  .online = online,
                                  .scripts = {Script({.id = id + u"-s1"_s})},
                                  .paired = paired,
                                  .tier = tier},
                                 std::move(state));
}

/// A known tablet without a library, sighted or not.
LibrarySource knownTablet(const QString &id, bool sighted, bool paired = true)
{
    KnownDevice device{.id = id,
                       .name = u"Tablet "_s + id,
                       .kind = DeviceKind::tablet,
                       .paired = paired,
                       .tier = DeviceTier::linked};
    // A sighted device without a library counts as connecting in the fade test, and a text dropped
    // on it selects it, since it has no library to send to.
    device.presence.sighted = sighted;
    return LibrarySource::known(device, std::nullopt, false, false);
}

// The id is the bare one, such as "c1". The rail's row for it is "collection:c1", while the drop,
// rename and delete callbacks receive "c1" again.
RailCollection collection(const QString &id, qsizetype count = 2)
{
    return {.collection = {.id = id, .name = u"Collection "_s + id}, .count = count};
}

// The script id carries its origin, so a logged line shows both ends of a drop:
// "send:ipad:from-this-mac" is a text from this computer sent to the tablet.
ScriptDragData textOf(const QString &sourceId)
{
    return {.script = Script({.id = u"from-"_s + sourceId}), .sourceId = sourceId};
}

MediaDragData mediaOf(const QString &deviceId)
{
    return {.deviceId = deviceId, .item = {.id = u"clip.mp4"_s, .name = u"clip.mp4"_s, .kind = u"video"_s}};
}

// The events built from this data hold only a raw pointer to it, so the caller has to keep the
// result alive until the last drag or drop event is sent.
std::unique_ptr<QMimeData> mimeOf(const RailDrag &drag)
{
    // A drag that is no script is taken to be media. Another alternative added to the variant
    // would make std::get throw here until it gets a branch of its own.
    if (const auto *text = std::get_if<ScriptDragData>(&drag))
        return std::make_unique<ScriptDragMime>(*text);
    return std::make_unique<MediaDragMime>(std::get<MediaDragData>(drag));
}

// Mixes each channel linearly, so opacity 0 gives `under` and 1 gives `over`. With 200 under 100
// at 0.62 the channel is 200 * 0.38 + 100 * 0.62 = 138. The result is opaque whatever alpha went
// in.
QRgb blend(QRgb under, QRgb over, double opacity)
{
    const auto channel = [&](int a, int b) { return qRound(a * (1 - opacity) + b * opacity); };
    return qRgb(channel(qRed(under), qRed(over)), channel(qGreen(under), qGreen(over)),
                channel(qBlue(under), qBlue(over)));
}

// The tolerance holds per channel and absorbs rounding in painting: at 3, a channel of 103 matches
// 100 but 104 does not. Alpha is not compared.
bool near(QRgb seen, QRgb expected, int tolerance = 3)
{
    return std::abs(qRed(seen) - qRed(expected)) <= tolerance
        && std::abs(qGreen(seen) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(seen) - qBlue(expected)) <= tolerance;
}

// Used in failure messages. The mask drops alpha and the padding keeps leading zeros, so
// 0xFF00000A reads "00000a".
std::string hex(QRgb colour)
{
    return QString::number(colour & 0xFFFFFF, 16).rightJustified(6, u'0').toStdString();
}

/// A shown English desk window holding the rail; every callback writes
/// what it heard into `heard`.
class SourcesRailTest : public TestFixture
{
protected:
    SourcesRailTest()
    {
        // Theme and locale go in before a rail exists, because a rail made with this window as its
        // parent words and colours its rows from them.
        DeskThemeScope::install(window.get(), palette);
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the rail gets the window's full width, which is the width the rail is
        // meant to have.
        layout->setContentsMargins(0, 0, 0, 0);
        window->resize(SourcesRail::railWidth, 900);
    }

    // A complete set with this computer selected and no devices, collections or sources. Tests
    // clear a callback to check what the rail stops offering without it.
    SourcesRailParams params()
    {
        // The callbacks copy this small lambda, since the local one is gone when params() returns.
        // What they share is the fixture pointer, so they may run only while the fixture lives.
        const auto log = [this](const QString &line) { heard.append(line); };
        DeviceMenuCallbacks menu{
            .onDemote = [log](const QString &id) { log(u"demote:"_s + id); },
            .onDisconnect = [log](const QString &id) { log(u"disconnect:"_s + id); },
            .onForget = [log](const QString &id) { log(u"forget:"_s + id); },
            .onPromote = [log](const QString &id) { log(u"promote:"_s + id); },
            .onRename = [log](const QString &id) { log(u"rename:"_s + id); },
            .onScreenRig = [log](const QString &id) { log(u"rig:"_s + id); },
            .onReconnect = [log](const QString &id) { log(u"reconnect:"_s + id); },
        };
        return SourcesRailParams{
            .thisMac = LibrarySource::thisMac(3),
            .devices = {},
            .selected = LibraryItemKey::thisMac.toString(),
            .onSelect = [log](const QString &id) { log(u"select:"_s + id); },
            .onAddDevice = [log] { log(u"add"_s); },
            .deviceMenu = menu,
            .deviceStatus = {},
            .sourceStates = {},
            .onSelectSource = [log](ExternalSourceKind kind) { log(u"open:"_s + sourceRailId(kind)); },
            .onConnectSource = [log](ExternalSourceKind kind) { log(u"connect:"_s + sourceRailId(kind)); },
            .onDropScript =
                [log](const QString &id, const ScriptDragData &drag) {
                    log(u"send:"_s + id + u':' + drag.script.id());
                },
            .onDropHere = [log](const ScriptDragData &drag) { log(u"here:"_s + drag.script.id()); },
            .onDropMedia = [log](const MediaDragData &drag) { log(u"media:"_s + drag.deviceId); },
            .collections = {},
            .onDropInCollection =
                [log](const QString &id, const ScriptDragData &drag) {
                    log(u"put:"_s + id + u':' + drag.script.id());
                },
            .onRenameCollection = [log](const QString &id) { log(u"rename:"_s + id); },
            .onDeleteCollection = [log](const QString &id) { log(u"delete:"_s + id); },
        };
    }

    // ASSERT_TRUE leaves the function with a plain return, so this helper has to return void.
    void show(SourcesRailParams given)
    {
        // The window owns the rail through Qt's parent link, and `rail` only points at it.
        rail = new SourcesRail(std::move(given), window.get());
        window->layout()->addWidget(rail);
        window->show();
        // Visibility checks and grabs need the window to be really on screen, so the test waits
        // for the exposure instead of going on right after show().
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Null when the rail has no row of that id, so tests assert the result before using it.
    RailRowView *rowOf(const QString &railId) const { return qobject_cast<RailRowView *>(rail->row(railId)); }

    /// The section labels shown. SectionLabel has no meta-object of its own,
    /// so it is told apart by its C++ type.
    QList<SectionLabel *> shownLabels() const
    {
        QList<SectionLabel *> labels;
        // isVisibleTo(rail) asks whether the label would show if the rail did, so a label left in
        // the tree but hidden is not counted.
        for (QWidget *widget : rail->findChildren<QWidget *>())
            if (auto *label = dynamic_cast<SectionLabel *>(widget); label && label->isVisibleTo(rail))
                labels.append(label);
        return labels;
    }
    /// The labels shown, top to bottom.
    QStringList sectionLabels() const
    {
        QList<SectionLabel *> labels = shownLabels();
        // findChildren follows the object tree, which need not match the layout, so the labels are
        // sorted by where they stand.
        std::sort(labels.begin(), labels.end(),
                  [this](SectionLabel *a, SectionLabel *b) { return top(a) < top(b); });
        QStringList names;
        for (SectionLabel *label : labels)
            names.append(label->label());
        return names;
    }
    // Heights are measured from the rail's own top, which makes widgets with different parents
    // comparable. mapTo needs the rail to be an ancestor of the widget.
    int top(const QWidget *widget) const { return widget->mapTo(rail, QPoint(0, 0)).y(); }

    /// A drag carrying `mime` comes onto `row` and moves in it; whether the
    /// row took it.
    static bool dragOver(QWidget *row, const QMimeData *mime)
    {
        const QPoint at(row->width() / 2, row->height() / 2);
        // Sent directly and handled before sendEvent returns, so no platform drag session is
        // involved. The row has to accept both the enter and the move, as a row that takes only
        // one of them would not keep the drag.
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &move);
        return enter.isAccepted() && move.isAccepted();
    }
    static void dropOn(QWidget *row, const QMimeData *mime)
    {
        // The drop is sent even when the drag was refused, so the row's drop handling has to
        // refuse it on its own account too.
        QDropEvent drop(QPointF(row->width() / 2.0, row->height() / 2.0), Qt::MoveAction | Qt::CopyAction,
                        mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &drop);
    }
    static void hover(QWidget *row)
    {
        const QPointF at(row->width() / 2.0, row->height() / 2.0);
        // A made-up enter event stands for the pointer, so the result does not depend on where the
        // real one is.
        QEnterEvent enter(at, at, row->mapToGlobal(at));
        QCoreApplication::sendEvent(row, &enter);
    }
    static QWidget *menuButtonOf(QWidget *row)
    {
        return row->findChild<QWidget *>(library_keys::railRowMenu.toString());
    }
    /// Opens the menu of the hovered `row`; null when it shows no button.
    DeskMenu *openMenu(QWidget *row)
    {
        // The hover has to come first, since the button is hidden until then. The lookup returns
        // the first menu found under the window, so a test opens just one.
        hover(row);
        QWidget *button = menuButtonOf(row);
        if (!button || !button->isVisible())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return window->findChild<DeskMenu *>();
    }
    static QStringList labelsOf(const DeskMenu *menu)
    {
        // The labels keep the order of the menu's rows, so an index into this list can be passed
        // to closeWith().
        QStringList labels;
        for (const DeskMenuRow *entry : menu->rows())
            labels.append(entry->action().label);
        return labels;
    }

    /// The rail's pixel at `at` in `row`.
    QRgb pixel(const QWidget *row, QPoint at) const
    {
        // Grabs the rail afresh on every call; tests that compare several points take one image
        // instead. The mapped widget position is used directly as an image pixel, which presumes a
        // device pixel ratio of 1.
        return rail->grab().toImage().pixel(row->mapTo(rail, at));
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    SourcesRail *rail = nullptr;
    QStringList heard;
};

TEST_F(SourcesRailTest, WithoutScreensCollectionsOrSourcesOnlyMyDevicesAndTheFooterShow)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    show(std::move(given));

    // The whole list is compared, so a label over an empty section would fail here as well as a
    // missing one.
    EXPECT_EQ(sectionLabels(), QStringList{u"My devices"_s});
    ASSERT_TRUE(rowOf(u"this-mac"_s));
    ASSERT_TRUE(rowOf(u"ipad"_s));
    EXPECT_LT(top(rowOf(u"this-mac"_s)), top(rowOf(u"ipad"_s)));
    const QWidget *footer = rail->findChild<QWidget *>(library_keys::railAddDevice.toString());
    ASSERT_TRUE(footer);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GT(top(footer), top(rowOf(u"ipad"_s)));
}

TEST_F(SourcesRailTest, ARailMadeBeforeItsWindowFillsOnceItIsPlaced)
{
    // Made without a parent, it has no palette or catalog to word its rows
    // with yet.
    rail = new SourcesRail(params());
    // The row lookup has to cope with this early state and return null. Placing the rail in the
    // themed window is what fills it, without another setParams().
    EXPECT_FALSE(rail->row(u"this-mac"_s));
    window->layout()->addWidget(rail);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(rail->row(u"this-mac"_s));
    EXPECT_EQ(sectionLabels(), QStringList{u"My devices"_s});
}

TEST_F(SourcesRailTest, SectionsFollowInOrderEachOverItsRows)
{
    SourcesRailParams given = params();
    // The screen is listed first on purpose: the tier, not the place in the list, decides that it
    // goes under "Screens" below the other tablet.
    given.devices = {mountedTablet(u"tv"_s, true, {}, DeviceTier::screen), mountedTablet(u"ipad"_s, true)};
    given.collections = {collection(u"c1"_s)};
    given.sourceStates = {{.kind = ExternalSourceKind::files, .connected = true, .count = 2}};
    show(std::move(given));

    ASSERT_EQ(sectionLabels(), (QStringList{u"My devices"_s, u"Screens"_s, u"Collections"_s, u"Sources"_s}));
    // A missing label gives -1, which would satisfy the "greater than" checks by itself. The exact
    // comparison of the labels above rules that out beforehand.
    const auto labelTop = [&](const QString &name) {
        for (SectionLabel *label : shownLabels())
            if (label->label() == name)
                return top(label);
        return -1;
    };
    // Each row lies under its section's label and above the next one.
    EXPECT_LT(top(rowOf(u"ipad"_s)), labelTop(u"Screens"_s));
    EXPECT_GT(top(rowOf(u"tv"_s)), labelTop(u"Screens"_s));
    EXPECT_LT(top(rowOf(u"tv"_s)), labelTop(u"Collections"_s));
    EXPECT_GT(top(rowOf(u"collection:c1"_s)), labelTop(u"Collections"_s));
    EXPECT_LT(top(rowOf(u"collection:c1"_s)), labelTop(u"Sources"_s));
    EXPECT_GT(top(rowOf(u"source:files"_s)), labelTop(u"Sources"_s));

    // Without them again, their labels go.
    SourcesRailParams fewer = params();
    fewer.devices = {mountedTablet(u"ipad"_s, true)};
    rail->setParams(std::move(fewer));
    EXPECT_EQ(sectionLabels(), QStringList{u"My devices"_s});
    EXPECT_FALSE(rail->row(u"tv"_s));
    EXPECT_FALSE(rail->row(u"collection:c1"_s));
}

TEST_F(SourcesRailTest, TapsReportTheRowOrTheSource)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true), knownTablet(u"away"_s, false)};
    given.collections = {collection(u"c1"_s)};
    given.sourceStates = {{.kind = ExternalSourceKind::files, .connected = true, .count = 2},
                          {.kind = ExternalSourceKind::notion, .connected = false}};
    show(std::move(given));

    // A connected source opens while an unconnected one asks to connect. A device without a
    // library can still be selected, and a selected collection reports its full rail id,
    // "collection:c1".
    const struct {
        QString railId;
        QString heard;
    } taps[] = {
        {u"this-mac"_s, u"select:this-mac"_s},
        {u"ipad"_s, u"select:ipad"_s},
        {u"away"_s, u"select:away"_s},
        {u"collection:c1"_s, u"select:collection:c1"_s},
        {u"source:files"_s, u"open:source:files"_s},
        {u"source:notion"_s, u"connect:source:notion"_s},
    };
    for (const auto &tap : taps) {
        heard.clear();
        QWidget *row = rail->row(tap.railId);
        ASSERT_TRUE(row) << tap.railId.toStdString();
        // The click lands a third of the way across, away from the row's end, where the count and
        // the menu button have their place.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, row->height() / 2));
        EXPECT_EQ(heard, QStringList{tap.heard}) << tap.railId.toStdString();
    }

    heard.clear();
    QWidget *footer = rail->findChild<QWidget *>(library_keys::railAddDevice.toString());
    ASSERT_TRUE(footer);
    QTest::mouseClick(footer, Qt::LeftButton);
    EXPECT_EQ(heard, QStringList{u"add"_s});
}

struct DropCase {
    std::string name;
    QString target;
    RailDrag drag;
    /// What the drop calls; empty when the row refuses it.
    QString heard;
    // False clears onDropInCollection before the rail is built, and the collection row then has to
    // refuse a text it would otherwise take.
    bool collectionsTakeDrops = true;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
    // of its raw bytes.
    friend void PrintTo(const DropCase &c, std::ostream *out) { *out << c.name; }
};

class SourcesRailDrop : public SourcesRailTest, public ::testing::WithParamInterface<DropCase>
{};

TEST_P(SourcesRailDrop, TakesOnlyWhatTheRowAnswersAndCallsItsCallback)
{
    const DropCase &c = GetParam();
    SourcesRailParams given = params();
    // The tablet has a library and can be sent a text. The phone is sighted but unpaired and has
    // none, so a drop there is expected to log "select:phone" and no send.
    given.devices = {mountedTablet(u"ipad"_s, true), knownTablet(u"phone"_s, true, false)};
    given.collections = {collection(u"c1"_s)};
    if (!c.collectionsTakeDrops)
        given.onDropInCollection = {};
    show(std::move(given));
    RailRowView *row = rowOf(c.target);
    ASSERT_TRUE(row);
    const std::unique_ptr<QMimeData> mime = mimeOf(c.drag);

    // One field sets the whole expectation: an empty `heard` means the drag is refused, no
    // highlight appears and the drop calls nothing.
    const bool takes = !c.heard.isEmpty();
    EXPECT_EQ(dragOver(row, mime.get()), takes);
    EXPECT_EQ(row->dropHighlighted(), takes);
    dropOn(row, mime.get());
    // Comparing the full list also catches a drop that calls a second callback or calls the right
    // one twice.
    EXPECT_EQ(heard, takes ? QStringList{c.heard} : QStringList{});
    EXPECT_FALSE(row->dropHighlighted()) << "the highlight ends with the drop";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourcesRailDrop,
    ::testing::Values(DropCase{"own text on this computer", u"this-mac"_s, textOf(u"this-mac"_s), {}},
                      DropCase{"a device text on this computer", u"this-mac"_s, textOf(u"ipad"_s),
                               u"here:from-ipad"_s},
                      DropCase{"media on this computer", u"this-mac"_s, mediaOf(u"ipad"_s), u"media:ipad"_s},
                      DropCase{"media on a device", u"ipad"_s, mediaOf(u"ipad"_s), {}},
                      DropCase{"a device text on that device", u"ipad"_s, textOf(u"ipad"_s), {}},
                      DropCase{"this computer's text on a device with a library", u"ipad"_s,
                               textOf(u"this-mac"_s), u"send:ipad:from-this-mac"_s},
                      DropCase{"another device's text on a device with a library", u"ipad"_s,
                               textOf(u"phone"_s), u"send:ipad:from-phone"_s},
                      DropCase{"a text on an online device without a library", u"phone"_s,
                               textOf(u"this-mac"_s), u"select:phone"_s},
                      DropCase{"a text on a collection that takes drops", u"collection:c1"_s,
                               textOf(u"this-mac"_s), u"put:c1:from-this-mac"_s},
                      DropCase{"a text on a collection without collection drops",
                               u"collection:c1"_s,
                               textOf(u"this-mac"_s),
                               {},
                               false},
                      DropCase{"media on a collection", u"collection:c1"_s, mediaOf(u"ipad"_s), {}}),
    RowName());

TEST_F(SourcesRailTest, ARowUnderADragItTakesSaysWhatTheDropDoes)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    show(std::move(given));
    RailRowView *mac = rowOf(u"this-mac"_s);
    RailRowView *ipad = rowOf(u"ipad"_s);

    const std::unique_ptr<QMimeData> media = mimeOf(mediaOf(u"ipad"_s));
    ASSERT_TRUE(dragOver(mac, media.get()));
    EXPECT_EQ(mac->look().subtitle, u"Drop to pull in"_s);
    // A leave event, not a drop, ends this drag, so the old subtitle has to come back without any
    // callback or new params.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(mac, &leave);
    EXPECT_EQ(mac->look().subtitle, u"Source of truth"_s);

    const std::unique_ptr<QMimeData> mine = mimeOf(textOf(u"this-mac"_s));
    EXPECT_FALSE(dragOver(mac, mine.get()));
    EXPECT_EQ(mac->look().subtitle, u"Source of truth"_s) << "its own text leaves the row as it was";
    ASSERT_TRUE(dragOver(ipad, mine.get()));
    EXPECT_EQ(ipad->look().subtitle, u"Drop to send here"_s);
}

TEST_F(SourcesRailTest, TheDropHighlightIsTheAccentWashInsideAnAccentBorder)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    show(std::move(given));
    RailRowView *row = rowOf(u"ipad"_s);
    // Both probes sit at mid width: y = 0 lies on the border line and y = 5 is inside it, above
    // the row's content.
    const QPoint inside(row->width() / 2, 5);
    const QPoint border(row->width() / 2, 0);
    // Checks the plain background first, so the wash found later must come from the drag. The
    // tablet's row is not the selected one, which would be drawn differently.
    ASSERT_TRUE(near(pixel(row, inside), palette.rail)) << hex(pixel(row, inside));

    const std::unique_ptr<QMimeData> mime = mimeOf(textOf(u"this-mac"_s));
    ASSERT_TRUE(dragOver(row, mime.get()));
    const QImage image = rail->grab().toImage();
    const QRgb wash = blend(palette.rail, palette.accent, RailRowView::dropWashOpacity);
    EXPECT_TRUE(near(image.pixel(row->mapTo(rail, inside)), wash))
        << hex(image.pixel(row->mapTo(rail, inside))) << " for " << hex(wash);
    EXPECT_TRUE(near(image.pixel(row->mapTo(rail, border)), palette.accent))
        << hex(image.pixel(row->mapTo(rail, border)));
}

TEST_F(SourcesRailTest, RowsNeitherLiveNorConnectingAreDrawnFaded)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"live"_s, true), knownTablet(u"coming"_s, true),
                     mountedTablet(u"gone"_s, false)};
    show(std::move(given));
    // One tint serves all three rows, because the helpers make each of them a tablet.
    const QRgb tint = mountedTablet(u"live"_s, true).tint();

    const struct {
        QString railId;
        // A sighted device without a library counts as connecting and stays at full strength; only
        // the tablet that is offline is faded.
        double opacity;
    } rows[] = {{u"live"_s, 1.0}, {u"coming"_s, 1.0}, {u"gone"_s, 0.62}};
    const QImage image = rail->grab().toImage();
    for (const auto &each : rows) {
        RailRowView *row = rowOf(each.railId);
        ASSERT_TRUE(row);
        // Beside the glyph, on the tile's own colour.
        const QRectF tile = row->tileRect();
        const QPoint probe(qRound(tile.left() + 3), qRound(tile.center().y()));
        const QRgb seen = image.pixel(row->mapTo(rail, probe));
        const QRgb expected = blend(palette.rail, tint, each.opacity);
        EXPECT_TRUE(near(seen, expected))
            << each.railId.toStdString() << ": " << hex(seen) << " for " << hex(expected);
    }
}

TEST_F(SourcesRailTest, TheDotBreathesInTheAccentWhileSomethingIsUnderWayAndIsGreenWhenLive)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"live"_s, true),
                     mountedTablet(u"edited"_s, true, {.editingScriptIds = {u"edited-s1"_s}}),
                     mountedTablet(u"gone"_s, false)};
    show(std::move(given));
    // Looks only at the row's direct children and returns null when none is a dot, which is what
    // the check on this computer's row relies on.
    const auto dotOf = [&](const QString &railId) -> const StatusDot * {
        for (QObject *child : rail->row(railId)->children())
            if (auto *dot = dynamic_cast<const StatusDot *>(child))
                return dot;
        return nullptr;
    };

    const struct {
        QString railId;
        QRgb color;
        bool pulsing;
    } dots[] = {{u"live"_s, 0xFF30D158, false},
                {u"edited"_s, palette.accent, true},
                {u"gone"_s, palette.text3, false}};
    for (const auto &each : dots) {
        const StatusDot *dot = dotOf(each.railId);
        ASSERT_TRUE(dot) << each.railId.toStdString();
        EXPECT_EQ(dot->color(), each.color) << each.railId.toStdString();
        EXPECT_EQ(dot->pulse()->active(), each.pulsing) << each.railId.toStdString();
    }
    EXPECT_FALSE(dotOf(u"this-mac"_s)) << "this computer's row has no dot";

    const DeskColors dark = DeskColors::forWindow(true, palette.accent);
    // Installing the theme again in the same window is the only step here. With no setParams()
    // call, the existing dot has to pick up the new colour by itself.
    DeskThemeScope::install(window.get(), dark);
    EXPECT_EQ(dotOf(u"gone"_s)->color(), dark.text3) << "a new palette reaches the dot";
}

TEST_F(SourcesRailTest, TheSelectedRowCarriesTheAccentBarAtItsStart)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    given.selected = u"ipad"_s;
    show(std::move(given));

    const QImage image = rail->grab().toImage();
    const auto edgeOf = [&](const QString &railId) {
        const QWidget *row = rail->row(railId);
        // One pixel in from the start and at half height, the probe falls on the accent bar of a
        // selected row and on plain rail colour elsewhere. This computer's row, selected by
        // default, has to show none here.
        return image.pixel(row->mapTo(rail, QPoint(1, row->height() / 2)));
    };
    EXPECT_TRUE(near(edgeOf(u"ipad"_s), palette.accent)) << hex(edgeOf(u"ipad"_s));
    EXPECT_TRUE(near(edgeOf(u"this-mac"_s), palette.rail)) << hex(edgeOf(u"this-mac"_s));
}

TEST_F(SourcesRailTest, ThisComputerWithoutTextsShowsNoCount)
{
    SourcesRailParams given = params();
    // No row has this id, so nothing is selected and this computer's row keeps the plain rail
    // background the ink count compares against.
    given.selected = u"none"_s;
    given.thisMac = LibrarySource::thisMac(0);
    show(given);
    RailRowView *row = rowOf(u"this-mac"_s);
    // The end of the row, where the count stands.
    const auto inkAtTheEnd = [&] {
        const QImage image = rail->grab().toImage();
        const QPoint origin = row->mapTo(rail, QPoint(0, 0));
        int inked = 0;
        // Scans 26 columns by 14 rows, 364 pixels, around mid height. A pixel counts as ink when a
        // channel is more than 8 away from the rail colour, so slight shading is ignored.
        for (int x = row->width() - 30; x < row->width() - 4; ++x)
            for (int y = row->height() / 2 - 7; y < row->height() / 2 + 7; ++y)
                inked += near(image.pixel(origin + QPoint(x, y)), palette.rail, 8) ? 0 : 1;
        return inked;
    };
    EXPECT_EQ(inkAtTheEnd(), 0);

    given.thisMac = LibrarySource::thisMac(7);
    rail->setParams(given);
    EXPECT_GT(inkAtTheEnd(), 0) << "a count from 1 is drawn there";
}

// `labels` lists the expected entries in menu order. When it is empty, no menu may open and no
// button may show.
struct CollectionMenuCase {
    std::string name;
    bool rename = false;
    bool remove = false;
    QStringList labels;
    friend void PrintTo(const CollectionMenuCase &c, std::ostream *out) { *out << c.name; }
};

class SourcesRailCollectionMenu : public SourcesRailTest,
                                  public ::testing::WithParamInterface<CollectionMenuCase>
{};

TEST_P(SourcesRailCollectionMenu, OffersOnlyTheGivenEntries)
{
    const CollectionMenuCase &c = GetParam();
    SourcesRailParams given = params();
    given.collections = {collection(u"c1"_s)};
    // An entry exists only while its callback does, so clearing the callback is how a case takes
    // the entry away.
    if (!c.rename)
        given.onRenameCollection = {};
    if (!c.remove)
        given.onDeleteCollection = {};
    show(std::move(given));
    QWidget *row = rail->row(u"collection:c1"_s);
    ASSERT_TRUE(row);

    DeskMenu *menu = openMenu(row);
    if (c.labels.isEmpty()) {
        EXPECT_FALSE(menu);
        const QWidget *button = menuButtonOf(row);
        EXPECT_TRUE(!button || !button->isVisible()) << "no menu button under the pointer";
        return;
    }
    ASSERT_TRUE(menu);
    EXPECT_EQ(labelsOf(menu), c.labels);
    // Index 0 is the first entry present: "Rename" when it is offered, otherwise "Delete". With
    // both given, the expected line is therefore "rename:c1".
    menu->closeWith(0);
    EXPECT_EQ(heard, QStringList{(c.rename ? u"rename:c1"_s : u"delete:c1"_s)});
}

INSTANTIATE_TEST_SUITE_P(Cases, SourcesRailCollectionMenu,
                         ::testing::Values(CollectionMenuCase{"both", true, true, {u"Rename"_s, u"Delete"_s}},
                                           CollectionMenuCase{"rename only", true, false, {u"Rename"_s}},
                                           CollectionMenuCase{"delete only", false, true, {u"Delete"_s}},
                                           CollectionMenuCase{"neither", false, false, {}}),
                         RowName());

TEST_F(SourcesRailTest, TheMenuButtonShowsOnlyWhileHoveredAndNoDragIsOver)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    show(std::move(given));
    RailRowView *row = rowOf(u"ipad"_s);
    const QWidget *button = menuButtonOf(row);
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isVisible());
    hover(row);
    EXPECT_TRUE(button->isVisible());
    const std::unique_ptr<QMimeData> mime = mimeOf(textOf(u"this-mac"_s));
    // The pointer still counts as inside the row, so it is the accepted drag alone that hides the
    // button again.
    ASSERT_TRUE(dragOver(row, mime.get()));
    EXPECT_FALSE(button->isVisible()) << "the highlighted row keeps its end for the drop";
}

TEST_F(SourcesRailTest, TheDeviceMenuHasNoReconnectAndCallsWithTheDeviceId)
{
    SourcesRailParams given = params();
    // Paired, away and not being reconnected: the shell's sheet would offer
    // "Reconnect" here.
    given.devices = {mountedTablet(u"office"_s, false)};
    show(std::move(given));

    DeskMenu *menu = openMenu(rail->row(u"office"_s));
    ASSERT_TRUE(menu);
    const QStringList labels = labelsOf(menu);
    EXPECT_FALSE(labels.contains(u"Reconnect"_s)) << labels.join(u", ").toStdString();
    // indexOf gives -1 for a missing label, so the assertion has to come before the index goes to
    // closeWith().
    const qsizetype forget = labels.indexOf(u"Forget"_s);
    ASSERT_GE(forget, 0) << labels.join(u", ").toStdString();
    menu->closeWith(int(forget));
    EXPECT_EQ(heard, QStringList{u"forget:office"_s});
}

TEST_F(SourcesRailTest, ARowThatStaysKeepsItsWidgetAndMovesToItsNewHeight)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    show(given);
    // QPointer turns null if the widget is deleted, so the comparison after the update cannot
    // match a new row that happens to reuse the old address.
    QPointer<RailRowView> row = rowOf(u"ipad"_s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->height(), 52);

    // A pending link makes the row taller, from 52 to 76. The same id is what lets the rail keep
    // the widget and animate it.
    given.devices = {mountedTablet(u"ipad"_s, true, {.linkPending = true})};
    rail->setParams(given);
    ASSERT_EQ(rowOf(u"ipad"_s), row.data());
    // The target is set as soon as the params change, while the height follows over time. finish()
    // jumps to the end so the test need not wait.
    EXPECT_EQ(row->heightTween()->target(), 76);
    row->heightTween()->finish();
    EXPECT_EQ(row->height(), 76);
}

TEST_F(SourcesRailTest, ARebuildUnderADragDropsTheHighlightOfARowThatNoLongerTakesIt)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    show(given);
    RailRowView *row = rowOf(u"ipad"_s);
    const std::unique_ptr<QMimeData> mime = mimeOf(textOf(u"this-mac"_s));
    ASSERT_TRUE(dragOver(row, mime.get()));

    // Gone away mid-drag: it can take nothing now.
    given.devices = {mountedTablet(u"ipad"_s, false)};
    // No drag event follows this update, so the rail itself has to check again whether the row
    // still takes the drag it is holding.
    rail->setParams(given);
    ASSERT_EQ(rowOf(u"ipad"_s), row);
    EXPECT_FALSE(row->dropHighlighted());
    // The drop arrives although the highlight is gone. It has to be judged by the new state, in
    // which the tablet is offline, and so calls nothing.
    dropOn(row, mime.get());
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u", ").toStdString();
}

TEST_F(SourcesRailTest, ADropThatRebuildsTheRailWithoutItsRowEndsSafely)
{
    SourcesRailParams given = params();
    given.devices = {mountedTablet(u"ipad"_s, true)};
    SourcesRailParams without = params();
    // Runs inside the row's own drop handling and removes that very row. `without` is captured by
    // value, so the callback carries its own copy of the params that list no devices.
    given.onDropScript = [this, without](const QString &id, const ScriptDragData &) {
        heard.append(u"send:"_s + id);
        rail->setParams(without);
    };
    show(given);
    QPointer<RailRowView> row = rowOf(u"ipad"_s);
    const std::unique_ptr<QMimeData> mime = mimeOf(textOf(u"this-mac"_s));
    ASSERT_TRUE(dragOver(row, mime.get()));
    dropOn(row, mime.get());

    EXPECT_EQ(heard, QStringList{u"send:ipad"_s});
    // The row is gone from the rail's lookup at once, while its widget may have to live on until
    // the drop handler that led here has returned.
    EXPECT_FALSE(rail->row(u"ipad"_s));
    // No event loop runs in the test to carry out deferred deletions, so they are sent by hand.
    // Only after this can the QPointer show that the widget was really deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(row.isNull()) << "the row that went is deleted once its drop is over";
}

} // namespace
