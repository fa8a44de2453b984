/*
 * Checks the functions that start a read or open the overlay strip from an engine alone. They take
 * windows and connectivity from the service locator, so each test decides when to register the
 * fakes and then looks at the engine's current read and at the windows the fake has opened.
 */
#include "read_fixture.h"

#include "kestrovale/prompter_screen/main_window/prompt_window.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The entry points find their services in the locator.
class EntryPointsTest : public ReadFixture
{
protected:
    // Tests may leave a read running; it is ended here, while the engine and the fake services
    // still exist, and the events this queues are then handled.
    ~EntryPointsTest() override
    {
        if (PrompterSession *current = PrompterSession::current(engine))
            resultOf(current->end());
        drainEvents();
    }
    // Not done in the constructor, so that a test can first see what happens without the services.
    void registerServices()
    {
        engine.services().addAs<DesktopWindows>(registeredWindows);
        engine.services().addAs<DesktopConnectivity>(registeredHub);
    }

    // Counts the strips ever opened, not those still open, so a strip that was closed and reopened
    // would show as 2.
    int strips() const
    {
        int count = 0;
        for (const FakeWindows::Opened &opened : registeredWindows->opened)
            count += opened.kind == u"overlay" ? 1 : 0;
        return count;
    }

    std::shared_ptr<FakeWindows> registeredWindows = std::make_shared<FakeWindows>();
    std::shared_ptr<FakeConnectivity> registeredHub = std::make_shared<FakeConnectivity>();
};

TEST_F(EntryPointsTest, AReadForScreensNeedsTheWindowsService)
{
    EXPECT_EQ(resultOf(startReadForScreens(engine, nullptr, scriptOf(thirtyWords()), 0)), nullptr);
    EXPECT_EQ(PrompterSession::current(engine), nullptr);

    registerServices();
    const auto voice = resultOf(startReadForScreens(engine, nullptr, scriptOf(thirtyWords()), 1, false,
                                                    {u"this-computer:window"_s}));
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->mode(), FollowMode::rirurOzari);
    EXPECT_FALSE(voice->ledFromEditor());
    EXPECT_FALSE(voice->playing());
    EXPECT_EQ(voice->position(), 10); // the second paragraph
    EXPECT_EQ(voice->windows().presentTargets(), QStringList{u"this-computer:window"_s});
    // Ends the first read so that the next call starts a new one.
    resultOf(voice->end());

    const auto led = resultOf(startReadForScreens(engine, nullptr, scriptOf(thirtyWords()), 0, true));
    ASSERT_TRUE(led);
    EXPECT_EQ(led->mode(), FollowMode::autoScroll);
    EXPECT_TRUE(led->ledFromEditor());
}

TEST_F(EntryPointsTest, TheOverlayStripOpensForTheRunningReadOrAGivenScript)
{
    registerServices();
    resultOf(showOverlayWindow(engine, std::nullopt));
    EXPECT_EQ(PrompterSession::current(engine), nullptr); // no read and no script: nothing
    EXPECT_EQ(strips(), 0);

    resultOf(showOverlayWindow(engine, scriptOf(thirtyWords())));
    PrompterSession *read = PrompterSession::current(engine);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->playing());
    EXPECT_TRUE(read->windows().openStripId());
    EXPECT_EQ(strips(), 1);

    // The second script is ignored while a read runs: same session, and no second strip.
    resultOf(showOverlayWindow(engine, scriptOf(u"another text"_s, u"s2"_s)));
    EXPECT_EQ(PrompterSession::current(engine), read); // the running read's strip, reused
    EXPECT_EQ(strips(), 1);
}

} // namespace
