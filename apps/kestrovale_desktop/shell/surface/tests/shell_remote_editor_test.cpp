// The editor host on a text of a linked device: the remote editor over the
// device's mounted library, its newer versions, and the way back to the
// library once the text is gone.
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop/testing/voice_read_fixture.h"
#include "kestrovale/editor_remote_view/remote_banner.h"
#include "kestrovale/editor_remote_view/remote_script_editor.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/shell_surface/shell_editor_host.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The one id that links the parts: the hub mounts its library under it, and the state names it as
// the source of the opened text.
const QString device = u"tab-1"_s;

/// A hub with one linked device whose library the test publishes.
class MountedHub final : public IdleHub
{
public:
    QList<MountedSource> sources() const override
    {
        // Built anew from the current fields on each call, so a caller sees the latest list and
        // answered flag but has to ask again after changed.
        return {MountedSource{.deviceId = device,
                              .name = u"Studio iPad"_s,
                              .online = true,
                              .scripts = scripts,
                              .libraryAnswered = answered}};
    }
    std::unique_ptr<ScriptStream> mountedLibrary(const QString &deviceId) override
    {
        if (deviceId != device)
            return DesktopConnectivity::mountedLibrary(deviceId);
        // The caller owns the stream, and the hub keeps only a guarded pointer to it. A new
        // listener is given the current list only if the library has answered; before that it
        // hears nothing until sendLibrary.
        return std::make_unique<ScriptStream>(ScriptStream::Producer{.onListen =
                                                                         [this](ScriptStream &stream) {
                                                                             listeners.append(&stream);
                                                                             if (answered)
                                                                                 stream.add(scripts);
                                                                         },
                                                                     .onCancel = {}});
    }
    HubTexts *texts() const override { return keptTexts.get(); }
    /// The device's library as it comes: a new list, answered or not yet.
    void sendLibrary(QList<Script> next, bool hasAnswered = true)
    {
        // Both fields are stored before anyone is told, so a listener that asks sources in
        // response already sees the new list and flag.
        scripts = std::move(next);
        answered = hasAnswered;
        // Streams of closed editors have turned null and are skipped. The others get the list even
        // when it is not answered yet, which is how a text can show up early.
        for (const QPointer<ScriptStream> &listener : std::as_const(listeners))
            if (listener)
                listener->add(scripts);
        Q_EMIT changed();
    }

    QList<Script> scripts;
    bool answered = false;
    QList<QPointer<ScriptStream>> listeners;
    std::unique_ptr<HubTexts> keptTexts = std::make_unique<HubTexts>(HubTextsSettings{
        .kept = std::make_shared<MemoryKeptTexts>()});
};

// Sets the state on the device's text but leaves the host untold until openFromCard, so a test can
// connect to the host's signals or check the empty screen first. The library starts empty and
// unanswered, and each test publishes it step by step.
class ShellRemoteEditorTest : public VoiceReadFixture
{
protected:
    void SetUp() override
    {
        engine.services().addAs<DesktopConnectivity>(hub);
        engine.services().add(state);
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1000, 700);
        // The host sits in a plain widget inside the window. No layout sizes it, so it gets the
        // window's size by hand.
        auto *content = new QWidget(window.get());
        content->resize(1000, 700);
        host = std::make_unique<ShellEditorHost>(engine, live, std::nullopt, ShellEditorHost::Launch(),
                                                 content);
        window->show();
        state->openEditor(onDevice.id(), {.sourceId = device});
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
    }

    /// What a card of the device's library opens.
    void openFromCard() { host->showScript(state->editorScriptId(), state->editorSourceId()); }

    const Script onDevice = scriptIn({u"one two three"_s}, {u"en"_s}).withId(u"d1"_s);
    std::shared_ptr<MountedHub> hub = std::make_shared<MountedHub>();
    std::shared_ptr<DesktopAppState> state = std::make_shared<DesktopAppState>(engine.preferences());
    LiveReadingSignal live{engine.sharedTimers()};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<ShellEditorHost> host;
};

