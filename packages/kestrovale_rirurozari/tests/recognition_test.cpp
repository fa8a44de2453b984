/*
 * Checks what lies between a recogniser and its listener: splitting transcripts into words,
 * filtering failure codes and details, sorting errors into causes, naming back ends, and the life
 * of a RecognitionStream. Names that travel as text are written out as literals, so renaming an
 * enumerator fails here. The parts build on one another: RecognitionFailure drops a malformed
 * detail, and the cause is sorted from what remains. The stream tests count callbacks, because the
 * engine is to be stopped once by cancelling or destroying an open stream and not at all after a
 * plain close.
 */
#include "kestrovale/rirurozari/recognition_event.h"
#include "kestrovale/rirurozari/recognition_failure.h"
#include "kestrovale/rirurozari/speech_backend.h"
#include "kestrovale/rirurozari/speech_recognition_engine.h"
#include "kestrovale/rirurozari/voice_cause.h"

#include <gtest/gtest.h>

#include <QSet>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

TEST(TranscriptionResultTest, SplitsAtRunsOfWhiteSpace)
{
    // White space reaches beyond ASCII: the no-break space, the ideographic space and the line
    // separator U+2028 all split. U+FEFF does too, although Unicode classes it as a format
    // character, so QChar::isSpace would leave b and c joined. Runs at the ends yield no empty
    // words.
    const struct {
        const char16_t *text;
        QStringList words;
    } cases[] = {
        {u"  hello \t\n  world  ", {u"hello"_s, u"world"_s}},
        {u"", {}},
        {u" \u00A0\u3000 ", {}},
        {u"one", {u"one"_s}},
        {u"a\u2028b\uFEFFc", {u"a"_s, u"b"_s, u"c"_s}},
    };
    for (const auto &testCase : cases) {
        const auto result = TranscriptionResult::fromText(QStringView(testCase.text), true);
        EXPECT_EQ(result.words, testCase.words) << QString::fromUtf16(testCase.text).toStdString();
        EXPECT_TRUE(result.isFinal);
    }
    // The final flag is passed through and does not depend on the text.
    EXPECT_FALSE(TranscriptionResult::fromText(u"x", false).isFinal);
}

TEST(RecognitionFailureTest, CanonicalKeepsKnownCodesOnly)
{
    EXPECT_EQ(RecognitionFailure::knownCodes().size(), 33);
    // A set drops duplicates, so a code listed twice would make it smaller than 33 while the list
    // size alone could still look right.
    EXPECT_EQ(QSet<QString>(RecognitionFailure::knownCodes().cbegin(),
                            RecognitionFailure::knownCodes().cend())
                  .size(),
              33);
    // Known codes must come back unchanged, or sorting by code further on would miss them.
    for (const QString &code : RecognitionFailure::knownCodes())
        EXPECT_EQ(RecognitionFailure::canonical(code), code);
    EXPECT_EQ(RecognitionFailure::canonical(u"error_memory"), u"error_memory"_s);
    // Whatever is not on the list collapses to error_unknown. The comparison is exact, so the
    // empty string and the upper-case spelling of a known code end there too.
    EXPECT_EQ(RecognitionFailure::canonical(u"error_flux_capacitor"), u"error_unknown"_s);
    EXPECT_EQ(RecognitionFailure::canonical(u""), u"error_unknown"_s);
    EXPECT_EQ(RecognitionFailure::canonical(u"ERROR_MEMORY"), u"error_unknown"_s);
}

TEST(RecognitionFailureTest, DetailIsKeptOnlyInItsThreePartForm)
{
    // The two lengths sit on either side of the limit for a part: 48 units pass, 49 do not. The
    // number has a limit of its own, with ten digits accepted and eleven refused; a minus sign may
    // lead it, a plus sign may not. The row ending in a line break matters because a pattern
    // closed with a dollar sign can match before a final newline.
    const QString long48(48, u'a');
    const QString long49(49, u'a');
    const struct {
        QString detail;
        bool valid;
    } cases[] = {
        {u"speech/kLSRErrorDomain/102"_s, true},
        {u"a.b_c-d/NSURLErrorDomain/-1009"_s, true},
        {long48 + u"/" + long48 + u"/1234567890", true},
        {u"a/b/c/1"_s, false},             // four parts
        {long49 + u"/dom/1", false},       // a part longer than 48
        {u"src/dom/12345678901"_s, false}, // a code of 11 digits
        {u"src/dom/"_s, false},
        {u"src/do m/1"_s, false},
        {u"src/dom/1\n"_s, false},
        {u"src/dom/+1"_s, false},
    };
    for (const auto &testCase : cases) {
        // A malformed detail does not spoil the failure: the object is still built, just without a
        // detail.
        const RecognitionFailure failure(u"error_unknown"_s, false, 0, testCase.detail);
        EXPECT_EQ(failure.detail().has_value(), testCase.valid) << testCase.detail.toStdString();
    }
}

