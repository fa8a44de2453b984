/*
 * Taps through the usage data panel and compares what it shows with the measurement, gate and
 * crash consent behind it. One fixture puts the panel straight on the window's root, can withhold
 * parts from it, and keeps in its own fields what the panel's callbacks bring about: opened pages
 * and the stored crash answer. There show() has to come first, because the row helpers look
 * everything up through the panel. The other fixture goes through the settings window, so the
 * panel is put together from the services registered on an engine.
 */
#include "settings_window_fixture.h"

#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/analytics/testing/fake_measurement_client.h"
#include "kestrovale/consent_ask/measurement_ask.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/settings_window/measurement_panel_rows.h"
#include "kestrovale/settings_window/measurement_settings_panel.h"
#include "kestrovale/settings_window/settings_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QUrl measurementPage(u"https://example.test/privacy#usage-data"_s);
const QUrl crashPage(u"https://example.test/privacy#crash-reports"_s);

/// What the panel is given besides the measurement.
struct Parts {
    bool gate = true;
    bool crash = true;
    bool pages = true;
    bool opener = true;
};

/// The usage data panel on the window's root, over a measurement, a gate
/// whose every client has an identifier of its own ("Device1", "Device2",
/// ...) and a crash consent kept in memory.
class MeasurementPanelTest : public SettingsWindowFixture
{
protected:
    // The held start is released first, so a test that ends early does not leave it pending; the
    // client is null when the gate never made one. The panel is deleted here, not left to the
    // root, because its callbacks use fields of this class, which live only until this body has
    // ended.
    ~MeasurementPanelTest() override
    {
        if (client)
            client->releaseStart();
        delete panel;
        drainEvents();
    }

    MeasurementSettingsPanel *show(Parts parts = {})
    {
        // Attached and settled before the panel exists, so a measurement switched on before show()
        // already has its identifier when the first rows are built. This happens even when the
        // parts withhold the gate from the panel.
        gate->attach();
        settle();
        // The pointer is overwritten without a delete, so a test that shows several panels deletes
        // each one and clears the field between them.
        panel = new MeasurementSettingsPanel(
            {.measurement = measurement,
             .gate = parts.gate ? gate : nullptr,
             .crash = parts.crash ? crash : nullptr,
             .measurementPage = parts.pages ? std::optional(measurementPage) : std::nullopt,
             .crashPage = parts.pages ? std::optional(crashPage) : std::nullopt,
             .openPage = parts.opener
                 ? std::function<void(const QUrl &)>([this](const QUrl &page) { opened.append(page); })
                 : std::function<void(const QUrl &)>()},
            &root);
        panel->resize(560, 900);
        panel->show();
        return panel;
    }

    // Runs an event loop until the gate is done. The test that holds the client's start settles
    // only before the tap and after releaseStart(), not while the start is pending.
    void settle() { QCoro::waitFor(gate->settled()); }

    // Null when the panel has no such part and also when the part is of another type. Ask again
    // after a change instead of keeping the pointer, since the panel may rebuild its rows.
    MeasurementSwitchRow *row(const QString &key) const
    {
        return qobject_cast<MeasurementSwitchRow *>(panel->part(key));
    }
    MeasurementIdRow *idRow() const
    {
        return qobject_cast<MeasurementIdRow *>(panel->part(u"measurement.id"_s));
    }
    /// The identifier on show, empty without the row.
    QString shownId() const { return idRow() ? idRow()->identifier() : QString(); }

    void tapSwitch(const QString &key)
    {
        // ASSERT_TRUE leaves only this helper: a missing row is recorded as a failure, but the
        // calling test carries on without the tap.
        MeasurementSwitchRow *found = row(key);
        ASSERT_TRUE(found) << key.toStdString();
        tap(found->toggle());
    }

