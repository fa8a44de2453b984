/*
 * Checks the English text that goes with a voice-lock status, both as shown and as spoken. A table
 * of cases passes the same status and pack name to vezizAvorLine and vezizAvorSpokenLabel, and a
 * separate test calls vezizAvorPausedLine directly. The expected wording is written out here
 * instead of being read from the catalog, so changing a catalog text means changing it here too.
 */
#include "kestrovale/voice_lock/veziz_avor_lines.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const char *const needsPack = "Works with a downloaded speech pack. Tap to choose one.";
const char *const failed = "Couldn't focus on your voice, so everyone nearby is heard.";
// Holds the pack name of `whisper` below, so the two must change together. The curly quotes are
// not ASCII, which is why the rows go through QString::fromUtf8 before comparing.
const char *const paused
    = "VezizAvor is paused for this read: this device can't run it together with the “Whisper Small” model.";

struct LineCase {
    const char *name;
    VoiceFocusStatus status;
    std::optional<QString> pausedPack;
    // None means that no line is shown at all, as for off, on and the two turning states.
    std::optional<const char *> line;
    // Never empty: the title alone when there is no line, else the title, a middle dot and the
    // line, or the line alone when it already starts with the title.
    const char *spoken;
};

class VezizAvorLines : public ::testing::TestWithParam<LineCase>
{
protected:
    static const l10n::AppLocalizations &english()
    {
        // Looked up on the first call and kept for the rest of the run, so the reference returned
        // stays usable in later rows.
        static const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
        return *catalog;
    }
};

TEST_P(VezizAvorLines, SayWhatTheStatusMeans)
{
    const LineCase &row = GetParam();
    const std::optional<QString> line = vezizAvorLine(english(), row.status, row.pausedPack);
    // No line and an empty line are different results: an optional holding an empty string would
    // fail against nullopt.
    if (row.line)
        EXPECT_EQ(line, QString::fromUtf8(*row.line));
    else
        EXPECT_EQ(line, std::nullopt);
    EXPECT_EQ(vezizAvorSpokenLabel(english(), row.status, row.pausedPack), QString::fromUtf8(row.spoken));
}

const std::optional<QString> whisper = u"Whisper Small"_s;

// Every status, with and without the name of a pack voice lock is paused on:
// the name counts only while suspended, and a line that names voice lock
// itself is spoken without the title in front.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Statuses, VezizAvorLines, ::testing::Values(
    LineCase{"off", VoiceFocusStatus::off, std::nullopt, std::nullopt, "VezizAvor"},
    LineCase{"off with a name", VoiceFocusStatus::off, whisper, std::nullopt, "VezizAvor"},
    LineCase{"on", VoiceFocusStatus::on, std::nullopt, std::nullopt, "VezizAvor"},
    LineCase{"on with a name", VoiceFocusStatus::on, whisper, std::nullopt, "VezizAvor"},
    LineCase{"turning on", VoiceFocusStatus::turningOn, std::nullopt, std::nullopt, "VezizAvor"},
    LineCase{"turning on with a name", VoiceFocusStatus::turningOn, whisper, std::nullopt, "VezizAvor"},
    LineCase{"turning off", VoiceFocusStatus::turningOff, std::nullopt, std::nullopt, "VezizAvor"},
    LineCase{"turning off with a name", VoiceFocusStatus::turningOff, whisper, std::nullopt, "VezizAvor"},
    LineCase{"needs a pack", VoiceFocusStatus::needsPack, std::nullopt, needsPack,
             "VezizAvor · Works with a downloaded speech pack. Tap to choose one."},
    LineCase{"needs a pack with a name", VoiceFocusStatus::needsPack, whisper, needsPack,
             "VezizAvor · Works with a downloaded speech pack. Tap to choose one."},
    LineCase{"unavailable", VoiceFocusStatus::unavailable, std::nullopt, failed,
             "VezizAvor · Couldn't focus on your voice, so everyone nearby is heard."},
    LineCase{"unavailable with a name", VoiceFocusStatus::unavailable, whisper, failed,
             "VezizAvor · Couldn't focus on your voice, so everyone nearby is heard."},
    LineCase{"suspended", VoiceFocusStatus::suspended, std::nullopt, failed,
             "VezizAvor · Couldn't focus on your voice, so everyone nearby is heard."},
    LineCase{"suspended with a name", VoiceFocusStatus::suspended, whisper, paused, paused}),
    kestrovale::testing::RowName());
// clang-format on

TEST(VezizAvorPausedLine, NamesThePackOrFallsBackToTheFailure)
{
    const auto catalog = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    // A pack name that the table does not use, so a line with a fixed name in it would fail here.
    EXPECT_EQ(
        vezizAvorPausedLine(*catalog, u"Parakeet"_s),
        u"VezizAvor is paused for this read: this device can't run it together with the “Parakeet” model."_s);
    // Compared with the catalog entry itself; the wording is pinned by the suspended row without a
    // name.
    EXPECT_EQ(vezizAvorPausedLine(*catalog, std::nullopt), catalog->voiceFocusFailed());
}

} // namespace
