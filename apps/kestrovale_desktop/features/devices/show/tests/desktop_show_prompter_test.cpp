/*
 * Checks that a DesktopShowPrompter hands out a handle for the prompter session current on its
 * engine, passes on that session's changes, and takes it off the main window again. The tests
 * start real PrompterSession objects on a TestEngine, with fake windows, connectivity and follow,
 * and compare the prompter's answers with the session itself. Starting another read displaces the
 * one before it, and several tests rely on that. Sessions the fixture keeps are ended at teardown,
 * after the main window has let go of its read.
 */
#include "kestrovale/show/desktop_show_prompter.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop/testing/session_fakes.h"
#include "kestrovale/desktop/testing/test_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/show/prompter_show_read.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

Script scriptOf(const QString &id)
{
    return Script(ScriptFields{.id = id,
                               .title = u"Talk"_s,
                               .languageCode = u"en"_s,
                               .text = u"one two three\n\nfour five six"_s});
}

class DesktopShowPrompterTest : public TestFixture
{
protected:
    // This body runs while the engine, the fakes and the prompter still exist, so work posted by
    // the closing and ending can finish in the drain. A test may have ended a kept read already,
    // so end() has to bear a second call.
    ~DesktopShowPrompterTest() override
    {
        MainWindowRead::of(test.engine).close();
        for (const auto &read : reads)
            resultOf(read->end());
        drainEvents();
    }

    // Reads start paused, so the position moves only when a test seeks. With keep false the
    // fixture holds no reference of its own, and the read's lifetime can then be tested.
    std::shared_ptr<PrompterSession> startRead(const QString &id, bool keep = true)
    {
        PrompterReadServices services{.connectivity = &hub,
                                      .windows = &windows,
                                      .follow = [](PrompterFollowSetup setup) {
                                          return std::make_unique<FakeFollow>(std::move(setup));
                                      }};
        auto read = resultOf(PrompterSession::start(test.engine, scriptOf(id), services,
                                                    {.startPaused = true}));
        if (keep)
            reads.append(read);
        return read;
    }

    TestEngine test;
    FakeConnectivity hub;
    FakeWindows windows;
    std::unique_ptr<QWidget> page = std::make_unique<QWidget>();
    // Declared after the engine, the page and the hub because it is built from them and has to be
    // destroyed before them.
    DesktopShowPrompter prompter{test.engine, page.get(), &hub};
    QList<std::shared_ptr<PrompterSession>> reads;
};

TEST_F(DesktopShowPrompterTest, OneReadHasOneHandleWhileItIsCurrentAndNoneOnceItEnded)
{
    EXPECT_FALSE(prompter.current());

    const auto first = startRead(u"a"_s);
    const std::shared_ptr<ShowRead> handle = prompter.current();
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->readId(), first->id());
    EXPECT_EQ(prompter.current(), handle) << "the model tells reads apart by their handles";
    EXPECT_EQ(PrompterShowRead::sessionOf(handle.get()), first);

    const auto second = startRead(u"b"_s);
    const std::shared_ptr<ShowRead> next = prompter.current();
    ASSERT_TRUE(next);
    // The old handle is still held here, so the new one cannot pass this by chance through a
    // reused address.
    EXPECT_NE(next, handle);
    EXPECT_EQ(next->readId(), second->id());

    resultOf(second->end());
    EXPECT_FALSE(prompter.current());
}

TEST_F(DesktopShowPrompterTest, TheHandleOfAReadNoLongerCurrentDoesNotKeepItAlive)
{
    // The returned pointer is a temporary, so only a weak reference is left after this statement.
    // Asking for current() next brings the handle into play; without it the test would say nothing
    // about handles.
    std::weak_ptr<PrompterSession> first = startRead(u"a"_s, false);
    ASSERT_TRUE(prompter.current());

    startRead(u"b"_s); // ends the first
    drainEvents();

    EXPECT_TRUE(first.expired());
}

TEST_F(DesktopShowPrompterTest, ItChangesWithAnotherReadAndWithTheCurrentReadsOwnChanges)
{
    int changes = 0;
    const ScopedConnection counting = prompter.observe([&] { ++changes; });

    const auto first = startRead(u"a"_s);
    // The notice of a new current read may come late, hence the wait. A seek gets no wait below,
    // so its notice has to arrive before seekTo() returns.
    ASSERT_TRUE(waitUntil([&] { return changes > 0; })) << "a read became current";

    changes = 0;
    first->seekTo(4);
    EXPECT_GT(changes, 0) << "the current read moved";

    const auto second = startRead(u"b"_s);
    // The count restarts after the second read has begun, so only the seeks are measured. The
    // later seek on the second read shows that the observer still listens and that the zero means
    // something.
    changes = 0;
    first->seekTo(1);
    EXPECT_EQ(changes, 0) << "a read that is no longer current is not heard";
    second->seekTo(2);
    EXPECT_GT(changes, 0);
}

TEST_F(DesktopShowPrompterTest, ReadingHereIsTheCurrentReadOverTheMainWindowAndOffTakesItOff)
{
    const auto read = startRead(u"a"_s);
    EXPECT_FALSE(prompter.readingHere());

    MainWindowRead &here = MainWindowRead::of(test.engine);
    detach(here.show(read, nullptr));
    EXPECT_TRUE(prompter.readingHere());

    prompter.readHere(true); // shown already: nothing to do
    EXPECT_EQ(here.session(), read.get());

    prompter.readHere(false);
    EXPECT_EQ(here.session(), nullptr);
    EXPECT_FALSE(prompter.readingHere());
}

TEST_F(DesktopShowPrompterTest, TheHandleSteersItsRead)
{
    const auto read = startRead(u"a"_s);
    const std::shared_ptr<ShowRead> handle = prompter.current();
    ASSERT_TRUE(handle);

    // What is set through the handle is read back from the session, which shows that the handle
    // forwards to it instead of keeping a state of its own.
    handle->setPresentTargets({u"tab"_s});
    EXPECT_EQ(read->windows().presentTargets(), QStringList{u"tab"_s});
    EXPECT_FALSE(handle->withdrawn());
    handle->withdraw();
    EXPECT_TRUE(read->withdrawn());
    EXPECT_TRUE(handle->withdrawn());
    EXPECT_FALSE(handle->ledFromEditor());
    handle->setLedFromEditor();
    EXPECT_TRUE(read->ledFromEditor());
    EXPECT_FALSE(handle->hasOverlayWindow());
}

} // namespace