    // Declared before the gate, whose initialiser passes it on; members are initialised in the
    // order of their declaration.
    std::shared_ptr<DesktopMeasurement> measurement = std::make_shared<DesktopMeasurement>();
    // Copied into a client at the moment it is made, so it has to be set before measuring is
    // switched on.
    bool holdStarts = false;
    // Raised before use, so the first client is "Device1"; a "Device2" on show proves that the
    // gate asked for a second client.
    int made = 0;
    // The latest client only, null until the gate has asked for one.
    std::shared_ptr<FakeMeasurementClient> client;
    std::shared_ptr<DesktopAnalyticsGate> gate = std::make_shared<DesktopAnalyticsGate>(
        [this]() -> QCoro::Task<std::shared_ptr<MeasurementClient>> {
            client = std::make_shared<FakeMeasurementClient>(u"Device"_s + QString::number(++made));
            client->holdStart = holdStarts;
            // A copy: g++ 12 moves from a member named in `co_return`.
            co_return std::shared_ptr<MeasurementClient>(client);
        },
        nullptr, measurement);
    // Both callbacks below work directly on this field. Empty means that no answer was ever given,
    // which is not the same as a stored false.
    std::optional<bool> storedCrashAnswer;
    std::shared_ptr<DesktopCrashConsent> crash = std::make_shared<DesktopCrashConsent>(
        CrashAnswerStore{.read = [this] { return storedCrashAnswer; },
                         .write = [this](std::optional<bool> answer) { storedCrashAnswer = answer; }});
    QList<QUrl> opened;
    MeasurementSettingsPanel *panel = nullptr;
};

