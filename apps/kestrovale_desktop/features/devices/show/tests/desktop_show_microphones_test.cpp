/*
 * Tests the microphones the show lists and the one it gives as chosen, over the voice settings'
 * microphones and a preference file in a temporary folder. A test sets what is listed, runs
 * refresh(), and then looks at the adapter's answers and at the number of changes it announced.
 */
#include "kestrovale/show/desktop_show_microphones.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const CaptureEndpoint builtIn{u"alsa:0"_s, u"Built-in Microphone"_s};
const CaptureEndpoint usb{u"usb:1"_s, u"USB Mic"_s, 48000, 2};

/// This computer's microphones over the voice settings' own, with the
/// endpoints the test lists.
class DesktopShowMicrophonesTest : public TestFixture
{
protected:
    // Copies the list at each call, so assigning to listed decides what the next refresh() finds.
    QCoro::Task<QList<CaptureEndpoint>> list() { co_return QList<CaptureEndpoint>(listed); }
    void choose(std::optional<QString> id) { resultOf(microphones.choose(std::move(id))); }

    // The order matters: the preferences need the folder, the microphones need the preferences,
    // and the adapter needs the microphones. The counter is set before the observer that raises
    // it.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    QList<CaptureEndpoint> listed{builtIn, usb};
    DesktopVoiceMicrophones microphones{preferences, [this] { return list(); }};
    DesktopShowMicrophones shown{microphones};
    int notified = 0;
    ScopedConnection counting = shown.observe([this] { ++notified; });
};

TEST_F(DesktopShowMicrophonesTest, TheSystemsDefaultComesFirstThenEachDevice)
{
    EXPECT_EQ(shown.wire(), QList<VoiceInput>{(VoiceInput{u"system"_s, QString(), true})})
        << "before the first listing only the default is known";

    resultOf(microphones.refresh());

    EXPECT_EQ(shown.wire(),
              (QList<VoiceInput>{{u"system"_s, QString(), true},
                                 {u"alsa:0"_s, u"Built-in Microphone"_s, false},
                                 {u"usb:1"_s, u"USB Mic"_s, false}}));
    // At least one, not exactly one: the test does not fix how many changes a refresh announces.
    EXPECT_GE(notified, 1) << "the row hears of the new list";
}

TEST_F(DesktopShowMicrophonesTest, TheChosenInputIsTheStoredOneWhileItIsListed)
{
    resultOf(microphones.refresh());
    EXPECT_EQ(shown.chosen(), std::nullopt) << "nothing chosen: the system's default";

    // The refresh may have been counted already, so the choice is measured against the count at
    // this point.
    const int before = notified;
    choose(u"usb:1"_s);
    EXPECT_EQ(shown.chosen(), u"usb:1"_s);
    EXPECT_GT(notified, before);

    // The stored id is still usb:1 but the new listing has just alsa:0, so the chosen input falls
    // back to none while the preference stays as it was.
    listed = {builtIn};
    resultOf(microphones.refresh());
    EXPECT_EQ(shown.chosen(), std::nullopt) << "the USB microphone is gone";
    EXPECT_EQ(preferences.getText(DesktopVoiceMicrophones::inputIdKey.toString()), u"usb:1"_s)
        << "but the choice is kept for when it is back";
}

} // namespace
