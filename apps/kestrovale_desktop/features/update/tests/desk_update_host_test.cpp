#include "update_test_window.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/update/desk_update_host.h"
#include "kestrovale/update/desk_update_icon.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using testing::drainEvents;
using testing::requiredPolicy;

class DeskUpdateHostTest : public ::testing::Test
{
protected:
    DeskUpdateHost &makeHost(DeskUpdateGate &gate, DeskUpdateBusy busy = {})
    {
        auto *page = new QWidget;
        page->setObjectName(u"home"_s);
        host = new DeskUpdateHost(window.engine, gate, page, std::move(busy),
                                  DeskUpdateHostSettings{.launch =
                                                             [this](const QUrl &url) {
                                                                 launched.append(url);
                                                                 return launchWorks;
                                                             }},
                                  window.root.get());
        host->resize(window.root->size());
        drainEvents();
        return *host;
    }

    QString installedLine() const
    {
        const auto *line = host->wall() ? host->wall()->findChild<QLabel *>(u"desk-update-installed"_s)
                                        : nullptr;
        return line ? line->text() : QString();
    }

    testing::UpdateTestWindow window;
    DeskUpdateHost *host = nullptr;
    QList<QUrl> launched;
    bool launchWorks = true;
};

TEST_F(DeskUpdateHostTest, ARequiredUpdateCoversACalmWindow)
{
    auto gate = window.restoreGate(requiredPolicy());
    makeHost(*gate);
    ASSERT_TRUE(host->showing());
    ASSERT_TRUE(host->wall());
    EXPECT_EQ(host->wall()->objectName(), u"desk-update-window"_s);
    EXPECT_EQ(host->wall()->geometry(), host->rect());
    EXPECT_TRUE(DeskUpdateWindowShowing::of(window.engine).value());
    EXPECT_EQ(installedLine(), u"Installed: 1.4.0 (812)"_s);
    const QStringList texts = [&] {
        QStringList all;
        for (const QLabel *label : host->wall()->findChildren<QLabel *>())
            all.append(label->text());
        return all;
    }();
    EXPECT_TRUE(texts.contains(u"This version is out of date and no longer supported. Please update."_s));
    EXPECT_TRUE(texts.contains(u"Update Kestrovale"_s));
}

TEST_F(DeskUpdateHostTest, NoWallWithoutARequiredPolicy)
{
    for (const std::optional<DeskUpdatePolicy> &policy :
         {std::optional<DeskUpdatePolicy>(),
          std::optional(
              DeskUpdatePolicy{.state = DeskUpdateState::optional, .forBuild = 812, .latest = 900})}) {
        QCoro::waitFor(window.engine.preferences().remove(u"update.policy.v1"_s));
        auto gate = window.restoreGate(policy);
        makeHost(*gate);
        EXPECT_FALSE(host->showing());
        delete host;
    }
}