TEST_F(MeasurementPanelTest, TheCountingRowFollowsMeasuringAndTheChoiceMade)
{
    const l10n::AppLocalizations &texts = l10n::l10n(&root);
    struct Case {
        const char *name;
        std::optional<bool> measuring; ///< none: never answered
        DesktopFleetCounting counting; ///< chosen while measuring
        QString subtitle;
        bool shownOn;
        bool changeable;
    };
    const Case cases[] = {
        {"never answered", std::nullopt, DesktopFleetCounting::neverAsked,
         texts.measurementFleetUnavailable(), false, false},
        {"off with counting granted before", false, DesktopFleetCounting::granted,
         texts.measurementFleetUnavailable(), false, false},
        {"on, never asked", true, DesktopFleetCounting::neverAsked, texts.measurementFleetOff(), false, true},
        {"on, refused", true, DesktopFleetCounting::refused, texts.measurementFleetOff(), false, true},
        {"on, granted", true, DesktopFleetCounting::granted, texts.measurementFleetOn(), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The gate was given the fixture's first measurement, not this one, so the panel is shown
        // without the gate below and has no identifier row.
        measurement = std::make_shared<DesktopMeasurement>();
        // Counting is chosen while measuring is on and the wanted state is set last. The second
        // case therefore runs on, granted, off: an earlier grant must not make the row look
        // switched on or changeable.
        if (c.measuring) {
            measurement->setMeasuring(true);
            measurement->setCounting(c.counting);
            measurement->setMeasuring(*c.measuring);
        }
        show({.gate = false});
        ASSERT_TRUE(row(u"measurement.tier1"_s));
        EXPECT_EQ(row(u"measurement.tier1"_s)->value(), c.measuring.value_or(false));
        MeasurementSwitchRow *counting = row(u"measurement.tier2"_s);
        ASSERT_TRUE(counting);
        EXPECT_EQ(counting->subtitle(), c.subtitle);
        EXPECT_EQ(counting->value(), c.shownOn);
        EXPECT_EQ(counting->changeable(), c.changeable);
        // The toggle carries a graphics effect exactly when the row is locked, which sets a locked
        // row apart from one that is merely off.
        EXPECT_EQ(counting->toggle()->graphicsEffect() != nullptr, !c.changeable);
        // The note on counting only while there is something to count.
        EXPECT_EQ(panel->part(u"measurement.fleetDetail"_s) != nullptr, c.measuring.value_or(false));
        EXPECT_FALSE(idRow());

        // A tap on a row that cannot be changed changes nothing.
        const DesktopFleetCounting before = measurement->counting();
        tap(counting->toggle());
        // The granted case goes from on to off, the two others from off to on, so comparing with
        // the opposite of shownOn covers both directions.
        if (c.changeable) {
            EXPECT_NE(measurement->counting(), before);
            EXPECT_EQ(row(u"measurement.tier2"_s)->value(), !c.shownOn);
        } else {
            EXPECT_EQ(measurement->counting(), before);
        }
        // Clearing the field as well keeps the fixture's destructor from deleting the same panel
        // twice.
        delete panel;
        panel = nullptr;
    }
}

TEST_F(MeasurementPanelTest, TheIdentifierShowsOnceTheClientHasStartedNotAtTheTap)
{
    holdStarts = true;
    show();
    EXPECT_FALSE(idRow());
    tapSwitch(u"measurement.tier1"_s);
    EXPECT_TRUE(measurement->measuring());
    EXPECT_TRUE(row(u"measurement.tier1"_s)->value());
    EXPECT_TRUE(row(u"measurement.tier2"_s)->changeable());
    ASSERT_TRUE(client);
    // The start was called but has not finished: both switches already follow the tap, while the
    // identifier still waits.
    EXPECT_EQ(client->calls, QStringList{u"start"_s});
    EXPECT_FALSE(idRow());

    client->releaseStart();
    settle();
    EXPECT_EQ(shownId(), u"Device1"_s);
}

TEST_F(MeasurementPanelTest, SwitchingOffKeepsTheCountingChoiceForTheNextIdentifier)
{
    show();
    tapSwitch(u"measurement.tier1"_s);
    // No settle() is needed between the two taps, as the counting row can be changed as soon as
    // measuring is on.
    tapSwitch(u"measurement.tier2"_s);
    settle();
    ASSERT_EQ(measurement->counting(), DesktopFleetCounting::granted);
    EXPECT_EQ(shownId(), u"Device1"_s);

    tapSwitch(u"measurement.tier1"_s);
    // Gone at once: nothing is measured from the tap on.
    EXPECT_FALSE(idRow());
    // Checked again once the gate is done, so that its late work cannot bring the row back.
    settle();
    EXPECT_FALSE(idRow());
    EXPECT_FALSE(row(u"measurement.tier2"_s)->value());
    EXPECT_FALSE(row(u"measurement.tier2"_s)->changeable());
    EXPECT_EQ(row(u"measurement.tier2"_s)->subtitle(), l10n::l10n(&root).measurementFleetUnavailable());

    // Switching on again makes a second client, hence "Device2", while the counting choice returns
    // without another tap because the measurement kept it.
    tapSwitch(u"measurement.tier1"_s);
    settle();
    EXPECT_TRUE(row(u"measurement.tier2"_s)->value());
    EXPECT_EQ(row(u"measurement.tier2"_s)->subtitle(), l10n::l10n(&root).measurementFleetOn());
    EXPECT_EQ(shownId(), u"Device2"_s);
}

TEST_F(MeasurementPanelTest, CopyingPutsTheIdentifierOnTheClipboardAndSaysSoWhileItStays)
{
    measurement->setMeasuring(true);
    show();
    ASSERT_TRUE(idRow());
    // A known text goes in first, so the check after the tap cannot pass on something already on
    // the clipboard.
    QGuiApplication::clipboard()->setText(u"before"_s);
    EXPECT_TRUE(idRow()->copiedLabel()->isHidden());
    tap(idRow()->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"Device1"_s);
    EXPECT_TRUE(idRow()->copied());
    // isVisible() also needs every parent to be shown, so this proves more than the label's own
    // flag, which isHidden() reads.
    EXPECT_TRUE(idRow()->copiedLabel()->isVisible());

    // A rebuild for another change keeps the row of the same identifier.
    tapSwitch(u"measurement.tier2"_s);
    settle();
    ASSERT_TRUE(idRow());
    EXPECT_TRUE(idRow()->copied());
    EXPECT_TRUE(idRow()->isVisible());
    EXPECT_TRUE(idRow()->copiedLabel()->isVisible());

    // A new identifier is a new row, not yet copied.
    measurement->setMeasuring(false);
    measurement->setMeasuring(true);
    settle();
    EXPECT_EQ(shownId(), u"Device2"_s);
    EXPECT_FALSE(idRow()->copied());
}

TEST_F(MeasurementPanelTest, PartsShowOnlyWithWhatTheyNeed)
{
    struct Case {
        const char *name;
        Parts parts;
        bool crashRow;
        bool links;
    };
    // Each case after the first withholds one part. A link needs both its page and an opener, so
    // lacking either one gives the same result.
    const Case cases[] = {
        {"everything", {}, true, true},
        {"no crash consent", {.crash = false}, false, true},
        {"no pages", {.pages = false}, true, false},
        {"no opener", {.opener = false}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(c.parts);
        EXPECT_EQ(row(u"crash.reports"_s) != nullptr, c.crashRow);
        EXPECT_EQ(panel->part(u"measurement.what"_s) != nullptr, c.links);
        // This link belongs to the crash row: without the consent it is missing even though its
        // page and the opener are there.
        EXPECT_EQ(panel->part(u"crash.more"_s) != nullptr, c.links && c.crashRow);
        EXPECT_TRUE(panel->part(u"measurement.footer"_s));
        delete panel;
        panel = nullptr;
    }
}

TEST_F(MeasurementPanelTest, TheLinksOpenTheirPages)
{
    show();
    tap(panel->part(u"measurement.what"_s));
    tap(panel->part(u"crash.more"_s));
    // Comparing whole lists also fails on a page opened twice or in the wrong order.
    EXPECT_EQ(opened, (QList<QUrl>{measurementPage, crashPage}));
}

TEST_F(MeasurementPanelTest, TheCrashSwitchSetsReportingAndFollowsTheStoredAnswer)
{
    show();
    ASSERT_TRUE(row(u"crash.reports"_s));
    EXPECT_FALSE(row(u"crash.reports"_s)->value());
    tapSwitch(u"crash.reports"_s);
    EXPECT_EQ(storedCrashAnswer, std::optional(true));
    EXPECT_TRUE(row(u"crash.reports"_s)->value());
    tapSwitch(u"crash.reports"_s);
    // Switching off stores an explicit false and does not go back to the empty answer.
    EXPECT_EQ(storedCrashAnswer, std::optional(false));
    // An answer given elsewhere (the question after a read) shows here.
    crash->setReporting(true);
    EXPECT_TRUE(row(u"crash.reports"_s)->value());
}

// Accepts every address and reports success, but only writes it down, so a tapped link opens
// nothing.
class RecordingLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &) const override { return true; }
    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return true;
    }
    QList<QUrl> launched;
};