TEST(RecognitionFailureTest, TextFormShowsOnlyAValidDetail)
{
    EXPECT_EQ(RecognitionFailure(u"error_busy"_s).toString(), u"RecognitionFailure(error_busy)"_s);
    EXPECT_EQ(RecognitionFailure(u"error_busy"_s, false, 0, u"x/y/3"_s).toString(),
              u"RecognitionFailure(error_busy, x/y/3)"_s);
    // Reads exactly like the failure without a detail above, so the refused text leaves no trace
    // in the output.
    EXPECT_EQ(RecognitionFailure(u"error_busy"_s, false, 0, u"not a detail"_s).toString(),
              u"RecognitionFailure(error_busy)"_s);
}

TEST(VoiceCauseTest, WireNamesRoundTrip)
{
    // Each row is checked in both directions, from cause to name and back, so the two conversions
    // cannot drift apart unnoticed.
    const struct {
        VoiceCause cause;
        const char16_t *wire;
    } cases[] = {
        {VoiceCause::permission, u"permission"},
        {VoiceCause::speechPermission, u"speech_permission"},
        {VoiceCause::dictationOff, u"dictation_off"},
        {VoiceCause::microphoneBusy, u"microphone_busy"},
        {VoiceCause::noConnection, u"no_connection"},
        {VoiceCause::servicePermission, u"service_permission"},
        {VoiceCause::languageUnavailable, u"language_unavailable"},
        {VoiceCause::recogniserStopped, u"recogniser_stopped"},
        {VoiceCause::deaf, u"deaf"},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(wireName(testCase.cause), QString::fromUtf16(testCase.wire));
        EXPECT_EQ(voiceCauseFromWire(testCase.wire), testCase.cause);
    }
    // Wire names are matched exactly: neither a capital letter nor the enumerator's own camel-case
    // spelling is accepted.
    EXPECT_EQ(voiceCauseFromWire(u"Deaf"), std::nullopt);
    EXPECT_EQ(voiceCauseFromWire(u"speechPermission"), std::nullopt);
    // toString gives a different form from the wire name: the type, a dot and the enumerator as
    // spelled in code.
    EXPECT_EQ(toString(VoiceCause::microphoneBusy), u"VoiceCause.microphoneBusy"_s);
    EXPECT_EQ(toString(RecognitionMode::onDevice), u"RecognitionMode.onDevice"_s);
    EXPECT_EQ(toString(SpeechBackend::speechAnalyzer), u"SpeechBackend.speechAnalyzer"_s);
}

TEST(VoiceCauseTest, CodesSortIntoCauses)
{
    const std::optional<QString> none;
    // Rows that repeat a code with heard switched show what that flag does. It turns
    // languageUnavailable into recogniserStopped, as for error_memory, a missing code and detail
    // number 300, but leaves permission, microphone and connection causes alone:
    // error_network_timeout stays noConnection. Number 301 next to 300 shows that kLSRErrorDomain
    // counts for particular numbers, whereas NSURLErrorDomain decides with -1009 and 7 alike.
    const struct {
        std::optional<QString> code;
        bool heard;
        std::optional<QString> detail;
        VoiceCause expected;
    } cases[] = {
        {u"error_permission"_s, false, none, VoiceCause::permission},
        {u"error_speech_recognizer_request_not_authorized"_s, false, none, VoiceCause::speechPermission},
        {u"error_speech_recognizer_disabled"_s, false, none, VoiceCause::dictationOff},
        {u"error_service_permission"_s, false, none, VoiceCause::servicePermission},
        {u"error_audio_capture_failed"_s, false, none, VoiceCause::microphoneBusy},
        {u"error_audio_error"_s, true, none, VoiceCause::microphoneBusy},
        {u"error_listen_failed"_s, false, none, VoiceCause::microphoneBusy},
        {u"error_speech_recognizer_already_active"_s, false, none, VoiceCause::microphoneBusy},
        {u"error_network"_s, false, none, VoiceCause::noConnection},
        {u"error_network_timeout"_s, true, none, VoiceCause::noConnection},
        {u"error_assets_not_installed"_s, false, none, VoiceCause::languageUnavailable},
        {u"error_language_not_supported"_s, false, none, VoiceCause::languageUnavailable},
        {u"error_language_unavailable"_s, false, none, VoiceCause::languageUnavailable},
        {u"error_recognizer_unavailable"_s, false, none, VoiceCause::languageUnavailable},
        {u"error_memory"_s, false, none, VoiceCause::languageUnavailable},
        {u"error_memory"_s, true, none, VoiceCause::recogniserStopped},
        {none, false, none, VoiceCause::languageUnavailable},
        {none, true, none, VoiceCause::recogniserStopped},
        {u"error_worker_gone"_s, false, none, VoiceCause::recogniserStopped},
        {u"error_made_up"_s, false, none, VoiceCause::recogniserStopped},
        {u"error_unknown"_s, false, u"sf/kLSRErrorDomain/102"_s, VoiceCause::languageUnavailable},
        {u"error_unknown"_s, false, u"sf/kLSRErrorDomain/300"_s, VoiceCause::languageUnavailable},
        {u"error_unknown"_s, true, u"sf/kLSRErrorDomain/300"_s, VoiceCause::recogniserStopped},
        {u"error_unknown"_s, false, u"sf/kLSRErrorDomain/301"_s, VoiceCause::recogniserStopped},
        {u"error_unknown"_s, false, u"sf/NSURLErrorDomain/-1009"_s, VoiceCause::noConnection},
        {u"error_unknown"_s, true, u"sf/NSURLErrorDomain/7"_s, VoiceCause::noConnection},
        // The code decides before the detail.
        {u"error_permission"_s, false, u"sf/NSURLErrorDomain/1"_s, VoiceCause::permission},
    };
    for (const auto &testCase : cases) {
        // The message prints code, heard and detail, since a failure inside the loop would
        // otherwise not tell which row it was.
        EXPECT_EQ(voiceCauseOfCode(testCase.code, testCase.heard, testCase.detail), testCase.expected)
            << testCase.code.value_or(u"(none)"_s).toStdString() << " heard " << testCase.heard << " "
            << testCase.detail.value_or(QString()).toStdString();
    }
}

