#include "kestrovale/shell/desktop_app_state.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DesktopAppStateTest : public TestFixture
{
protected:
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
};

TEST_F(DesktopAppStateTest, DefaultsChangesAndNotifications)
{
    DesktopAppState state(preferences);
    int notified = 0;
    const ScopedConnection listening = state.observe([&] { ++notified; });
    EXPECT_TRUE(state.dark());
    EXPECT_EQ(state.accent(), 0xFFFF375Fu);
    EXPECT_EQ(state.localeOverride(), std::nullopt);
    EXPECT_FALSE(state.labsMontage());

    state.setLabsMontage(true);
    state.setLabsMontage(true); // no change: no notice
    state.setLocaleOverride(u"uk"_s);
    state.setAccent(0xFF00FF00);
    state.setDark(false);
    EXPECT_EQ(notified, 4);
    EXPECT_TRUE(state.labsMontage());
    EXPECT_EQ(state.localeOverride(), u"uk"_s);
    drainEvents();
    EXPECT_EQ(preferences.getBool(u"desk.labs.montage.v1"_s), true);
    EXPECT_EQ(preferences.getText(u"desk.locale"_s), u"uk"_s);

    state.setLocaleOverride(u"  "_s); // blank is no choice
    EXPECT_EQ(state.localeOverride(), std::nullopt);
    drainEvents();
    EXPECT_FALSE(preferences.contains(u"desk.locale"_s));
    resultOf(preferences.setInt(u"desk.theme.accent"_s, -1));
    EXPECT_EQ(state.accent(), 0xFFFF375Fu);
}

} // namespace

namespace {

TEST_F(DesktopAppStateTest, ThePlaceChangesOnlyByMovingAndIsNotStored)
{
    DesktopAppState state(preferences);
    int notified = 0;
    const ScopedConnection listening = state.observe([&] { ++notified; });
    EXPECT_EQ(state.place(), ShellPlace{});
    EXPECT_EQ(state.shellMode(), ShellMode::studio);

    state.setShellView(u"library"_s, u"p1"_s);
    state.setShellView(u"library"_s, u"p1"_s); // the same place: no notice
    state.setShellMode(ShellMode::reading);
    state.setShellMode(ShellMode::reading);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(state.place(),
              (ShellPlace{.mode = ShellMode::reading, .view = u"library"_s, .projectId = u"p1"_s}));

    // Opening a script keeps the project and the mode.
    state.openInEditor(u"s7"_s);
    EXPECT_EQ(state.place(),
              (ShellPlace{.mode = ShellMode::reading,
                          .view = DesktopAppState::editorView.toString(),
                          .projectId = u"p1"_s,
                          .scriptId = u"s7"_s}));
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(DesktopAppState(preferences).place(), ShellPlace{});
}

} // namespace
