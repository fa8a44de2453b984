/*
 * Sends 5000 random session messages through the codec and back, and checks that both the message
 * and its text survive. `MessageMaker` draws a kind, passes it to the method for that family, and
 * fills the fields from small helpers for texts, numbers and optional values. They share one
 * seeded generator, so the same build draws the same messages on each run, and one draw more or
 * less changes those that follow. The values lean towards the edges: extreme integers, control
 * characters, empty lists and absent fields.
 */
#include "kestrovale/session/session_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Builds random messages in the form a decoder gives back: the values each
// reader would normalise (an empty format, an input without id, fewer than
// four colours, a language without blocks) are never drawn. Texts hold no
// lone surrogate, which UTF-8 cannot carry.
class MessageMaker
{
public:
    explicit MessageMaker(quint64 seed) : m_random(seed) {}

    /// Each family about as often as its share of the kinds.
    SessionMessage any()
    {
        // Numbers 0 to 16 go to the first family, 17 to 38 to the second, 39 to 54 to the third
        // and the rest to `trust`; 40, say, makes a library or move message. Just the first family
        // uses the number itself, the others draw again. A kind added to the variant makes `trust`
        // more frequent until the bounds here and a case below are changed.
        const size_t kind = below(std::variant_size_v<SessionMessage>);
        if (kind < 17)
            return handshakePrompterOrVoice(kind);
        if (kind < 17 + 22)
            return screenOrMedia();
        if (kind < 17 + 22 + 16)
            return libraryOrMove();
        return trust();
    }

    SessionMessage trust()
    {
        switch (below(5)) {
        case 0:
            return LinkOffer{text(), text(), maybe([this] { return text(); })};
        case 1:
            return LinkOfferResponse{flag(), maybe([this] { return text(); }),
                                     maybe([this] { return text(); })};
        case 2:
            return LinkRevoke{text()};
        case 3:
            return MeasurementObjection{text()};
        default: {
            PrivacyAnswersOffer made{maybe([this] { return flag(); }), maybe([this] { return flag(); }),
                                     integer()};
            // An offer with neither answer is not drawn: without `usage`, `crash` is set for
            // certain, to true or false.
            if (!made.usage)
                made.crash = flag();
            return made;
        }
        }
    }

    SessionMessage handshakePrompterOrVoice(size_t which)
    {
        // `which` runs from 0 to 16, so the default stands for 16 alone.
        switch (which) {
        case 0:
            return hello();
        case 1:
            return SessionCallReady{text(), text(), text()};
        case 2:
            return SessionCall{text()};
        case 3:
            return SessionAuthChallenge{credentials()};
        case 4:
            return SessionAuthConfirm{credentials()};
        case 5:
            return SessionWelcome{kind(), integer(), text(), text(), text(), maybe([this] { return text(); }),
                                  text()};
        case 6:
            return SessionBye{maybe([this] { return text(); })};
        case 7:
            return SessionKeyOffer{text()};
        case 8:
            return SessionEncryptedFrame{text(), text()};
        case 9:
            return script();
        case 10:
            return SessionScriptRequest{maybe([this] { return text(); })};
        case 11: {
            // Made in place: moving a whole snapshot into the variant trips
            // a false maybe-uninitialized warning of GCC 12.
            SessionMessage made(std::in_place_type<SessionSnapshotMessage>);
            std::get<SessionSnapshotMessage>(made).snapshot = snapshot();
            return made;
        }
        case 12:
            return SessionCommandMessage{command()};
        case 13:
            return version();
        case 14:
            return inputs();
        case 15:
            // The optional text is absent or non-empty, never present and empty.
            return VoiceSourceSet{flag(), maybe([this] { return nonEmptyText(); }), text(), position()};
        default:
            return VoiceProgress{text(), position()};
        }
    }

