/*
 * Pins down when a ScriptStream delivers: nothing before listen, directly while listening, held
 * back while paused, and nothing after cancel. A Recorder turns both signals into one list of
 * strings, so the order between script lists and errors can be compared. The events are checked
 * right after each call, with no event loop running.
 */
#include "kestrovale/data/script_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

Script named(const char *id)
{
    return Script({.id = QString::fromUtf8(id),
                   .title = {},
                   .languageCode = QStringLiteral("en"),
                   .text = {},
                   .coverColor = 0});
}

// The connections capture this, so a recorder must stay in place as long as its stream can still
// emit.
struct Recorder {
    QStringList events;
    void attach(ScriptStream &stream)
    {
        QObject::connect(&stream, &ScriptStream::scriptsChanged, [this](const QList<Script> &scripts) {
            events.append(u"list " + (scripts.isEmpty() ? QString() : scripts.first().id()));
        });
        QObject::connect(&stream, &ScriptStream::failed,
                         [this](const RepositoryError &error) { events.append(u"error " + error.message); });
    }
};

} // namespace

TEST(ScriptStream, NothingHappensUntilListenedTo)
{
    int listens = 0;
    int cancels = 0;
    Recorder recorder;
    {
        ScriptStream stream({.onListen = [&](ScriptStream &) { ++listens; }, .onCancel = [&] { ++cancels; }});
        recorder.attach(stream);
        // Dropped, not queued: only "a" appears in the events below.
        stream.add({named("early")});
        EXPECT_EQ(listens, 0);
        stream.listen();
        stream.listen();
        EXPECT_EQ(listens, 1);
        stream.add({named("a")});
    } // destroying cancels
    EXPECT_EQ(cancels, 1);
    EXPECT_THAT(recorder.events, ::testing::ElementsAre(u"list a"));

    ScriptStream neverListened({.onListen = [&](ScriptStream &) { ++listens; },
                                .onCancel = [&] { ++cancels; }});
    // Without a listen before it, cancel does not call onCancel, so the count stays at 1.
    neverListened.cancel();
    EXPECT_EQ(cancels, 1);
}

TEST(ScriptStream, PausedEventsWaitAndArriveInOrderOnResume)
{
    ScriptStream stream({});
    Recorder recorder;
    recorder.attach(stream);
    stream.listen();
    stream.pause();
    stream.add({named("a")});
    stream.addError(RepositoryError::format(QStringLiteral("oops")));
    stream.add({named("b")});
    EXPECT_TRUE(recorder.events.isEmpty());
    stream.resume();
    EXPECT_THAT(recorder.events, ::testing::ElementsAre(u"list a", u"error oops", u"list b"));

    stream.pause();
    stream.add({named("c")});
    // Discards the held "c" too; neither resume nor a later add brings the count above 3.
    stream.cancel();
    stream.resume();
    stream.add({named("d")});
    EXPECT_EQ(recorder.events.size(), 3);
}
