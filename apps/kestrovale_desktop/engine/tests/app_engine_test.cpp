#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class AppEngineTest : public TestFixture
{
protected:
    std::shared_ptr<PreferenceBackend> preferences()
    {
        return std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = folder.filePath(u"preferences.json"_s)});
    }

    QTemporaryDir folder;
    FakeHost host;
};

TEST_F(AppEngineTest, WidgetsFindTheEngineOfTheirWindow)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *button = new QWidget(panel);
    QWidget stray;
    {
        AppEngine engine(
            EngineInit{.arguments = {u"w1"_s, u"overlay"_s}, .endpoint = host.engineEnd(), .window = &window},
            std::make_shared<EngineScope>(), preferences());
        EXPECT_EQ(AppEngine::of(button), &engine);
        EXPECT_EQ(AppEngine::of(&window), &engine);
        EXPECT_EQ(AppEngine::of(&engine), &engine);
        EXPECT_EQ(AppEngine::of(&stray), nullptr);
        EXPECT_EQ(engine.arguments(), (QStringList{u"w1"_s, u"overlay"_s}));
    }
    // An engine that ended is found no more.
    EXPECT_EQ(AppEngine::of(button), nullptr);
}

TEST_F(AppEngineTest, RegistersItsPreferencesAndNavigatorFirst)
{
    AppEngine engine(EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(),
                     preferences());
    EXPECT_EQ(engine.services().order(), (QStringList{u"PreferenceStore"_s, u"Navigator"_s}));
    EXPECT_EQ(&engine.services().get<PreferenceStore>(), &engine.preferences());
}

TEST_F(AppEngineTest, EnginesOfOneProcessShareOnePreferenceBackend)
{
    const auto backend = preferences();
    AppEngine main(EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(), backend);
    FakeHost other;
    AppEngine strip(EngineInit{.endpoint = other.engineEnd()}, std::make_shared<EngineScope>(), backend);
    ASSERT_TRUE(resultOf(main.preferences().setText(u"strip.look.v1"_s, u"{}"_s)).ok());
    EXPECT_EQ(strip.preferences().getText(u"strip.look.v1"_s), u"{}"_s);
}

TEST_F(AppEngineTest, AnEngineWithoutAHostAnswersEveryCallMissing)
{
    AppEngine engine(EngineInit{}, std::make_shared<EngineScope>(), preferences());
    EXPECT_EQ(resultOf(engine.channel(u"kestrovale/device"_s).invoke(u"isPackaged"_s)).kind(),
              MethodResult::Kind::missing);
}

TEST_F(AppEngineTest, TheScopeTellsWhenTheCurrentReadChanges)
{
    EngineScope scope;
    int changes = 0;
    QObject::connect(&scope, &EngineScope::readsChanged, [&] { ++changes; });
    {
        QObject read;
        scope.setCurrentRead(&read);
        scope.setCurrentRead(&read);
        EXPECT_EQ(scope.currentRead(), &read);
    }
    EXPECT_EQ(scope.currentRead(), nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(scope.nextReadSequence(), 1);
    EXPECT_EQ(scope.nextReadSequence(), 2);
}

} // namespace
