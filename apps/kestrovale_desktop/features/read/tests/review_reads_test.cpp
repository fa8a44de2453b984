/*
 * Checks which finished reads the review prompt counts as clean, using a real prompter session on
 * a virtual clock. A fake follow controller reports the word reached, the clock supplies the
 * duration, and ending the session sends its report on to the prompt. For each read the order is
 * therefore start, reach, advance, end.
 */
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/review/desktop_review_prompt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Reads of a real prompter session reach the review prompt as start-up
/// wires them: the session's end report becomes `noteReadEnded`.
class ReviewReadsTest : public ::testing::Test
{
protected:
    std::shared_ptr<PrompterSession> startRead()
    {
        PrompterReadServices services{.follow =
                                          [this](PrompterFollowSetup setup) {
                                              auto made = std::make_unique<FakeFollow>(std::move(setup));
                                              // Ownership goes to the session, and this plain
                                              // pointer only lets reach drive it. It is valid
                                              // after startRead, refers to the newest read, and
                                              // must not outlive that read's controller.
                                              follow = made.get();
                                              return made;
                                          },
                                      .onReadReport =
                                          [this](const ReadEndReport &report) {
                                              prompt.noteReadEnded(report.duration, report.hadVoiceTrouble,
                                                                   report.fraction);
                                          }};
        return resultOf(PrompterSession::start(
            engine,
            Script(ScriptFields{.id = u"s1"_s,
                                .title = u"Talk"_s,
                                .languageCode = u"en"_s,
                                .text = u"one two three four\n\nfive six seven\n\neight nine ten"_s}),
            services, PrompterStartOptions{.onReadEnded = [](double) {}, .startPaused = true}));
    }

    /// The follow controller hears the reader reach a word.
    void reach(int word) { follow->setup.onWord(word); }

    FakeFollow *follow = nullptr;
    QTemporaryDir folder;
    FakeHost host;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Members are built in declaration order: the engine needs the host, folder and clock above
    // it, and the prompt below needs the preferences of the engine.
    AppEngine engine{EngineInit{.endpoint = host.engineEnd()}, std::make_shared<EngineScope>(),
                     std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
                         .file = folder.filePath(u"preferences.json"_s)}),
                     AppEngineSettings{.clock = clock, .timers = clock, .diagnostics = [](const QString &) {
                                       }}};
    DesktopReviewPrompt prompt{DesktopSalesChannel::direct, engine.preferences(), {.version = [] {
                                   return std::optional(u"1.4.0"_s);
                               }}};
};

TEST_F(ReviewReadsTest, ALongReadOverMostOfTheTextCountsAShortOneDoesNot)
{
    auto read = startRead();
    reach(8);
    clock->advance(25s);
    resultOf(read->end());
    EXPECT_EQ(prompt.cleanReads(), 1);

    // Each of these two reads fails on one measure only. The first reaches word 9 of the ten-word
    // text but lasts 19 seconds; the second lasts 60 seconds but stops at word 2. The count stays
    // at 1.
    auto quick = startRead();
    reach(9);
    clock->advance(19s);
    resultOf(quick->end());
    auto half = startRead();
    reach(2);
    clock->advance(60s);
    resultOf(half->end());
    EXPECT_EQ(prompt.cleanReads(), 1);
    drainEvents();
}

} // namespace
