/*
 * Drives a follow controller into a microphone failure and checks the notice built from the state
 * it ends in. Both tests set the failure first, then make the controller, play and pump, and check
 * the phase before they turn the state into a notice with voiceNoticeOf. A microphone in use ends
 * in the error phase and a refused permission in voiceBlocked, and the two notices differ in
 * remedy and detail.
 */
#include "kestrovale/read/follow_trouble_state.h"

#include "kestrovale/desktop/testing/follow_controller_fixture.h"

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/desk_locale.h"

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;

// The notices of faults a real controller ran into, read off its state.
TEST_F(FollowControllerTest, TheNoticeOfAFailedMicrophoneCarriesItsMessageAsTheDetail)
{
    const auto english = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    // The message has two spaces at each end, which the detail expected below no longer has.
    creationFails = ListeningError{
        MicrophoneStartFailure{u"  device in use by another app "_s, MicrophoneFault::inUse}};
    make();
    controller->play();
    pump();
    ASSERT_EQ(controller->phase(), FollowPhase::error);

    const std::optional<VoiceNotice> notice = voiceNoticeOf(*english, followTroubleStateOf(*controller),
                                                            false);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message, english->voiceWhyMicFailed() + u' ' + english->switchedToAuto());
    EXPECT_EQ(notice->detail, u"device in use by another app"_s);
    EXPECT_EQ(notice->remedy, VoiceRemedy::sound);
}

TEST_F(FollowControllerTest, ARefusedMicrophoneBlocksVoiceWithThePrivacyRemedy)
{
    const auto english = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    creationFails = ListeningError{RecognitionFailure(u"error_permission"_s)};
    make();
    controller->play();
    pump();
    ASSERT_EQ(controller->phase(), FollowPhase::voiceBlocked);

    const std::optional<VoiceNotice> notice = voiceNoticeOf(*english, followTroubleStateOf(*controller),
                                                            true);
    ASSERT_TRUE(notice);
    // On this platform a refusal is always the microphone's.
    EXPECT_EQ(notice->message, english->prompterVoiceMicBlocked());
    EXPECT_EQ(notice->remedy, VoiceRemedy::privacy);
    // The permission code is not passed on, so the notice has no detail.
    EXPECT_EQ(notice->detail, std::nullopt);
}

} // namespace
} // namespace kestrovale::testing
