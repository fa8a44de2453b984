/*
 * Exercises DesktopVoiceMicrophones with a preference file in a temporary folder and a device list
 * the tests edit by hand. Changing `listed` has no effect on the object until the next refresh(),
 * which lets a test set what is plugged in apart from what has been seen. Tasks go through
 * resultOf() so that their outcome is in place before it is checked. Notifications are counted
 * from the start of a test, so several tests remember the count and compare the difference.
 */
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Ids and names differ, because a choice is matched by id while opened() is matched by name.
const CaptureEndpoint builtIn{u"alsa:0"_s, u"Built-in Microphone"_s};
// The two extra values let the refresh test change them while id and name stay the same.
const CaptureEndpoint usb{u"usb:1"_s, u"USB Mic"_s, 48000, 2};
const CaptureEndpoint headset{u"bt:7"_s, u"Headset"_s};

class DesktopVoiceMicrophonesTest : public TestFixture
{
protected:
    QCoro::Task<QList<CaptureEndpoint>> list()
    {
        // Counts the calls, so a test can tell that construction alone lists nothing.
        ++listings;
        co_return QList<CaptureEndpoint>(listed); // a copy: QCoro moves from what it returns
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // preferences name a file in it, and the preferences before the microphones.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    QList<CaptureEndpoint> listed;
    int listings = 0;
    // The lambda reads `listed` through this, so later edits of the list reach the next refresh.
    DesktopVoiceMicrophones microphones{preferences, [this] { return list(); }};
    int notified = 0;
    // Declared last so that the observer goes first, while the microphones and the counter it uses
    // still exist.
    ScopedConnection counting = microphones.observe([this] { ++notified; });
};

TEST_F(DesktopVoiceMicrophonesTest, NothingIsKnownBeforeTheFirstRefresh)
{
    EXPECT_EQ(microphones.chosen(), std::nullopt);
    EXPECT_TRUE(microphones.endpoints().isEmpty());
    EXPECT_FALSE(microphones.offersChoice());
    EXPECT_EQ(microphones.endpoint(), std::nullopt);
    EXPECT_FALSE(microphones.isMissing());
    EXPECT_EQ(listings, 0);
}

TEST_F(DesktopVoiceMicrophonesTest, RefreshFindsTheChosenEndpointOrMissesIt)
{
    struct Row {
        const char *name;
        std::optional<QString> chosen;
        QList<CaptureEndpoint> listed;
        bool missing;
        std::optional<CaptureEndpoint> endpoint;
    };
    const Row rows[] = {
        {"no choice", std::nullopt, {builtIn, usb}, false, std::nullopt},
        {"chosen and plugged in", usb.id, {builtIn, usb}, false, usb},
        {"chosen and unplugged", usb.id, {builtIn, headset}, true, std::nullopt},
        {"an empty list never counts as missing", usb.id, {}, false, std::nullopt},
    };
    for (const Row &row : rows) {
        // A folder and store for each row keep a stored id from leaking into the next one.
        QTemporaryDir own;
        PreferenceStore store(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
            .file = own.filePath(u"preferences.json"_s)}));
        if (row.chosen)
            resultOf(store.setText(u"desk.voice.inputId"_s, *row.chosen));
        const QList<CaptureEndpoint> endpoints = row.listed;
        DesktopVoiceMicrophones seen(store, [endpoints]() -> QCoro::Task<QList<CaptureEndpoint>> {
            // The list is passed as an argument because a coroutine copies its parameters into its
            // own frame, while captures stay in the lambda object, here a temporary that may be
            // gone before the task ends.
            return [](QList<CaptureEndpoint> all) -> QCoro::Task<QList<CaptureEndpoint>> {
                co_return all;
            }(endpoints);
        });
        resultOf(seen.refresh());
        EXPECT_EQ(seen.isMissing(), row.missing) << row.name;
        EXPECT_EQ(seen.endpoint(), row.endpoint) << row.name;
        // applyForVoice() refreshes once more; no device was reported as opened, so its answer is
        // the missing flag alone.
        EXPECT_EQ(resultOf(seen.applyForVoice()), row.missing) << row.name;
    }
}

