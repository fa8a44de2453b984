// The banner over the remote editor: each face of the model gives its
// text, its glyphs, its ground and its trailing part.
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor_remote_view/remote_banner.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// One case of the table: a face and what the banner's getters must answer for it. spinner comes
// last with a default, so just the row that expects one has to name it.
struct BannerRow {
    const char *name;
    RemoteBannerFace face;
    QString message;
    QString leadingGlyph;
    RemoteBanner::Ground ground;
    QString trailingGlyph;
    QString trailingText;
    bool spinner = false;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BannerRow. A
// failing case then prints its name and not the bytes of the struct.
void PrintTo(const BannerRow &row, std::ostream *out)
{
    *out << row.name;
}

// Shared by the two offline rows, which differ in penPending alone and must read the same.
const QString suspended
    = u"Device offline — your edits are saved on this computer and sync when it reconnects."_s;

// Carries no state of its own; each row of the table makes one run of the test below.
class RemoteBannerFaces : public ::testing::TestWithParam<BannerRow>
{};

// The banner is never shown and no event loop is run: setFace builds the parts on the spot, so the
// getters can be read right after it.
TEST_P(RemoteBannerFaces, ShowTheirTextGlyphsAndTrailingPart)
{
    const BannerRow &row = GetParam();
    QWidget window;
    // Theme and language go onto the window before the banner is made, because its constructor
    // already builds parts and looks both up from the widget.
    DeskThemeScope::install(&window, DeskColors::light());
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
    // A face unlike the first, so that each row's face is a change.
    RemoteBanner banner(&window);
    // Holding leaves the trailing glyph "dot" and the text "live sync" behind, so a row that
    // expects both empty also proves that rebuild clears them. The holding row still differs, by
    // its label: "first" against "Studio phone".
    banner.setFace({.banner = RemoteBannerCase::holding, .deviceLabel = u"first"_s});
    banner.setFace(row.face);

    EXPECT_EQ(banner.message(), row.message);
    EXPECT_EQ(banner.leadingGlyph(), row.leadingGlyph);
    // ground works from the face on each call, so this checks the choice of tint and not the
    // painted pixels.
    EXPECT_EQ(banner.ground(), row.ground);
    EXPECT_EQ(banner.trailingGlyph(), row.trailingGlyph);
    EXPECT_EQ(banner.trailingText(), row.trailingText);
    EXPECT_EQ(banner.spinnerShown(), row.spinner);
}

// The texts are those of the English catalog, word for word, so a change of wording there must be
// made here too. The row for the pen taken back also sets linkedFile, to hold the rule that a
// notice goes before the linked file's text. Empty braces stand for an empty string, as mirror and
// idle faces have no trailing glyph or text. Fields named in a face must keep the order in which
// the struct declares them, or the code does not compile.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteBannerFaces,
    ::testing::Values(
        BannerRow{"mirror of a Notion page",
                  {.banner = RemoteBannerCase::mirror, .mirrorSource = RemoteMirrorSource::notion},
                  u"Mirrors Notion — read-only here. Copy to this computer to edit."_s,
                  u"lock"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"mirror of a Google document",
                  {.banner = RemoteBannerCase::mirror, .mirrorSource = RemoteMirrorSource::googleDocs},
                  u"Mirrors Google Docs — read-only here. Copy to this computer to edit."_s,
                  u"lock"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"mirror of a linked file",
                  {.banner = RemoteBannerCase::mirror, .mirrorSource = RemoteMirrorSource::linkedFile},
                  u"Mirrors a linked file — read-only here. Copy to this computer to edit."_s,
                  u"lock"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"another device holds the pen",
                  {.banner = RemoteBannerCase::editingElsewhere, .editorName = u"Mira's iPad"_s},
                  u"Editing on Mira's iPad… Live read-only — you see edits as they type."_s,
                  u"dot"_s,
                  RemoteBanner::Ground::accent,
                  u"eye"_s,
                  u"live view"_s},
        BannerRow{"this computer holds the pen",
                  {.banner = RemoteBannerCase::holding, .deviceLabel = u"Studio phone"_s},
                  u"Editing — changes go to Studio phone in real time."_s,
                  u"pen"_s,
                  RemoteBanner::Ground::accent,
                  u"dot"_s,
                  u"live sync"_s},
        BannerRow{"no pen",
                  {.banner = RemoteBannerCase::idle},
                  u"Start typing to edit — changes sync live."_s,
                  u"eye"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"no pen, one asked for",
                  {.banner = RemoteBannerCase::idle, .penPending = true},
                  u"Start typing to edit — changes sync live."_s,
                  u"eye"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {},
                  true},
        BannerRow{"no pen on a linked file",
                  {.banner = RemoteBannerCase::idle, .linkedFile = true},
                  u"A linked file — start typing to edit; changes are saved to the file itself."_s,
                  u"eye"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"the pen was taken back",
                  {.banner = RemoteBannerCase::idle, .notice = RemoteNotice::penRevoked, .linkedFile = true},
                  u"The pen timed out — back to read-only."_s,
                  u"eye"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"offline edits went home",
                  {.banner = RemoteBannerCase::idle, .notice = RemoteNotice::draftResumed},
                  u"Reconnected — your offline edits synced back."_s,
                  u"eye"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"an offline edit kept as a copy",
                  {.banner = RemoteBannerCase::idle, .notice = RemoteNotice::keptAsCopy},
                  u"This changed on the device while you were offline — your version was kept as a copy on "
                  u"this computer."_s,
                  u"eye"_s,
                  RemoteBanner::Ground::neutral,
                  {},
                  {}},
        BannerRow{"the home is away",
                  {.banner = RemoteBannerCase::offline},
                  suspended,
                  u"reconnect"_s,
                  RemoteBanner::Ground::amber,
                  u"dot"_s,
                  u"saving locally"_s},
        // The spinner belongs to the idle face alone.
        BannerRow{"the home is away while a pen is asked for",
                  {.banner = RemoteBannerCase::offline, .penPending = true},
                  suspended,
                  u"reconnect"_s,
                  RemoteBanner::Ground::amber,
                  u"dot"_s,
                  u"saving locally"_s}));

// Covers the step from a face with a spinner to one without, which the table does not: there each
// row starts from a holding face.
TEST(RemoteBanner, TheSpinnerGoesWhenTheAnswerComes)
{
    QWidget window;
    DeskThemeScope::install(&window, DeskColors::dark());
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"en"));
    RemoteBanner banner(&window);
    banner.setFace({.banner = RemoteBannerCase::idle, .penPending = true});
    // Stops here on failure, since the check that the spinner has gone means nothing if it was
    // never there.
    ASSERT_TRUE(banner.spinnerShown());
    banner.setFace({.banner = RemoteBannerCase::holding, .deviceLabel = u"Tab"_s});
    // The old spinner widget is merely hidden and queued for deletion, as no event loop has run
    // since; the banner must report it gone all the same.
    EXPECT_FALSE(banner.spinnerShown());
    // The new face brings its trailing part within the same call, so the spinner gives way to the
    // live sync mark with no state between.
    EXPECT_EQ(banner.trailingText(), u"live sync"_s);
}

} // namespace