TEST_F(ShellRemoteEditorTest, ATextOfAMountedLibraryOpensInTheRemoteEditorAndFollowsItsNewerVersions)
{
    openFromCard();
    EXPECT_EQ(host->remoteEditor(), nullptr) << "nothing to show before the library comes";
    // A text that is present opens even though the library has not answered yet. The editor is
    // checked without a wait, so it has to be built during this call.
    hub->sendLibrary({onDevice}, false);
    ASSERT_NE(host->remoteEditor(), nullptr);
    EXPECT_EQ(host->view(), host->remoteEditor()->view());
    EXPECT_EQ(host->view()->model().rawText(), u"one two three"_s);
    EXPECT_EQ(host->view()->model().params().liveSignal.data(), host->liveSignal());
    EXPECT_EQ(host->view()->model().params().home->label, u"Studio iPad"_s) << "the mounted source's name";

    // The same id with new text and a rev one higher, so it arrives as a newer version of the
    // shown text, which the open editor takes over in place.
    hub->sendLibrary({onDevice.withText(u"one two three four"_s).copyWith({.rev = onDevice.rev() + 1})});
    ASSERT_TRUE(waitUntil([this] { return host->view()->model().rawText() == u"one two three four"_s; }));
    EXPECT_EQ(state->view(), ShellView::editor);
}

TEST_F(ShellRemoteEditorTest, TheShownTextIsToldForTheBreadcrumbAsItComesAndAsTheDeviceRenamesIt)
{
    QStringList told;
    // Connected before the text opens so the first announcement is not missed. Each signal records
    // the title the host reports at that moment, or "(none)" once it has no script.
    QObject::connect(host.get(), &ShellEditorHost::remoteScriptChanged, [&] {
        told.append(host->remoteScript() ? host->remoteScript()->title() : u"(none)"_s);
    });
    openFromCard();
    hub->sendLibrary({onDevice.copyWith({.title = u"Talk"_s})}, false);
    hub->sendLibrary({onDevice.copyWith({.title = u"Evening talk"_s, .rev = onDevice.rev() + 1})});
    // Waits for both titles before closing, so the closing entry comes third. The full comparison
    // below also catches a title told twice.
    ASSERT_TRUE(waitUntil([&] { return told.size() == 2; }));
    host->closeScreen();
    EXPECT_EQ(told, (QStringList{u"Talk"_s, u"Evening talk"_s, u"(none)"_s}));
    EXPECT_FALSE(host->remoteScript());
}

TEST_F(ShellRemoteEditorTest, TheTextGoneFromAnAnsweredLibraryGoesBackToTheLibrary)
{
    openFromCard();
    hub->sendLibrary({onDevice}, false);
    ASSERT_NE(host->remoteEditor(), nullptr);

    // An empty list means two things here. Unanswered, it says nothing about the text, so the
    // state stays in the editor; answered, it says the text is gone.
    hub->sendLibrary({}, false);
    drainEvents();
    EXPECT_EQ(state->view(), ShellView::editor) << "a library still on its way has not said so";
    hub->sendLibrary({}, true);
    // Leaving has two steps: the editor is taken down at once, while the state is checked for the
    // library only after the events have run.
    EXPECT_EQ(host->remoteEditor(), nullptr) << "nothing is shown of a text that is gone";
    drainEvents();
    EXPECT_EQ(state->view(), ShellView::library);
}

TEST_F(ShellRemoteEditorTest, TheTextGoneAfterTheUserMovedOnLeavesTheirNewPlace)
{
    openFromCard();
    hub->sendLibrary({onDevice}, false);
    ASSERT_NE(host->remoteEditor(), nullptr);
    hub->sendLibrary({}, true);
    // Within the same frame the user opens one of this computer's texts.
    state->openEditor(u"s1"_s);
    // The state moved to s1 before this drain, so a queued return to the library now finds another
    // text than the one that vanished and must leave it alone. The host is never told of s1; only
    // the state's place matters.
    drainEvents();
    EXPECT_EQ(state->view(), ShellView::editor);
    EXPECT_EQ(state->editorScriptId(), u"s1"_s);
}

TEST_F(ShellRemoteEditorTest, ClosingTheScreenStopsFollowingTheDevicesLibrary)
{
    openFromCard();
    hub->sendLibrary({onDevice}, true);
    ASSERT_NE(host->remoteEditor(), nullptr);
    host->closeScreen();
    EXPECT_EQ(host->remoteEditor(), nullptr);
    EXPECT_EQ(host->view(), nullptr);
    // The text is still in this list, with new words, so a host that went on following the library
    // would have something to open again.
    hub->sendLibrary({onDevice.withText(u"later"_s)});
    EXPECT_EQ(host->remoteEditor(), nullptr) << "the closed editor's library is no longer followed";
}

} // namespace