TEST_F(DesktopVoiceMicrophonesTest, RefreshNotifiesOnlyWhenSomethingChanged)
{
    listed = {builtIn, usb};
    resultOf(microphones.refresh());
    // Going from the empty starting list to two endpoints is the change that is counted.
    EXPECT_EQ(notified, 1);
    resultOf(microphones.refresh());
    EXPECT_EQ(notified, 1);
    // Another rate is the same endpoint for the list; another name is not.
    listed = {builtIn, CaptureEndpoint{usb.id, usb.name, 16000, 1}};
    resultOf(microphones.refresh());
    EXPECT_EQ(notified, 1);
    listed = {builtIn, CaptureEndpoint{usb.id, u"USB Mic (2)"_s}};
    resultOf(microphones.refresh());
    EXPECT_EQ(notified, 2);
}

TEST_F(DesktopVoiceMicrophonesTest, TheCaptureOpeningAnotherDeviceIsAFallBack)
{
    listed = {builtIn, usb};
    resultOf(microphones.refresh());
    microphones.opened(u"Anything"_s);
    EXPECT_FALSE(microphones.fellBack()); // nothing chosen: the default is what it opens

    resultOf(microphones.choose(usb.id));
    microphones.opened(usb.name);
    EXPECT_FALSE(microphones.fellBack());
    const int before = notified;
    microphones.opened(builtIn.name);
    EXPECT_TRUE(microphones.fellBack());
    EXPECT_EQ(notified, before + 1);
    microphones.opened(builtIn.name);
    // The same fall-back reported twice leaves the flag as it was, so there is no second
    // notification.
    EXPECT_EQ(notified, before + 1);
    // The refresh inside finds the USB microphone still listed, so true comes from the fall-back,
    // which a refresh does not clear.
    EXPECT_TRUE(resultOf(microphones.applyForVoice()));

    // A new choice starts without a fall-back.
    resultOf(microphones.choose(builtIn.id));
    EXPECT_FALSE(microphones.fellBack());
}

TEST_F(DesktopVoiceMicrophonesTest, ChoosingStoresTheIdAndSystemMeansNone)
{
    listed = {builtIn};
    resultOf(microphones.refresh());
    // Only the built-in microphone has been seen; the id is stored all the same, as choose() does
    // not require it to be listed.
    resultOf(microphones.choose(usb.id));
    EXPECT_EQ(preferences.getText(u"desk.voice.inputId"_s), usb.id);
    EXPECT_TRUE(microphones.isMissing()); // recomputed against what was seen
    const int before = notified;
    resultOf(microphones.choose(usb.id));
    // The id equals the stored one, so choose() returns before writing or notifying.
    EXPECT_EQ(notified, before);

    resultOf(microphones.choose(u"system"_s));
    // "system" removes the key; the word itself is not stored.
    EXPECT_FALSE(preferences.contains(u"desk.voice.inputId"_s));
    EXPECT_EQ(microphones.chosen(), std::nullopt);
    EXPECT_FALSE(microphones.isMissing());
    resultOf(microphones.choose(std::nullopt));
    // The one notification is from "system"; choosing none after that finds nothing to change.
    EXPECT_EQ(notified, before + 1);
}

