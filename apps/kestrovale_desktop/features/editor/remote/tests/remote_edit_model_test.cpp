/*
 * Drives one RemoteEditModel against a fake surface and a hand-moved clock, and checks both what
 * the model shows and what the surface recorded: pen requests, pushes, releases, drafts and
 * copies. A test opens a script at a known revision, types or saves, answers the pen request
 * itself and then plays the home by publishing newer versions. Nothing moves on its own, so a
 * request stays pending until the test answers it, and the quiet spell ends only through
 * clock->advance. Surface state set before open is what the model starts from, while the later
 * tell calls reach a model already running.
 */
#include "remote_edit_fixture.h"

#include <chrono>

namespace kestrovale::testing {
namespace {

using namespace std::chrono_literals;

class RemoteEditModelTest : public RemoteEditFixture
{
protected:
    // Tests that begin offline switch this off again before they open a script, so the model
    // starts in that state.
    void SetUp() override { surface->setOnline(device, true); }

    /// Opens "v1" at revision 1, types `text` and holds the pen.
    void holdWith(const QString &text)
    {
        open(homeScript(u"v1"_s, 1));
        type(text);
        // The typed text is already waiting when the grant arrives, so the grant sends it: a test
        // that starts here has one push recorded and the same text in the draft.
        grant();
    }
};

// --- Where no pen is asked for ------------------------------------------

struct NoPenCase {
    const char *name;
    ScriptSource source;
    // Null together with ScriptSource::file is what keeps the linked file from being edited here.
    // With the source text present the same kind of script does ask for the pen, as
    // ALinkedFileWithItsSourceIsEditableWithoutFormatting shows.
    std::optional<QString> sourceText;
    std::optional<QString> editorElsewhere;
};

class NoPenRequest : public RemoteEditModelTest, public ::testing::WithParamInterface<NoPenCase>
{};

TEST_P(NoPenRequest, TypingAndSavingNeverAskForThePen)
{
    const NoPenCase &row = GetParam();
    // Null in the first three rows, so there only the script's source can hold the request back.
    // The last row has an ordinary local source and depends on the other editor alone.
    surface->setEditorElsewhere(device, scriptId, row.editorElsewhere);
    open(homeScript(u"v1"_s, 1, row.source, row.sourceText));

    // Typing and saveNow can each ask for the pen by themselves, so both are tried before the
    // request count is read.
    type(u"v1 more"_s);
    EXPECT_FALSE(model->saveNow().has_value());

    EXPECT_EQ(surface->acquires(), 0);
    EXPECT_TRUE(surface->pushes().isEmpty());
    EXPECT_TRUE(std::holds_alternative<EditLeaseIdle>(model->pen()));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NoPenRequest,
    ::testing::Values(NoPenCase{"notion", ScriptSource::notion, std::nullopt, std::nullopt},
                      NoPenCase{"googleDocs", ScriptSource::googleDocs, std::nullopt, std::nullopt},
                      NoPenCase{"linkedFileWithoutSource", ScriptSource::file, std::nullopt, std::nullopt},
                      NoPenCase{"editedElsewhere", ScriptSource::local, std::nullopt, u"Ana's iPad"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// --- The pen's life -----------------------------------------------------

TEST_F(RemoteEditModelTest, ShortGapsKeepThePenAndFiveQuietSecondsGiveItBack)
{
    holdWith(u"v1 a"_s);
    // Each edit restarts the countdown. After 4 s + 4 s the pen is still held although 8 s have
    // passed since the first edit, because only 4 s have passed since the second.
    clock->advance(4s);
    type(u"v1 ab"_s);
    clock->advance(4s);
    EXPECT_TRUE(std::holds_alternative<EditLeaseHolding>(model->pen()));
    EXPECT_TRUE(surface->releases().isEmpty());

    // 4 s + 1 s since the last edit reaches the limit exactly, so the release has to come at five
    // seconds and not at the first moment after them.
    clock->advance(1s);
    EXPECT_TRUE(std::holds_alternative<EditLeaseIdle>(model->pen()));
    ASSERT_EQ(surface->releases().size(), 1);
    // The last copy went home once more just before the pen did.
    EXPECT_EQ(surface->pushes().last().script.text(), u"v1 ab"_s);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::idle);
}

TEST_F(RemoteEditModelTest, ASaveWaitingForThePenIsPushedWhenItIsGranted)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 a"_s);
    // The request is out but unanswered, so the edit may only wait: the banner reports a pending
    // pen and nothing has been pushed.
    EXPECT_TRUE(model->banner().penPending);
    EXPECT_TRUE(surface->pushes().isEmpty());

    grant();

    ASSERT_EQ(surface->pushes().size(), 1);
    const FakeRemoteEditSurface::Push &push = surface->pushes().first();
    EXPECT_EQ(push.script.text(), u"v1 a"_s);
    EXPECT_TRUE(push.underPen);
    EXPECT_EQ(push.script.updatedAt(), clock->currentUtc().toLocal());
    // A push does not clear the draft. It stays until a version from the home settles it, so text
    // that gets lost on the way can still be recovered.
    EXPECT_EQ(draft(), u"v1 a"_s);
    const RemoteBannerFace face = model->banner();
    EXPECT_EQ(face.banner, RemoteBannerCase::holding);
    EXPECT_EQ(face.deviceLabel, u"Studio Mac"_s);
}

TEST_F(RemoteEditModelTest, APenAskedForBySaveNowAloneIsGivenBackToo)
{
    open(homeScript(u"v1"_s, 1));
    // Nothing was typed, so saveNow alone must start the quiet countdown as well as ask for the
    // pen. Otherwise the granted pen would have no edit whose quiet spell could end it.
    ASSERT_TRUE(model->saveNow().has_value());
    grant();
    clock->advance(RemoteEditModel::idleRelease);
    EXPECT_EQ(surface->releases().size(), 1);
}

// --- Save-now's notice ----------------------------------------------------

struct SaveNowCase {
    const char *name;
    bool online;
    QString text;
    QString icon;
    // Alpha is in the top byte, as in QRgb. The two rows use the same values as
    // RemoteBanner::green and RemoteBanner::amber.
    quint32 argb;
};

class SaveNowNotice : public RemoteEditModelTest, public ::testing::WithParamInterface<SaveNowCase>
{};

TEST_P(SaveNowNotice, SaysWhereTheEditWent)
{
    const SaveNowCase &row = GetParam();
    surface->setOnline(device, row.online);
    open(homeScript(u"v1"_s, 1));
    type(u"v1 a"_s);

    // The notice is chosen at the moment of the call from the online state. No grant has been
    // given here, so it does not wait for the pen.
    const std::optional<EditorNotice> notice = model->saveNow();

    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(
        *notice,
        (EditorNotice{.kind = EditorNoticeKind::host, .text = row.text, .icon = row.icon, .argb = row.argb}));
    // Typing has already asked for the pen when saveNow runs, so the second ask must join the
    // pending request: one acquire online, not two.
    EXPECT_EQ(surface->acquires(), row.online ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveNowNotice,
                         ::testing::Values(SaveNowCase{"online", true, u"Synced"_s, u"check"_s, 0xFF30D158},
                                           SaveNowCase{"offline", false, u"Saved locally"_s, u"reconnect"_s,
                                                       0xFFFF9F0A}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(RemoteEditModelTest, OfflineSavesBecomeDraftsWithoutAPenRequest)
{
    surface->setOnline(device, false);
    open(homeScript(u"v1"_s, 3));
    type(u"v1 a"_s);

    EXPECT_EQ(surface->acquires(), 0);
    ASSERT_EQ(surface->savedDrafts().size(), 1);
    // The draft records the revision the text was opened at, 3 here, so it stays known which
    // version the edit was made on.
    EXPECT_EQ(surface->savedDrafts().first().baseRevision, 3);
    EXPECT_EQ(draft(), u"v1 a"_s);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::offline);
}

// --- Reconnection -------------------------------------------------------

TEST_F(RemoteEditModelTest, AfterAReconnectionTheBannerStaysOfflineUntilTheHubSettlesTheDraft)
{
    surface->setOnline(device, false);
    // Stored before open, so the model has to resume this text instead of showing the home's "v1".
    surface->setDraftText(device, scriptId, u"v1 offline"_s);
    open(homeScript(u"v1"_s, 1));
    EXPECT_EQ(shownText(), u"v1 offline"_s);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::offline);

    // Being online again is not enough, since the draft may still turn out to conflict with the
    // home. Until the hub has settled it, the banner stays offline and an edit must not ask for
    // the pen.
    surface->tellOnline(device, true);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::offline);
    model->localEdit(scriptId);
    EXPECT_EQ(surface->acquires(), 0);

    surface->tellDraftSettled(device, scriptId);
    const RemoteBannerFace face = model->banner();
    EXPECT_EQ(face.banner, RemoteBannerCase::idle);
    EXPECT_EQ(face.notice, RemoteNotice::draftResumed);
}

TEST_F(RemoteEditModelTest, ASuspendedPenKeepsSavingDraftsUntilTheDeviceIsBack)
{
    holdWith(u"v1 a"_s);
    surface->tellPen(device, scriptId, EditLeaseSuspended{});
    surface->tellOnline(device, false);
    type(u"v1 ab"_s);
    EXPECT_EQ(draft(), u"v1 ab"_s);
    // This is still the single push from holdWith. The edit made under the suspended pen goes to
    // the draft only.
    EXPECT_EQ(surface->pushes().size(), 1);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::offline);

    // The pen held before the break is gone by the time the device is back, so the hub's verdict
    // on the draft decides what happens to the edit.
    surface->setPen(device, scriptId, EditLeaseIdle{});
    surface->tellOnline(device, true);
    surface->tellConflict(
        {.deviceId = device, .scriptId = scriptId, .copy = homeScript(u"v1 ab"_s, 0).withId(u"s9"_s)});

    EXPECT_EQ(model->banner().notice, RemoteNotice::keptAsCopy);
    // The hub has put the draft aside as "s9", so the screen falls back to the last version the
    // home gave, which is still the one opened.
    EXPECT_EQ(shownText(), u"v1"_s);
}

TEST_F(RemoteEditModelTest, AConflictOpensTheNewLocalText)
{
    surface->setOnline(device, false);
    surface->setDraftText(device, scriptId, u"v1 offline"_s);
    open(homeScript(u"v1"_s, 1));
    QStringList opened;
    QObject::connect(model.get(), &RemoteEditModel::openLocalScript,
                     [&](const QString &id) { opened.append(id); });

    // The script id matches but the device does not. A conflict concerns this screen only when it
    // comes from its own device.
    surface->tellConflict({.deviceId = u"other"_s, .scriptId = scriptId, .copy = homeScript(u"x"_s, 0)});
    EXPECT_TRUE(opened.isEmpty());
    surface->tellConflict(
        {.deviceId = device, .scriptId = scriptId, .copy = homeScript(u"x"_s, 0).withId(u"s9"_s)});

    ASSERT_EQ(opened.size(), 1);
    // The signal carries the id of the stored copy, not that of the remote script, since the copy
    // is the text to open next.
    EXPECT_EQ(opened.first(), u"s9"_s);
}

// --- New versions from the home -----------------------------------------

TEST_F(RemoteEditModelTest, AHomeVersionEqualToTheLocalCopyReplacesItWhateverItsRevision)
{
    holdWith(u"v1 a"_s);
    clock->advance(RemoteEditModel::idleRelease);
    ASSERT_EQ(shownText(), u"v1 a"_s);

    // Revision 1 is the one already open, so comparing revisions alone would ignore this version
    // and leave the draft behind. Equal text is what settles it.
    publish(u"v1 a"_s, 1);

    EXPECT_EQ(model->shown(), homeScript(u"v1 a"_s, 1));
    EXPECT_EQ(draft(), std::nullopt);
    // The replaced copy has the text already on screen, so the editor needs no reload.
    EXPECT_EQ(model->reloadCount(), 0);
}

TEST_F(RemoteEditModelTest, WhileThePenIsHeldNewHomeRevisionsOnlyMoveTheOwnersRevision)
{
    holdWith(u"v1 a"_s);
    // The home confirms the pushed text as revision 2 while typing goes on. The hold and the shown
    // text stay, and only the base moves, so the next draft is stored against 2 instead of 1.
    publish(u"v1 a"_s, 2);
    type(u"v1 ab"_s);
    EXPECT_EQ(shownText(), u"v1 ab"_s);
    EXPECT_EQ(surface->savedDrafts().last().baseRevision, 2);
}

TEST_F(RemoteEditModelTest, AnotherScriptFromTheShellGivesTheOldPenBack)
{
    holdWith(u"v1 a"_s);
    model->setScript(homeScript(u"w"_s, 7).withId(u"s2"_s));
    ASSERT_EQ(surface->releases().size(), 1);
    // The release must name the script that was left, although the model already shows "s2" by
    // then.
    EXPECT_EQ(surface->releases().first().second, scriptId);
    EXPECT_EQ(shownText(), u"w"_s);
    // The old script's quiet countdown has to end with the switch, or it would give the same pen
    // back a second time here.
    clock->advance(RemoteEditModel::idleRelease);
    EXPECT_EQ(surface->releases().size(), 1);
}

// --- The header and the banner's faces ----------------------------------

struct GlyphCase {
    const char *name;
    std::optional<ScriptHome> home;
    QString label;
    QString glyph;
};

// The label is searched for parts of words without regard to case: "IMAC" and "Lena's MacBook"
// both contain "mac" and give "monitor". A label that matches nothing, even an empty one, gives
// "phone". A cloud home is decided before the label is read, so "Mac" still gives "cloud".
class HomeGlyph : public ::testing::TestWithParam<GlyphCase>
{};

TEST_P(HomeGlyph, ComesFromTheHomesKindThenItsLabel)
{
    EXPECT_EQ(remoteHomeGlyph(GetParam().home, GetParam().label), GetParam().glyph);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HomeGlyph,
    ::testing::Values(GlyphCase{"macAnyCase", std::nullopt, u"Lena's MacBook"_s, u"monitor"_s},
                      GlyphCase{"macUpper", std::nullopt, u"IMAC"_s, u"monitor"_s},
                      GlyphCase{"desktop", std::nullopt, u"Office Desktop"_s, u"monitor"_s},
                      GlyphCase{"studio", std::nullopt, u"Studio"_s, u"monitor"_s},
                      GlyphCase{"pad", std::nullopt, u"iPad mini"_s, u"tablet"_s},
                      GlyphCase{"tablet", std::nullopt, u"Galaxy Tablet"_s, u"tablet"_s},
                      GlyphCase{"other", std::nullopt, u"Pixel 8"_s, u"phone"_s},
                      GlyphCase{"empty", std::nullopt, u""_s, u"phone"_s},
                      GlyphCase{"cloudWhateverLabel", ScriptHome{ScriptHomeKind::cloud, u"c"_s, u"Mac"_s},
                                u"Mac"_s, u"cloud"_s}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(RemoteEditModelTest, TheHomeLabelFallsBackFromTheNameToTheHomeToTheLastEditor)
{
    const Script bare = homeScript(u"v1"_s, 1);
    // The blanks around the label check that it is trimmed before it is shown and before the glyph
    // is chosen.
    const Script homed = bare.copyWith({.home = ScriptHome::device(u"d"_s, u" Ana's iPad "_s)});
    const Script edited = bare.copyWith({.lastEditedBy = EditorRef{u"d"_s, u"Pixel"_s}});

    // A device name made only of blanks counts as no name, so the home's own label is used.
    open(homed, u"  "_s);
    EXPECT_EQ(model->home(), (RemoteHome{u"tablet"_s, u"Ana's iPad"_s}));
    open(edited, u""_s);
    EXPECT_EQ(model->home(), (RemoteHome{u"phone"_s, u"Pixel"_s}));
    open(bare, u""_s);
    EXPECT_EQ(model->home(), std::nullopt);
    type(u"v1 a"_s);
    grant();
    // With no name, home or last editor, home() is null, yet the banner still has to name
    // something, so it uses the device id.
    EXPECT_EQ(model->banner().deviceLabel, device);
}

TEST_F(RemoteEditModelTest, ALinkedFileWithItsSourceIsEditableWithoutFormatting)
{
    // The device allows formatting, so canFormat() can only be false because the script is a
    // linked file.
    surface->setCanFormat(device, true);
    open(homeScript(u""_s, 1, ScriptSource::file, u"# Notes"_s));

    EXPECT_FALSE(model->canFormat());
    const RemoteBannerFace idle = model->banner();
    EXPECT_EQ(idle.banner, RemoteBannerCase::idle);
    EXPECT_TRUE(idle.linkedFile);

    type(u"# Notes\nmore"_s);
    grant();
    ASSERT_EQ(surface->pushes().size(), 1);
    // An edit to a linked file travels in sourceText, line break included, and the draft holds
    // that same raw text.
    EXPECT_EQ(surface->pushes().first().script.sourceText(), u"# Notes\nmore"_s);
    EXPECT_EQ(draft(), u"# Notes\nmore"_s);
}

struct MirrorCase {
    const char *name;
    ScriptSource source;
    RemoteMirrorSource mirror;
};

class MirrorBanner : public RemoteEditModelTest, public ::testing::WithParamInterface<MirrorCase>
{};

TEST_P(MirrorBanner, NamesWhereTheMirrorComesFrom)
{
    // Another editor is present in each row too, so the rows also show that a mirrored source
    // takes precedence over editingElsewhere in the banner.
    surface->setEditorElsewhere(device, scriptId, u"Ana"_s);
    // No source text is passed, which is what turns the "file" row into a mirror.
    open(homeScript(u"v1"_s, 1, GetParam().source));
    const RemoteBannerFace face = model->banner();
    EXPECT_EQ(face.banner, RemoteBannerCase::mirror);
    EXPECT_EQ(face.mirrorSource, GetParam().mirror);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MirrorBanner,
    ::testing::Values(MirrorCase{"notion", ScriptSource::notion, RemoteMirrorSource::notion},
                      MirrorCase{"googleDocs", ScriptSource::googleDocs, RemoteMirrorSource::googleDocs},
                      MirrorCase{"file", ScriptSource::file, RemoteMirrorSource::linkedFile}),
    [](const auto &row) { return std::string(row.param.name); });

// --- Edits that cannot go home are kept -----------------------------------

TEST_F(RemoteEditModelTest, ADeniedPenKeepsTheEditAsADraftOfferedAsACopy)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 mine"_s);
    // This one answer has to do three things: keep the edit from being pushed, mark the script as
    // edited by the named device, and bring the home's text back on screen.
    ASSERT_TRUE(surface->answerAcquire(scriptId, EditLeaseDeniedState{u"Ana's iPad"_s}));

    EXPECT_TRUE(surface->pushes().isEmpty());
    EXPECT_EQ(model->editorElsewhere(), u"Ana's iPad"_s);
    EXPECT_EQ(model->banner().editorName, u"Ana's iPad"_s);
    EXPECT_EQ(shownText(), u"v1"_s);
    // The refused text was on screen, so returning to "v1" takes one reload of the editor.
    EXPECT_EQ(model->reloadCount(), 1);
    // The refused edit is held twice: as droppedEdit for the offer on screen, and in the stored
    // draft until a copy exists.
    ASSERT_TRUE(model->droppedEdit().has_value());
    EXPECT_EQ(model->droppedEdit()->text(), u"v1 mine"_s);
    EXPECT_EQ(draft(), u"v1 mine"_s);

    const std::optional<Script> copy = keepAsCopy();

    ASSERT_TRUE(copy.has_value());
    ASSERT_EQ(surface->copies().size(), 1);
    EXPECT_EQ(surface->copies().first().text(), u"v1 mine"_s);
    EXPECT_EQ(model->droppedEdit(), std::nullopt);
    // The draft may go only because the copy was stored. ACopyThatCannotBeStoredStaysOffered
    // covers the other outcome.
    EXPECT_EQ(draft(), std::nullopt);
    EXPECT_TRUE(toldKeptAsCopy);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::editingElsewhere);
}

TEST_F(RemoteEditModelTest, ASaveWhileAnotherDeviceEditsIsToldAndKept)
{
    open(homeScript(u"v1"_s, 1));
    QStringList told;
    QObject::connect(model.get(), &RemoteEditModel::editingElsewhereTold,
                     [&](const QString &name) { told.append(name); });
    // The other editor is known before the save, so the save is refused on the spot, without a pen
    // request that could only be denied.
    surface->tellEditorsElsewhere(device, {{scriptId, u"Ana's iPad"_s}});

    save(u"v1 late"_s);

    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), u"Ana's iPad"_s);
    EXPECT_EQ(surface->acquires(), 0);
    ASSERT_TRUE(model->droppedEdit().has_value());
    EXPECT_EQ(model->droppedEdit()->text(), u"v1 late"_s);
    EXPECT_EQ(draft(), u"v1 late"_s);