    SessionMessage libraryOrMove()
    {
        // The 16 cases match the 16 that `any` counts for this family; a case added here has to be
        // added there too.
        switch (below(16)) {
        case 0:
            return LibrarySubscribe{};
        case 1:
            return LibraryUnsubscribe{};
        case 2: {
            LibrarySnapshot made;
            // Draws 0, 1 or 2 entries, so the empty list is covered as well.
            for (size_t i = below(3); i > 0; --i)
                made.entries.append({text(), integer(), text()});
            return made;
        }
        case 3: {
            LibraryCollections made;
            for (size_t i = below(3); i > 0; --i)
                made.items.append({nonEmptyText(), text(), maybe([this] { return integer(); })});
            return made;
        }
        case 4:
            return LibraryScriptChanged{{text(), integer(), text()}};
        case 5:
            return LibraryScriptRemoved{text()};
        case 6:
            return EditLeaseRequest{text()};
        case 7:
            return EditLeaseGranted{text(), text()};
        case 8:
            return EditLeaseDenied{text(), text()};
        case 9:
            return EditLeaseUpdate{text(), text(), text()};
        case 10:
            return EditLeaseHeartbeat{text(), text()};
        case 11:
            return EditLeaseRelease{text(), text()};
        case 12:
            return EditLeaseRevoked{text(), text()};
        case 13: {
            EditLeaseEditors made;
            for (size_t i = below(3); i > 0; --i)
                made.editors.insert(text(), text());
            return made;
        }
        case 14: {
            // Drawn first because two fields hang on it: a release names a non-empty id, and a
            // give carries a text. For the other kind each field is left free, so an empty id or a
            // missing text occurs too.
            const TextMoveKind kind = TextMoveKind(below(2));
            return TextMoveAsk{nonEmptyText(), kind, kind == TextMoveKind::release ? nonEmptyText() : text(),
                               integer(), kind == TextMoveKind::give ? std::optional(text()) : maybe([this] {
                                   return text();
                               })};
        }
        default:
            // Takes the verdicts to be numbered from 0 to 5 without gaps.
            return TextMoveAnswer{nonEmptyText(), TextMoveVerdict(below(6)), text(), integer()};
        }
    }

    SessionMessage screenOrMedia()
    {
        // As with the library family, the 22 here is the 22 in `any`.
        switch (below(22)) {
        case 0:
            return ScreenCapabilities{capabilities()};
        case 1:
            return PeerCapabilities{capabilities()};
        case 2:
            return form();
        case 3:
            return StripPlace{frame()};
        case 4: {
            StripState made{{}, maybe([this] { return frame(); }), flag()};
            for (size_t i = below(3); i > 0; --i)
                made.displays.append(frame());
            return made;
        }
        case 5:
            return ScreenRigState{flag(), flag(), real()};
        case 6: {
            ScreenRigSet made{maybe([this] { return flag(); }), maybe([this] { return flag(); }),
                              maybe([this] { return real(); })};
            // At least one of the three is present: when the draws leave all of them out,
            // `mirrorV` gets a value.
            if (!made.mirrorH && !made.mirrorV && !made.textScale)
                made.mirrorV = flag();
            return made;
        }
        case 7:
            return MediaListRequest{text()};
        case 8:
            return MediaListResponse{text(), items()};
        case 9:
            return MediaFetchRequest{text(), text(), integer()};
        case 10:
            return MediaChunkMessage{text(), integer(), text(), flag(), maybe([this] { return text(); })};
        case 11:
            return MediaTransferAbort{text(), maybe([this] { return text(); })};
        case 12:
            return MediaPosterRequest{text(), text()};
        case 13:
            return MediaPosterResponse{text(), maybe([this] { return base64(); })};
        case 14: {
            MediaFilmstripResponse made{text()};
            for (size_t i = below(3); i > 0; --i)
                made.jpgs.append(base64());
            return made;
        }
        case 15:
            // The count lies between 0 and 64, unlike the free integers of most other messages.
            return MediaFilmstripRequest{text(), text(), qint64(below(65))};
        case 16:
            return ProxyRequest{text(), text()};
        case 17:
            return ProxyProgressMessage{text(), real()};
        case 18:
            return ProxyReadyMessage{text(), text(), integer(), flag()};
        case 19:
            return ProxyFailedMessage{text(), maybe([this] { return text(); })};
        case 20:
            return TransferOffer{text(), items(), maybe([this] { return text(); })};
        default:
            return TransferOfferResponse{text(), texts()};
        }
    }

private:
    // The sole source of chance; each helper draws from it in turn.
    std::mt19937_64 m_random;