TEST_F(DesktopVoiceMicrophonesTest, TheWireListsTheSystemEntryFirst)
{
    const VoiceInput systemEntry{u"system"_s, u""_s, true};

    listed = {builtIn};
    resultOf(microphones.refresh());
    resultOf(microphones.choose(builtIn.id));
    // With a single endpoint no choice is offered, so the message holds just the system entry and
    // no chosen id, although the built-in microphone is stored and present. The refusal text is
    // dropped because ok is true.
    VoiceInputs alone = microphones.wire(true, std::nullopt, u"ignored"_s);
    EXPECT_EQ(alone, (VoiceInputs{.ok = true, .inputs = {systemEntry}}));

    listed = {builtIn, usb};
    resultOf(microphones.refresh());
    EXPECT_EQ(microphones.wire(true),
              (VoiceInputs{.ok = true,
                           .inputs = {systemEntry, {builtIn.id, builtIn.name}, {usb.id, usb.name}},
                           .chosen = builtIn.id}));

    // The built-in microphone is chosen but the USB one opens, so the next message reports a
    // fall-back and leaves the chosen id out.
    microphones.opened(usb.name);
    EXPECT_EQ(microphones.wire(false, u"microphone_busy"_s, u"busy"_s),
              (VoiceInputs{.ok = false,
                           .why = u"busy"_s,
                           .vc = u"microphone_busy"_s,
                           .inputs = {systemEntry, {builtIn.id, builtIn.name}, {usb.id, usb.name}},
                           .fellBack = true}));

    resultOf(microphones.choose(u"system"_s));
    EXPECT_EQ(microphones.wire(true).chosen, std::nullopt);
    // The fall-back flag belonged to the earlier choice and is cleared with it.
    EXPECT_FALSE(microphones.wire(true).fellBack);
}

TEST_F(DesktopVoiceMicrophonesTest, ALeadersInputIsUsedButNeverStored)
{
    listed = {builtIn, usb, headset};
    resultOf(microphones.refresh());
    resultOf(microphones.choose(builtIn.id));
    const int before = notified;

    microphones.useRemoteInput(usb.id);
    EXPECT_EQ(microphones.endpoint(), usb);
    EXPECT_EQ(microphones.wire(true).chosen, usb.id);
    EXPECT_EQ(microphones.chosen(), builtIn.id);
    EXPECT_EQ(preferences.getText(u"desk.voice.inputId"_s), builtIn.id);
    // The id in use went from the built-in microphone to the USB one, which counts as one change.
    EXPECT_EQ(notified, before + 1);
    microphones.opened(headset.name);
    EXPECT_TRUE(microphones.fellBack()); // judged against the input in use

    // "system" asks for the default device; unplugged inputs are missing as for a choice.
    microphones.useRemoteInput(u"system"_s);
    EXPECT_EQ(microphones.endpoint(), std::nullopt);
    // The headset fall-back was judged against the USB input, so switching the input clears it.
    EXPECT_FALSE(microphones.fellBack());
    microphones.useRemoteInput(u"gone:9"_s);
    // "gone:9" is in none of the three listed endpoints.
    EXPECT_TRUE(microphones.isMissing());

    microphones.useRemoteInput(std::nullopt);
    // Without a remote id the stored choice counts again, and the missing flag is worked out anew
    // from the same list.
    EXPECT_EQ(microphones.endpoint(), builtIn);
    EXPECT_FALSE(microphones.isMissing());
    EXPECT_EQ(preferences.getText(u"desk.voice.inputId"_s), builtIn.id);
}

TEST_F(DesktopVoiceMicrophonesTest, TheUsersChoiceOutlivesALeadersSessionAndARestart)
{
    listed = {builtIn, usb, headset};
    resultOf(microphones.refresh());
    resultOf(microphones.choose(builtIn.id));

    // A session led by another device: its input is used, the user's choice stays.
    microphones.useRemoteInput(usb.id);
    EXPECT_EQ(microphones.endpoint(), usb);
    // The user changes the choice meanwhile; the session keeps the leader's input.
    resultOf(microphones.choose(headset.id));
    // The headset is stored, but inUse() prefers the remote id while one is set.
    EXPECT_EQ(microphones.endpoint(), usb);
    EXPECT_EQ(microphones.chosen(), headset.id);

    // The program starts again over the same preferences file.
    const PreferenceStore reopened{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    DesktopVoiceMicrophones again{reopened, [this] { return list(); }};
    // The endpoint list is not stored, so the new object needs a refresh before the stored id can
    // be matched to an endpoint.
    resultOf(again.refresh());
    EXPECT_EQ(again.chosen(), headset.id);
    // The remote id lives in the object's memory, so the new object starts without one.
    EXPECT_EQ(again.remoteInput(), std::nullopt);
    EXPECT_EQ(again.endpoint(), headset);
}

} // namespace