    // The other editor took the text up: nothing is left to keep.
    publish(u"v1 late"_s, 2);
    EXPECT_EQ(model->droppedEdit(), std::nullopt);
    EXPECT_EQ(draft(), std::nullopt);
}

TEST_F(RemoteEditModelTest, AnotherEditorTakingThePenKeepsTheWaitingCopy)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 mine"_s);
    // The pen request is still unanswered at this point. The waiting text must become a dropped
    // edit from this news alone, without a denial.
    surface->tellEditorsElsewhere(device, {{scriptId, u"Ana's iPad"_s}});

    EXPECT_EQ(shownText(), u"v1"_s);
    EXPECT_EQ(model->reloadCount(), 1);
    ASSERT_TRUE(model->droppedEdit().has_value());
    EXPECT_EQ(draft(), u"v1 mine"_s);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::editingElsewhere);
}

TEST_F(RemoteEditModelTest, ACopyThatCannotBeStoredStaysOffered)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 mine"_s);
    ASSERT_TRUE(surface->answerAcquire(scriptId, EditLeaseDeniedState{u"Ana"_s}));
    // Set after the denial, so the edit is already on offer. A failed copy must leave both the
    // offer and the draft, since no other place holds the text.
    surface->failCopies(true);

    EXPECT_EQ(keepAsCopy(), std::nullopt);
    EXPECT_TRUE(model->droppedEdit().has_value());
    EXPECT_EQ(draft(), u"v1 mine"_s);
}

