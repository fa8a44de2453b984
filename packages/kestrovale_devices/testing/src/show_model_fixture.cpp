/*
 * Wires a show model to the fakes, a preference file in a temporary folder and counters for the
 * shell's callbacks, and gives tests a way to wait for coroutines. The constructor fills
 * `settings` with pointers to the fixture's own members and lambdas that capture it, and `build`
 * makes the model from them, so changes to `settings` belong between the two. The destructor drops
 * the model first and then waits for preference writes. `finish` rests on `failureOf`, which turns
 * a task's outcome into a value.
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Fixed English texts, so tests can compare labels literally. The first half of each mode pair is
// the key and the second the text shown: "bionic" reads "Bold start".
StripLabels englishStripLabels()
{
    return StripLabels{
        .title = u"Strip"_s,
        .opacity = u"Background"_s,
        .modes = {{u"glow"_s, u"Glow"_s},
                  {u"focus"_s, u"Focus"_s},
                  {u"karaoke"_s, u"Karaoke"_s},
                  {u"bionic"_s, u"Bold start"_s},
                  {u"plain"_s, u"Plain"_s}},
        .version = u"Version"_s,
        .subtitles = u"Subtitles"_s,
        .byParagraphs = u"By paragraphs"_s,
        .wordsBefore = u"Words before"_s,
        .wordsAfter = u"Words after"_s,
        .size = u"Text size"_s,
        .lineSpacing = u"Line spacing"_s,
        .colour = u"Colour"_s,
        .overlay = u"Overlay"_s,
        .overlayDetail
        = u"Clicks go through the strip to the apps beneath it, and the strip hides its own buttons."_s,
        .snap = u"Snap"_s,
        .applyAll = u"Apply to all screens"_s,
    };
}

} // namespace

// The initialisers depend on the order in which the header declares the members: `folder` must
// exist before `backend` takes a path in it, `backend` before `preferences`, and `preferences`
// before `ticks`. Moving one of those declarations would hand an unbuilt object to the next.
ShowModelFixture::ShowModelFixture()
    : backend(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})),
      preferences(backend), ticks(std::make_unique<StandingTicks>(preferences))
{
    // Words that join texts name QString as their result: with the string
    // builder a bare `+` would hand back a view of temporaries.
    settings = DesktopShowModelSettings{
        .hub = &hub,
        .ticks = ticks.get(),
        .aliases = &aliasChanges,
        .aliasOf = [this](const QString &id) -> std::optional<QString> {
            // Looked up at each call, so an alias that a test adds to `aliases` after `build` is
            // found as well. An id without an entry gives no value, not an empty name.
            const auto found = aliases.constFind(id);
            return found == aliases.cend() ? std::nullopt : std::optional<QString>(*found);
        },
        .screens = &screens,
        .windowsAvailable = true,
        .prompter = &prompter,
        .voiceSource = &voice,
        .microphones = &microphones,
        .mainWindowRead = &mainWindowReadChanges,
        .thisStrip = strip.hooks(),
        .stationWords = {.thisComputer = [] { return u"This computer"_s; },
                         .station = [] { return u"Station"_s; },
                         .readHere = [] { return u"Read here"_s; },
                         .lastKnown = [](const QString &time) -> QString {
                             return u"Last known · "_s + time;
                         },
                         .casting = [] { return u"Casting"_s; }},
        .screenWords = {
            .separateWindow = [] { return u"Separate window"_s; },
            .notConnected = [] { return u"Not connected"_s; },
            .notFullScreen =
                [] { return u"Opened as a window — full screen was not available on this display"_s; }},
        .voiceWords = {.why = [](VoiceCause cause) -> std::optional<QString> {
                           return u"Can't listen: "_s + enumName(cause);
                       },
                       .deaf = [](const QString &name) -> QString {
                           return name + u" hears the reader but can't make out the words."_s;
                       },
                       .needsUpdate = [] { return u"Update needed"_s; },
                       .helpTitle = [] { return u"Who listens"_s; },
                       .choose = [] { return u"Listen with this device"_s; },
                       .systemDefault = [] { return u"System default"_s; }},
        .versionWords = {.label = [] { return u"Version"_s; },
                         .original = [] { return u"Original"_s; },
                         .needsUpdate =
                             [] { return u"Update Kestrovale on that device to show another version"_s; }},
        .formWords = {.stripLabels = [] { return englishStripLabels(); },
                      .full = [] { return u"Full screen"_s; },
                      .strip = [] { return u"Strip"_s; },
                      .needsUpdate = [] { return u"Update Kestrovale on that computer to show a strip"_s; }},
        .shell = {.openShowList = [this] { ++listOpens; },
                  .sayStopped = [this] { ++stoppedNotices; },
                  .sayUnreachable = [this](const QString &name) { unreachable.append(name); },
                  .relativeTime = [](qint64 ms) -> QString { return u"at "_s + QString::number(ms); },
                  .showVoiceHelp = [this] { ++voiceHelps; },
                  .addDevice = [this] { ++addDeviceFlows; },
                  .manage = [this](const QString &deviceId) { managed.append(deviceId); },
                  .explainThisDevice = [this] { ++thisDeviceExplanations; }},
        .timers = clock,
    };
}

ShowModelFixture::~ShowModelFixture()
{
    // The model works on `ticks` and the fakes through raw pointers. Dropping it before the wait
    // below also means it no longer exists while the event loop runs there.
    model.reset();
    // The choices' disk writes run on by themselves: let them land before
    // the preferences go, so that none is left waiting.
    resultOf(preferences.apply({}));
}

DesktopShowModel &ShowModelFixture::build()
{
    // A second call replaces the model. The new one is constructed before the old one is
    // destroyed, so for a moment both work over the same fakes, and `notifications` goes on
    // counting from where it was.
    model = std::make_unique<DesktopShowModel>(settings);
    // Connected after construction, so signals sent by the constructor are not counted. With the
    // model as context object, the connection ends when the model does.
    QObject::connect(model.get(), &Observable::changed, model.get(), [this] { ++notifications; });
    return *model;
}

// `script("a", {"de", "fr"})` gives the title "Talk a", the language "en", a text of three words
// and two versions in that order. The versions carry nothing but their language, and repeated
// languages are not merged.
Script ShowModelFixture::script(const QString &id, const QStringList &versionLanguages)
{
    ScriptFields fields{.id = id,
                        .title = u"Talk "_s + id,
                        .languageCode = u"en"_s,
                        .text = u"one two three"_s};
    for (const QString &language : versionLanguages)
        fields.versions.append(ScriptVersion{.lang = language});
    return Script(std::move(fields));
}

std::exception_ptr ShowModelFixture::failureOf(QCoro::Task<void> task)
{
    // Shared with the watcher, so that a task that ends after a failed
    // wait finds its outcome alive.
    struct Outcome {
        // Stays null when the task ends normally.
        std::exception_ptr failure;
        bool ended = false;
    };
    const auto outcome = std::make_shared<Outcome>();
    // The task and the outcome are passed as parameters and not captured: parameters are kept in
    // the coroutine's own frame, while captures would live in the lambda object, which is gone
    // after this statement.
    auto watching = [](QCoro::Task<void> watched, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
        try {
            co_await watched;
        } catch (...) {
            // Everything is caught, so `ended` is set on both paths and a failing task stops the
            // wait as promptly as a successful one.
            out->failure = std::current_exception();
        }
        // Set last, so whoever sees `ended` also finds `failure` settled.
        out->ended = true;
    }(std::move(task), outcome);
    // A wait that runs out marks the test as failed but does not stop it, and null is returned
    // just as for success. A null result therefore means "no error so far" and proves an ending
    // only together with this expectation.
    EXPECT_TRUE(waitUntil([&] { return outcome->ended; })) << "the task never ended";
    return outcome->failure;
}

void ShowModelFixture::finish(QCoro::Task<void> task)
{
    if (const std::exception_ptr failure = failureOf(std::move(task))) {
        try {
            // Rethrown only to reach the message: an `exception_ptr` cannot be read directly. Both
            // handlers report without aborting, so the rest of the test still runs.
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            ADD_FAILURE() << "the task failed: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "the task failed";
        }
    }
}

} // namespace kestrovale::testing
