/*
 * Exercises `showSettingsModal` without a real window: a test registers a `SettingsWindowOpener`
 * in the engine's services, and its callback records the widget and section it was called with.
 * The opener has to be registered before the call, as the call finds it through the engine.
 * Without one the call returns false and a line reaches the engine's diagnostics, which the
 * fixture collects. A further test pins the section enum's order and names.
 */
#include "kestrovale/settings/settings_modal.h"

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Member order matters: `engine` is built from `folder` and `host` and its diagnostics write to
// `lines`, so it is declared last, to be constructed after them and destroyed before them. The
// callback holds `this`, so the object must stay where it was made.
struct Engine {
    QTemporaryDir folder;
    testing::FakeHost host;
    QStringList lines;
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}),
                     AppEngineSettings{.diagnostics = [this](const QString &line) { lines.append(line); }}};
};

TEST(SettingsModal, OpensTheRegisteredWindowAtTheSection)
{
    Engine made;
    QList<SettingsSection> opened;
    QWidget context;
    QWidget *seenContext = nullptr;
    // The callback refers to this test's locals, so it may run only while they are in scope.
    made.engine.services().add(std::make_shared<SettingsWindowOpener>(SettingsWindowOpener{
        .open = [&](QWidget *at, SettingsSection section) {
            seenContext = at;
            opened.append(section);
        }}));
    EXPECT_TRUE(showSettingsModal(&made.engine, &context, SettingsSection::voice));
    EXPECT_EQ(opened, QList{SettingsSection::voice});
    EXPECT_EQ(seenContext, &context);
}

TEST(SettingsModal, SectionsKeepTheirOrderAndTextForm)
{
    // Stored and logged by name: the order is the list's, the text form the type's.
    const QStringList names{u"general"_s, u"aiKeys"_s,    u"voice"_s, u"devices"_s, u"shortcuts"_s,
                            u"sharing"_s, u"usageData"_s, u"labs"_s,  u"about"_s};
    // Fatal on purpose: the loop indexes `names` up to the section count, so a shorter list would
    // be read past its end.
    ASSERT_EQ(names.size(), settingsSectionCount);
    // Index 2, for example, must give "voice", print as "SettingsSection.voice" and be found again
    // from "voice".
    for (int index = 0; index < settingsSectionCount; ++index) {
        const auto section = SettingsSection(index);
        EXPECT_EQ(enumName(section), names[index]);
        EXPECT_EQ(toString(section), u"SettingsSection."_s + names[index]);
        EXPECT_EQ(enumFromName<SettingsSection>(names[index]), section);
    }
}

TEST(SettingsModal, OpensAtGeneralWhenNoSectionIsAskedFor)
{
    Engine made;
    QList<SettingsSection> opened;
    QWidget context;
    made.engine.services().add(std::make_shared<SettingsWindowOpener>(SettingsWindowOpener{
        .open = [&](QWidget *, SettingsSection section) { opened.append(section); }}));
    EXPECT_TRUE(showSettingsModal(&made.engine, &context));
    EXPECT_EQ(opened, QList{SettingsSection::general});
}

TEST(SettingsModal, WithoutASettingsWindowItSaysSoAndOpensNothing)
{
    Engine made;
    QWidget context;
    EXPECT_FALSE(showSettingsModal(&made.engine, &context, SettingsSection::voice));
    // Comparing the whole list also proves that nothing else was logged up to this point.
    EXPECT_EQ(made.lines, QStringList{u"[settings] no settings window for the section voice"_s});
    // A widget of no engine has nowhere to go.
    EXPECT_FALSE(showSettingsModal(&context, SettingsSection::voice));
}

} // namespace
} // namespace kestrovale