TEST(VoiceCauseTest, ErrorsOfASessionSortIntoCauses)
{
    // Wraps the failure in a ListeningError so that the calls below go through the variant
    // handling in voiceCauseOf. A null detail stands for none.
    const auto failure = [](const char16_t *code, const char16_t *detail = nullptr) {
        return ListeningError(RecognitionFailure(QString::fromUtf16(code), false, 0,
                                                 detail ? std::optional(QString::fromUtf16(detail))
                                                        : std::nullopt));
    };
    // An invalid detail takes no part in the sorting.
    EXPECT_EQ(voiceCauseOf(failure(u"error_unknown", u"a/b/c/kLSRErrorDomain/102")),
              VoiceCause::recogniserStopped);
    // The same domain and number as above, now in three parts, do decide; the five-part form was
    // dropped when the failure was built.
    EXPECT_EQ(voiceCauseOf(failure(u"error_unknown", u"sf/kLSRErrorDomain/102")),
              VoiceCause::languageUnavailable);
    // Shows that heard is handed on to the sorting by code; without it error_memory means
    // languageUnavailable.
    EXPECT_EQ(voiceCauseOf(failure(u"error_memory"), true), VoiceCause::recogniserStopped);

    // Lists faults of both outcomes. The refused fault belongs with microphoneBusy; the permission
    // cause comes from an error code or a peer's refusal instead.
    const struct {
        MicrophoneFault fault;
        VoiceCause expected;
    } microphones[] = {
        {MicrophoneFault::refused, VoiceCause::microphoneBusy},
        {MicrophoneFault::inUse, VoiceCause::microphoneBusy},
        {MicrophoneFault::noDevice, VoiceCause::microphoneBusy},
        {MicrophoneFault::serviceDown, VoiceCause::microphoneBusy},
        {MicrophoneFault::unsupportedFormat, VoiceCause::recogniserStopped},
        {MicrophoneFault::other, VoiceCause::recogniserStopped},
    };
    for (const auto &testCase : microphones)
        EXPECT_EQ(voiceCauseOf(MicrophoneStartFailure{u"x"_s, testCase.fault}), testCase.expected);

    EXPECT_EQ(voiceCauseOf(ListeningTimeOut{u"the recogniser never answered"_s}),
              VoiceCause::recogniserStopped);
    // The message text plays no part. This variant has no code, and a missing code means
    // languageUnavailable.
    EXPECT_EQ(voiceCauseOf(OtherListeningError{u"No desktop speech model covers \"xx\""_s}),
              VoiceCause::languageUnavailable);
    // With something heard, the same path ends in recogniserStopped.
    EXPECT_EQ(voiceCauseOf(OtherListeningError{}, true), VoiceCause::recogniserStopped);
}