TEST_F(DeskUpdateHostTest, AMessageReplacesTheBodyAndAnUnknownVersionShowsTheBuildAlone)
{
    auto gate = window.restoreGate(requiredPolicy(u"Version 1.4 stops working on 1 March."_s), 812, false);
    makeHost(*gate);
    ASSERT_TRUE(host->wall());
    bool found = false;
    for (const QLabel *label : host->wall()->findChildren<QLabel *>()) {
        EXPECT_NE(label->text(), u"This version is out of date and no longer supported. Please update."_s);
        found = found || label->text() == u"Version 1.4 stops working on 1 March."_s;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(installedLine(), u"Installed: 812"_s);
}

TEST_F(DeskUpdateHostTest, TheWallWaitsForAReadToEnd)
{
    auto gate = window.restoreGate(requiredPolicy());
    QObject read;
    window.engine.scope().setCurrentRead(&read);
    makeHost(*gate);
    EXPECT_FALSE(host->showing());
    window.engine.scope().setCurrentRead(nullptr);
    drainEvents();
    EXPECT_TRUE(host->showing());
}

TEST_F(DeskUpdateHostTest, ADialogAnOpenStripOrBusyWorkKeepTheWallAway)
{
    auto gate = window.restoreGate(requiredPolicy());
    Observable busyChanges;
    bool stripOpen = false;
    makeHost(*gate, DeskUpdateBusy{.isBusy = [&] { return stripOpen; }, .changes = &busyChanges});
    ASSERT_TRUE(host->showing());

    // A settings dialog over the home screen: hidden until a turn after it closes.
    auto *dialog = new QWidget(window.root.get());
    window.engine.navigator().showOverlay(dialog);
    drainEvents();
    EXPECT_FALSE(host->showing());
    EXPECT_FALSE(DeskUpdateWindowShowing::of(window.engine).value());
    window.engine.navigator().dismissOverlay(dialog);
    EXPECT_FALSE(host->showing());
    drainEvents();
    EXPECT_TRUE(host->showing());

    stripOpen = true;
    Q_EMIT busyChanges.changed();
    EXPECT_FALSE(host->showing());
    stripOpen = false;
    Q_EMIT busyChanges.changed();
    EXPECT_TRUE(host->showing());

    DesktopActivity::of(window.engine).begin(DesktopActivity::exporting.toString());
    EXPECT_FALSE(host->showing());
    DesktopActivity::of(window.engine).end(DesktopActivity::exporting.toString());
    EXPECT_TRUE(host->showing());
}

TEST_F(DeskUpdateHostTest, LaterPostponesForTenMinutesAndTheWallComesBackByItself)
{
    auto gate = window.restoreGate(requiredPolicy());
    window.root->show();
    makeHost(*gate);
    ASSERT_TRUE(host->wall());
    QTest::keyClick(host->wall(), Qt::Key_Escape);
    EXPECT_FALSE(host->showing());
    EXPECT_TRUE(gate->postponed());
    window.clock->advance(599s);
    EXPECT_FALSE(host->showing());
    window.clock->advance(1s);
    EXPECT_TRUE(host->showing());

    // "Later" by its button; hiding and showing the window ends the postponement.
    auto *later = host->wall()->findChild<DeskButton *>(u"desk-update-later"_s);
    ASSERT_TRUE(later);
    QTest::mouseClick(later, Qt::LeftButton, {}, later->rect().center());
    EXPECT_FALSE(host->showing());
    window.root->hide();
    drainEvents();
    EXPECT_FALSE(EngineLifecycle::of(window.engine).foreground());
    EXPECT_TRUE(gate->postponed());
    window.root->show();
    drainEvents();
    EXPECT_FALSE(gate->postponed());
    EXPECT_TRUE(host->showing());
}

TEST_F(DeskUpdateHostTest, EnterOpensTheUpdatePageAndFallsBackToTheWebPage)
{
    auto gate = window.restoreGate(requiredPolicy(), 812, true, DeskInstallChannel::msStore);
    makeHost(*gate);
    ASSERT_TRUE(host->wall());
    QTest::keyClick(host->wall(), Qt::Key_Return);
    EXPECT_EQ(launched, QList<QUrl>{QUrl(u"ms-windows-store://pdp/?productid=9NKESTROVALE"_s)});
    EXPECT_TRUE(host->showing());

    launched.clear();
    launchWorks = false;
    auto *update = host->wall()->findChild<DeskButton *>(u"desk-update-action"_s);
    ASSERT_TRUE(update);
    QTest::mouseClick(update, Qt::LeftButton, {}, update->rect().center());
    EXPECT_EQ(launched,
              (QList<QUrl>{QUrl(u"ms-windows-store://pdp/?productid=9NKESTROVALE"_s),
                           QUrl(u"https://apps.microsoft.com/detail/9NKESTROVALE"_s)}));
    EXPECT_TRUE(host->showing()) << "the wall stays until postponed";

    // A direct install's page is its own web page: it is not tried twice.
    launched.clear();
    auto direct = window.restoreGate(requiredPolicy(), 812, true, DeskInstallChannel::linuxDirect);
    openDeskUpdatePage(*direct, [this](const QUrl &url) {
        launched.append(url);
        return false;
    });
    EXPECT_EQ(launched, QList<QUrl>{QUrl(u"https://kestrovale.app/download/linux"_s)});
}

TEST(DeskUpdateIconTest, IconStates)
{
    struct Case {
        const char *name;
        std::optional<DeskUpdateState> state; ///< none: no policy
        qint64 latest;
        std::optional<qint64> build;
        bool wallShowing;
        DeskUpdateIconState icon;
    };
    // clang-format off
    const Case cases[] = {
        {"no policy",                     std::nullopt,              0,   812,          false, DeskUpdateIconState::hidden},
        {"ok",                            DeskUpdateState::ok,       900, 812,          false, DeskUpdateIconState::hidden},
        {"required, wall down",           DeskUpdateState::required, 900, 812,          false, DeskUpdateIconState::required},
        {"required, wall up",             DeskUpdateState::required, 900, 812,          true,  DeskUpdateIconState::hidden},
        {"optional, newer build",         DeskUpdateState::optional, 813, 812,          false, DeskUpdateIconState::available},
        {"optional, this build is latest",DeskUpdateState::optional, 812, 812,          false, DeskUpdateIconState::hidden},
        {"optional, no build known",      DeskUpdateState::optional, 900, std::nullopt, false, DeskUpdateIconState::hidden},
    };
    // clang-format on
    for (const Case &row : cases) {
        std::optional<DeskUpdatePolicy> policy;
        if (row.state)
            policy = DeskUpdatePolicy{.state = *row.state, .forBuild = 812, .latest = row.latest};
        EXPECT_EQ(deskUpdateIconState(policy, row.build, row.wallShowing), row.icon) << row.name;
    }
}

TEST_F(DeskUpdateHostTest, TheIconTurnsAmberWhileTheWallIsPostponed)
{
    auto gate = window.restoreGate(requiredPolicy());
    makeHost(*gate);
    DeskUpdateIcon icon(*gate, DeskUpdateWindowShowing::of(window.engine), [this](const QUrl &url) {
        launched.append(url);
        return true;
    });
    icon.setParent(window.root.get());
    EXPECT_EQ(icon.state(), DeskUpdateIconState::hidden);
    gate->postpone();
    EXPECT_EQ(icon.state(), DeskUpdateIconState::required);
    EXPECT_EQ(icon.button()->iconColor(), DeskUpdateIcon::requiredColor);
    EXPECT_EQ(icon.button()->objectName(), u"desk-update-icon"_s);
    QTest::mouseClick(icon.button(), Qt::LeftButton, {}, icon.button()->rect().center());
    EXPECT_EQ(launched, QList<QUrl>{QUrl(u"https://kestrovale.app/download/linux"_s)});
}

} // namespace
} // namespace kestrovale