    DeviceCapabilities capabilities()
    {
        DeviceCapabilities made;
        // Goes up to and including `stripSubtitles`; a capability numbered after it would not be
        // drawn until this bound is moved.
        for (int i = 0; i <= int(DeviceCapability::stripSubtitles); ++i) {
            if (flag())
                made = made.withAll({DeviceCapability(i)});
        }
        return made;
    }
    // Above zero throughout: 1 to 1000 times a power of two from -20 to 19, so from about
    // 0.00000095 to 524288000. Such values are exact in a double.
    double positive() { return std::ldexp(double(below(1000) + 1), int(below(40)) - 20); }
    // The first two numbers may be negative or zero, the last two are above zero, and the text is
    // never empty.
    StripRect frame() { return {nonEmptyText(), real(), real(), positive(), positive()}; }
    // Several fields keep to narrow ranges here: the second is a step of 0.01 from 0 to 1, the two
    // plain counts run from 0 to 99, and the text is non-empty when present.
    ScreenFormSet form()
    {
        return {flag(),
                maybe([this] { return double(below(101)) / 100; }),
                maybe([this] { return nonEmptyText(); }),
                maybe([this] { return flag(); }),
                maybe([this] { return integer(); }),
                maybe([this] { return positive(); }),
                maybe([this] { return positive(); }),
                maybe([this] { return flag(); }),
                maybe([this] { return qint64(below(100)); }),
                maybe([this] { return qint64(below(100)); }),
                maybe([this] { return flag(); })};
    }
    // Real Base64 of a random text, empty when that text is empty, for fields that do not take
    // free text.
    QString base64() { return QString::fromLatin1(text().toUtf8().toBase64()); }
    QList<SessionMediaItem> items()
    {
        QList<SessionMediaItem> made;
        for (size_t i = below(3); i > 0; --i) {
            made.append({text(), text(), integer(), text(), maybe([this] { return integer(); }),
                         maybe([this] { return integer(); })});
        }
        return made;
    }