TEST(VoiceCauseTest, PeerReportsPreferTheirCause)
{
    const std::optional<QString> none;
    EXPECT_EQ(voiceCauseOfPeer(none, u"busy"_s), VoiceCause::microphoneBusy);
    EXPECT_EQ(voiceCauseOfPeer(none, u"permission"_s), VoiceCause::permission);
    // A readable cause wins over the refusal, even when the refusal alone would have given an
    // answer.
    EXPECT_EQ(voiceCauseOfPeer(u"deaf"_s, u"permission"_s), VoiceCause::deaf);
    // A refusal that is not recognised gives no cause, unlike voiceCauseOfCode, which falls back
    // to recogniserStopped.
    EXPECT_EQ(voiceCauseOfPeer(none, u"engine"_s), std::nullopt);
    // An unreadable cause is treated as absent, so the refusal decides.
    EXPECT_EQ(voiceCauseOfPeer(u"no_such_cause"_s, u"busy"_s), VoiceCause::microphoneBusy);
    EXPECT_EQ(voiceCauseOfPeer(none, none), std::nullopt);
}

TEST(SpeechBackendTest, ReportedNamesMapBackOrToOther)
{
    // No reported name and an unknown name are kept apart: the first gives no back end, the second
    // gives other. The empty string below counts as an unknown name.
    EXPECT_EQ(speechBackendFromReported(std::nullopt), std::nullopt);
    // Includes other itself, so its reported name must also read back as other.
    for (const SpeechBackend backend : {SpeechBackend::speechAnalyzer, SpeechBackend::segmented,
                                        SpeechBackend::speechToText, SpeechBackend::other})
        EXPECT_EQ(speechBackendFromReported(reportedName(backend)), backend);
    EXPECT_EQ(reportedName(SpeechBackend::segmented), u"segmented"_s);
    EXPECT_EQ(speechBackendFromReported(u"whisper"_s), SpeechBackend::other);
    EXPECT_EQ(speechBackendFromReported(u""_s), SpeechBackend::other);
}

TEST(RecognitionStreamTest, CancellingStopsTheEngineOnceAndSilencesTheStream)
{
    // The callbacks hold these counters by reference, and destroying a stream can call them, so
    // the counters are declared before the stream and outlive it.
    int stops = 0;
    int events = 0;
    RecognitionStream stream([&] { ++stops; });
    // Connected before the first add, since a Qt signal reaches only the slots connected when it
    // is emitted.
    QObject::connect(&stream, &RecognitionStream::eventArrived, [&](const RecognitionEvent &) { ++events; });
    stream.add(RecognitionListening{});
    stream.cancel();
    // The second cancel must find the stream already ended; otherwise stops would be 2.
    stream.cancel();
    // Arrives after the cancel and is dropped, which leaves events at 1 from the listening event.
    stream.add(RecognitionAudioLevel{0.5, true});
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(stream.isOpen());
}

TEST(RecognitionStreamTest, ErrorsKeepItOpenAndClosingDoesNotStopTheEngineAgain)
{
    int stops = 0;
    int errors = 0;
    int closes = 0;
    std::vector<RecognitionEvent> events;
    {
        // The inner scope destroys the stream before the counts are checked, so a stop from the
        // destructor would show up as well.
        RecognitionStream stream([&] { ++stops; });
        QObject::connect(&stream, &RecognitionStream::eventArrived,
                         [&](const RecognitionEvent &event) { events.push_back(event); });
        QObject::connect(&stream, &RecognitionStream::errorArrived,
                         [&](const ListeningError &) { ++errors; });
        QObject::connect(&stream, &RecognitionStream::closed, [&] { ++closes; });
        // An error does not end the stream: the result added next still has to arrive.
        stream.addError(MicrophoneStartFailure{u"gone"_s, MicrophoneFault::noDevice});
        stream.add(RecognitionResult{TranscriptionResult::fromText(u"hello there", false)});
        stream.close();
        // Dropped because the stream is closed, so the result remains the one event recorded.
        stream.add(RecognitionReloading{});
    } // destroying a closed stream stops nothing
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(closes, 1);
    // Neither the error, the close nor the destructor may call the stop callback here.
    EXPECT_EQ(stops, 0);
    // Stops the test on a wrong count, as the next line reads the first element.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<RecognitionResult>(events[0]).result.words, (QStringList{u"hello"_s, u"there"_s}));
}

TEST(RecognitionStreamTest, DestroyingAnOpenStreamStopsTheEngine)
{
    int stops = 0;
    {
        // Neither cancelled nor closed, so the end of this scope is what has to stop the engine.
        RecognitionStream stream([&] { ++stops; });
    }
    EXPECT_EQ(stops, 1);
}

} // namespace
} // namespace kestrovale