/// The section in the settings window, over the services of an engine.
class UsageDataSectionTest : public SettingsWindowFixture
{
protected:
    // The window's widgets are deleted while the presenter, engine and launcher still exist, since
    // members are destroyed only after this body. findChildren() returns a list of its own, so
    // deleting the children does not disturb the loop.
    ~UsageDataSectionTest() override
    {
        qDeleteAll(root.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        drainEvents();
    }

    // Gives null when no window came up. Tests register their services on the engine before
    // calling this.
    QWidget *openPanel()
    {
        presenter.open(&root, SettingsSection::usageData);
        return presenter.window() ? presenter.window()->panel() : nullptr;
    }

    FakeHost host;
    RecordingLauncher launcher;
    // Declared after the host and the launcher because it is given a pointer to the launcher;
    // being destroyed in reverse order, it goes before them.
    AppEngine engine{
        EngineInit{.endpoint = host.engineEnd(), .plugins = {.urlLauncher = &launcher}, .window = &root},
        std::make_shared<EngineScope>(),
        std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"engine.json"_s)})};
    SettingsWindowPresenter presenter{state, SettingsWindowInputs{}};
};

TEST_F(UsageDataSectionTest, ShowsThePanelOverTheRegisteredMeasurement)
{
    engine.services().add(std::make_shared<DesktopMeasurement>());
    auto *panel = dynamic_cast<MeasurementSettingsPanel *>(openPanel());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->objectName(), u"settings-usageData"_s);
    EXPECT_TRUE(panel->part(u"measurement.tier1"_s));
    // Neither a gate nor a crash consent registered.
    EXPECT_FALSE(panel->part(u"crash.reports"_s));
    // The test does not decide whether there is a policy page, so it accepts both: a link that
    // opens exactly that page, or no link.
    if (const std::optional<QUrl> page = measurementPolicyUri()) {
        tap(panel->part(u"measurement.what"_s));
        EXPECT_EQ(launcher.launched, QList<QUrl>{*page});
    } else {
        EXPECT_FALSE(panel->part(u"measurement.what"_s));
    }
}

TEST_F(UsageDataSectionTest, WithoutAMeasurementTheHeadingStandsAlone)
{
    QWidget *panel = openPanel();
    ASSERT_TRUE(panel);
    // The section still opens under the same object name, but with a widget of another type.
    EXPECT_FALSE(dynamic_cast<MeasurementSettingsPanel *>(panel));
    EXPECT_EQ(panel->objectName(), u"settings-usageData"_s);
}

} // namespace