    // Gives 0 to `count` - 1. The distribution includes its upper bound, hence the subtraction,
    // and `count` must be at least 1, since 0 would wrap round to the largest `size_t`.
    size_t below(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
    bool flag() { return below(2) == 1; }

    // Takes a function and not a value, so that an absent field draws nothing beyond the flag.
    template <typename Make>
    auto maybe(Make make) -> std::optional<decltype(make())>
    {
        if (flag())
            return make();
        return std::nullopt;
    }

    // `longest` counts pieces, not code units: the emoji takes two, so 12 pieces can make a text
    // of 24. The pieces are characters that writers and readers tend to trip over: quotes,
    // backslash, control characters, a line separator, a byte order mark, one beyond 16 bits, and
    // NUL.
    QString text(size_t longest = 12)
    {
        static const char16_t *pieces[] = {u"a", u"Z",      u"0",      u" ",          u"\"",     u"\\",
                                           u"/", u"\n",     u"\t",     u"\u0001",     u"\u007f", u"é",
                                           u"ß", u"\u2028", u"\uFEFF", u"\U0001F600", u"\0"};
        QString made;
        const size_t count = below(longest + 1);
        for (size_t i = 0; i < count; ++i) {
            const char16_t *piece = pieces[below(std::size(pieces))];
            // `fromUtf16` reads up to the first zero, so the NUL piece would come out as an empty
            // string; it is therefore built from a single character.
            made += piece[0] == 0 ? QString(QChar(u'\0')) : QString::fromUtf16(piece);
        }
        return made;
    }
    QString nonEmptyText()
    {
        QString made = text();
        return made.isEmpty() ? u"x"_s : made;
    }
    QStringList texts()
    {
        QStringList made;
        for (size_t i = below(4); i > 0; --i)
            made.append(text());
        return made;
    }
    QStringList credentials()
    {
        QStringList made;
        // One to three entries and no empty one, about one in eight being 256 characters long.
        for (size_t i = 1 + below(3); i > 0; --i)
            made.append(below(8) == 0 ? QString(256, u'q') : nonEmptyText());
        return made;
    }

    // A quarter of the values lie within 2 of the lowest 64-bit number, a quarter within 2 of the
    // highest, and the rest between -1000 and 1000. A codec that took them through a double would
    // round most of the extreme ones, and the comparison would show it.
    qint64 integer()
    {
        switch (below(4)) {
        case 0:
            return std::numeric_limits<qint64>::min() + qint64(below(3));
        case 1:
            return std::numeric_limits<qint64>::max() - qint64(below(3));
        default:
            return qint64(below(2001)) - 1000;
        }
    }
    // Never negative: half the time 0 to 99999, otherwise the largest 64-bit number.
    qint64 position()
    {
        return qint64(below(2)) == 0 ? qint64(below(100000)) : std::numeric_limits<qint64>::max();
    }
    // Each value is finite. A NaN would be unequal to itself and fail the comparison even after a
    // perfect round trip.
    double real()
    {
        switch (below(5)) {
        case 0:
            return double(qint64(below(201)) - 100); // whole values are written with a fraction
        case 1:
            // The largest is 1000 times 2 to the 999th, still below the limit of a double, and the
            // smallest is 2 to the -1000th, so both very long and very small numbers get written.
            return std::ldexp(double(below(1000) + 1), int(below(2000)) - 1000);
        case 2:
            // Equal to 0.0 in a comparison, so if decoding lost the sign, the message would still
            // match and just the second encoding could tell.
            return -0.0;
        default:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(m_random);
        }
    }

    DeviceKind kind() { return DeviceKind(below(int(DeviceKind::unknown) + 1)); }

    SessionHello hello()
    {
        SessionHello made{.version = integer(),
                          .id = text(),
                          .name = text(),
                          .role = SessionRole(below(3)),
                          .kind = kind(),
                          .sec = text(),
                          .pk = text(),
                          .call = flag()};
        return made;
    }

    SessionScriptMessage script()
    {
        return {.id = text(),
                .title = text(),
                .lang = text(),
                .text = text(200),
                .readers = texts(),
                .hash = text(),
                .fmt = maybe([this] { return nonEmptyText(); })};
    }

    SessionSnapshot snapshot()
    {
        SessionSnapshot made;
        made.rev = integer();
        made.scriptId = text();
        made.contentHash = text();
        made.mode = SessionMode(below(2));
        made.phase = SessionPhase(below(6));
        made.playing = flag();
        made.speed = real();
        made.fontScale = real();
        made.position = maybe([this] { return integer(); });
        made.resetNonce = integer();
        // Half the snapshots have the fixed word, the others any text, the empty one included, so
        // unknown modes must survive the trip too.
        made.readingMode = flag() ? u"plain"_s : text();
        made.highlightLead = integer();
        made.readingLine = flag();
        made.readingLinePos = real();
        made.pills = flag();
        made.theme = text();
        made.themeColors = maybe([this] {
            QList<qint64> colors;
            // Four to seven colours when there are any. Each is a number of up to 32 bits or any
            // integer, negative and extreme ones among them.
            for (size_t i = 4 + below(4); i > 0; --i)
                colors.append(flag() ? qint64(below(0x100000000)) : integer());
            return colors;
        });
        made.presentTo = texts();
        made.voiceCause = maybe([this] { return text(); });
        return made;
    }

    SessionCommand command()
    {
        // The default takes index 9 and whatever lies beyond it, so a command added to the variant
        // would be drawn as `SeekTo` until it has a case of its own.
        switch (below(std::variant_size_v<SessionCommand>)) {
        case 0:
            return PlayCommand{};
        case 1:
            return PauseCommand{};
        case 2:
            return TogglePlay{};
        case 3:
            return ResetCommand{};
        case 4:
            return SetMode{SessionMode(below(2))};
        case 5:
            return SetSpeed{real()};
        case 6:
            return NudgeSpeed{real()};
        case 7:
            return SetFontScale{real()};
        case 8:
            return NudgeFontScale{real()};
        default:
            return SeekTo{integer()};
        }
    }

    ScriptVersionMessage version()
    {
        ScriptVersionMessage made{.orig = text(), .strip = flag()};
        if (flag()) {
            made.lang = nonEmptyText();
            made.blocks = texts();
            // `texts` may return an empty list; the extra block makes sure that a language comes
            // with at least one.
            made.blocks.append(text());
            // Drawn apart from the blocks, so the two lists can differ in length: 0 to 3 ids
            // beside 1 to 4 blocks.
            made.ids = texts();
        }
        return made;
    }

    VoiceInputs inputs()
    {
        VoiceInputs made{.ok = flag(), .vc = maybe([this] { return text(); })};
        // A reason goes with a refusal alone; when `ok` is true, `why` stays absent.
        if (!made.ok)
            made.why = maybe([this] { return text(); });
        for (size_t i = below(4); i > 0; --i)
            made.inputs.append({nonEmptyText(), text(), flag()});
        // Need not name one of the inputs above, so the codec has to carry a choice that is not in
        // the list.
        made.chosen = maybe([this] { return nonEmptyText(); });
        made.fellBack = flag();
        return made;
    }
};

TEST(SessionCodecProperty, DecodingWhatIsEncodedGivesTheMessageAndTheSameTextAgain)
{
    // A fixed seed, so a failure comes back at the same message when the same build runs again.
    MessageMaker maker(0x5e551011);
    for (int i = 0; i < 5000; ++i) {
        const SessionMessage message = maker.any();
        const QString written = SessionCodec::encode(message);
        const std::optional<SessionMessage> decoded = SessionCodec::decode(written);
        // Stops at the first difference and prints the text that caused it. It also guards the
        // next line: an empty result is unequal to any message, so `decoded` is not opened without
        // a value.
        ASSERT_EQ(decoded, message) << written.toStdString();
        // Finds what equality overlooks, such as a lost sign of zero: the decoded message must
        // give the same text, character for character.
        ASSERT_EQ(SessionCodec::encode(*decoded), written);
        // The same message encoded twice must give one text, so the output may not depend on
        // anything that changes between calls.
        ASSERT_EQ(SessionCodec::encode(message), written);
    }
}

} // namespace
