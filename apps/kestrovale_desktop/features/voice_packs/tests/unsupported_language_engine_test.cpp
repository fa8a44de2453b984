/*
 * Checks the engine used for a language without a speech model: its stream delivers one error
 * naming the language and then closes, both from the event loop. The tests connect after `start`
 * and wait for the closing, which comes last, before they look at what arrived.
 */
#include "kestrovale/speech/testing/speech_test_support.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/voice_packs/unsupported_language_engine.h"

#include <gtest/gtest.h>

namespace kestrovale::testing {
namespace {

TEST(UnsupportedLanguageEngine, TheStreamCarriesTheErrorAndNothingElse)
{
    UnsupportedLanguageEngine engine;
    const std::unique_ptr<RecognitionStream> stream = engine.start(u"ja"_qs);
    QList<RecognitionEvent> events;
    QList<ListeningError> errors;
    bool closed = false;
    QObject::connect(stream.get(), &RecognitionStream::eventArrived,
                     [&](const RecognitionEvent &event) { events.append(event); });
    QObject::connect(stream.get(), &RecognitionStream::errorArrived,
                     [&](const ListeningError &error) { errors.append(error); });
    QObject::connect(stream.get(), &RecognitionStream::closed, [&] { closed = true; });
    // An error emitted inside `start` would be lost, since no one can connect to the stream before
    // it is returned.
    EXPECT_TRUE(errors.isEmpty()); // nothing before the listener is connected
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_TRUE(events.isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], ListeningError(OtherListeningError{u"No desktop speech model covers \"ja\""_qs}));

    std::optional<bool> stopped;
    auto stopping = engine.stop();
    const auto collecting = collectInto(stopping, stopped);
    // Stopping has nothing to wait for and ends within the call.
    EXPECT_TRUE(stopped);
}

TEST(UnsupportedLanguageEngine, AStreamDroppedAtOnceIsNeverTouched)
{
    UnsupportedLanguageEngine engine;
    engine.start(u"ja"_qs).reset();
    // The next stream's error is queued after the dropped one's would be:
    // once it has come, that one had its turn, and reached no one.
    const std::unique_ptr<RecognitionStream> kept = engine.start(u"ko"_qs);
    QList<ListeningError> errors;
    bool closed = false;
    QObject::connect(kept.get(), &RecognitionStream::errorArrived,
                     [&](const ListeningError &error) { errors.append(error); });
    QObject::connect(kept.get(), &RecognitionStream::closed, [&] { closed = true; });
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    // Exactly one error, for "ko": the dropped stream's "ja" error must not turn up on the stream
    // that was kept.
    EXPECT_EQ(errors,
              QList<ListeningError>{OtherListeningError{u"No desktop speech model covers \"ko\""_qs}});
}

} // namespace
} // namespace kestrovale::testing