struct AfterPenCase {
    const char *name;
    bool revoke;           ///< else the pen went back after the quiet spell
    QString homePublishes; ///< the home's next text
    // True when the home's next text differs from the pushed one, so the pushed text has to be
    // stored aside before its draft is cleared.
    bool copied;
};

class AfterThePen : public RemoteEditModelTest, public ::testing::WithParamInterface<AfterPenCase>
{};

TEST_P(AfterThePen, ThePushedTextStaysInTheDraftUntilTheHomeShowsItOrIsKeptAsACopy)
{
    const AfterPenCase &row = GetParam();
    holdWith(u"v1 mine"_s);
    // The two endings differ on screen: a revoked pen brings "v1" back at once with a notice,
    // while a pen given back after the quiet spell leaves the pushed text showing.
    if (row.revoke) {
        surface->tellPen(device, scriptId, EditLeaseRevokedState{});
        EXPECT_EQ(model->banner().notice, RemoteNotice::penRevoked);
        EXPECT_EQ(shownText(), u"v1"_s);
    } else {
        clock->advance(RemoteEditModel::idleRelease);
    }
    // Either way the home has not yet confirmed the push, so the draft must outlive the pen.
    EXPECT_EQ(draft(), u"v1 mine"_s);

    // Revision 2 is the verdict. "v1 mine" shows that the push landed and the draft can simply go;
    // "v1 theirs" shows that the home went another way, so the text is copied first.
    publish(row.homePublishes, 2);

    EXPECT_EQ(draft(), std::nullopt);
    EXPECT_EQ(shownText(), row.homePublishes);
    ASSERT_EQ(surface->copies().size(), row.copied ? 1 : 0);
    if (row.copied) {
        EXPECT_EQ(surface->copies().first().text(), u"v1 mine"_s);
        EXPECT_EQ(model->banner().notice, RemoteNotice::keptAsCopy);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AfterThePen,
                         ::testing::Values(AfterPenCase{"revokedThenLanded", true, u"v1 mine"_s, false},
                                           AfterPenCase{"revokedThenOtherEdit", true, u"v1 theirs"_s, true},
                                           AfterPenCase{"releasedThenLanded", false, u"v1 mine"_s, false},
                                           AfterPenCase{"releasedThenOtherEdit", false, u"v1 theirs"_s,
                                                        true}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(RemoteEditModelTest, ARevisionOfAnEarlierPushIsNoReasonToCopy)
{
    holdWith(u"v1 a"_s);
    type(u"v1 ab"_s);
    clock->advance(RemoteEditModel::idleRelease);

    // Both "v1 a" and "v1 ab" were sent, and the home publishes them one after the other. Revision
    // 2 therefore holds text from this computer, not somebody else's edit, and the draft just
    // waits for revision 3.
    publish(u"v1 a"_s, 2);
    EXPECT_TRUE(surface->copies().isEmpty());
    EXPECT_EQ(draft(), u"v1 ab"_s);
    EXPECT_EQ(shownText(), u"v1 ab"_s);

    publish(u"v1 ab"_s, 3);
    EXPECT_EQ(draft(), std::nullopt);
    EXPECT_TRUE(surface->copies().isEmpty());
}

TEST_F(RemoteEditModelTest, AGrantAfterTheHomeMovedOnKeepsTheCopyInsteadOfOverwriting)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 mine"_s);
    publish(u"v1 theirs"_s, 2);

    // The edit was made on revision 1 and the home is now at 2. Pushing "v1 mine" would overwrite
    // "v1 theirs", so the model stores a copy and gives the pen straight back.
    grant();

    EXPECT_TRUE(surface->pushes().isEmpty());
    ASSERT_EQ(surface->copies().size(), 1);
    EXPECT_EQ(surface->copies().first().text(), u"v1 mine"_s);
    EXPECT_EQ(shownText(), u"v1 theirs"_s);
    EXPECT_EQ(surface->releases().size(), 1);
    EXPECT_EQ(model->banner().notice, RemoteNotice::keptAsCopy);
}

TEST_F(RemoteEditModelTest, AGrantAfterTheHomePublishedOurOwnPushStillPushes)
{
    holdWith(u"v1 a"_s);
    clock->advance(RemoteEditModel::idleRelease);
    type(u"v1 ab"_s);
    // The home moves on during the pending request here too, but to this computer's own earlier
    // push. "v1 ab" already builds on that text, so it may go out.
    publish(u"v1 a"_s, 2);

    grant();

    EXPECT_TRUE(surface->copies().isEmpty());
    EXPECT_EQ(surface->pushes().last().script.text(), u"v1 ab"_s);
}

// --- Closing ------------------------------------------------------------

TEST_F(RemoteEditModelTest, ClosingGivesAHeldPenBackAndKeepsTheDraft)
{
    holdWith(u"v1 a"_s);
    const qsizetype pushes = surface->pushes().size();
    // Destroying the model is what closes the screen. The text was pushed at the grant, so closing
    // sends nothing more, and the draft stays because the home has not published it yet.
    model.reset();

    ASSERT_EQ(surface->releases().size(), 1);
    EXPECT_EQ(surface->pushes().size(), pushes);
    EXPECT_EQ(draft(), u"v1 a"_s);
    // The quiet countdown must not outlive the model, or it would release the pen a second time.
    clock->advance(RemoteEditModel::idleRelease);
    EXPECT_EQ(surface->releases().size(), 1);
}

TEST_F(RemoteEditModelTest, APenGrantedAfterCloseIsUsedOnceAndGivenBack)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 a"_s);
    // The request is still pending when the model goes, so the later answer has to be handled
    // without it.
    model.reset();
    EXPECT_EQ(draft(), u"v1 a"_s);

    grant();

    ASSERT_EQ(surface->pushes().size(), 1);
    EXPECT_EQ(surface->pushes().first().script.text(), u"v1 a"_s);
    // No screen is left to hold the pen, so it is given back right after the single push, without
    // a quiet spell.
    EXPECT_EQ(surface->releases().size(), 1);
    EXPECT_EQ(draft(), u"v1 a"_s);
}

TEST_F(RemoteEditModelTest, ALateGrantForAClosedScreenLeavesTheNewerScreensDraftAlone)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 a"_s);
    // The first screen's request is still pending when this second one opens and resumes "v1 a"
    // from the draft.
    open(homeScript(u"v1"_s, 1));
    ASSERT_EQ(shownText(), u"v1 a"_s);
    type(u"v1 ab"_s);

    grant();

    // The grant answers the closed screen's request, so it sends that screen's text. The draft now
    // belongs to the newer screen, and writing "v1 a" back would undo "v1 ab".
    EXPECT_EQ(surface->pushes().last().script.text(), u"v1 a"_s);
    EXPECT_EQ(surface->releases().size(), 1);
    EXPECT_EQ(draft(), u"v1 ab"_s);
}

TEST_F(RemoteEditModelTest, ClosingWithADroppedEditKeepsItAsACopy)
{
    open(homeScript(u"v1"_s, 1));
    type(u"v1 mine"_s);
    ASSERT_TRUE(surface->answerAcquire(scriptId, EditLeaseDeniedState{u"Ana"_s}));
    // Closing takes the offer off the screen, so the model stores the copy itself, and the draft
    // can go once that has worked.
    model.reset();

    ASSERT_EQ(surface->copies().size(), 1);
    EXPECT_EQ(surface->copies().first().text(), u"v1 mine"_s);
    EXPECT_EQ(draft(), std::nullopt);
}

TEST_F(RemoteEditModelTest, ADraftTheHomeAlreadyHasIsSettledAtOpening)
{
    // The draft equals the home's text, so there is nothing left to deliver and it is cleared
    // instead of being resumed.
    surface->setDraftText(device, scriptId, u"v1"_s);
    open(homeScript(u"v1"_s, 1));
    EXPECT_EQ(draft(), std::nullopt);
    EXPECT_EQ(model->banner().banner, RemoteBannerCase::idle);
}

} // namespace
} // namespace kestrovale::testing
