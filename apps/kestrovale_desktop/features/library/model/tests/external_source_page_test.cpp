/*
 * Checks what the page of an outside source shows: Notion, Google Docs or linked files. A search
 * first filters the scripts; the filtered list, the connection state and the raw query then pick
 * one page body, and the empty and no-match bodies get a note with its own icon and wording. The
 * connect panel, the meta line, the card menu and the heading are checked apart from that path.
 * Labels are compared with the English catalog, so a change of wording there shows up here.
 */
#include "kestrovale/library_model/external_source_page.h"

#include "english_catalog.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Kind = ExternalSourceKind;

Script page(const QString &id, const QString &title, const QString &text)
{
    return Script({.id = id, .title = title, .text = text});
}

QStringList idsOf(const QList<Script> &scripts)
{
    QStringList ids;
    for (const Script &script : scripts)
        ids.append(script.id());
    return ids;
}

// The word "keynote" is in the title of the first page and in the text of the second, in another
// case, while the third lacks it. One search thus covers both fields and leaves something out.
const QList<Script> pages{page(u"notion_a"_s, u"Keynote"_s, u"Welcome, everyone."_s),
                          page(u"notion_b"_s, u"Budget"_s, u"The KEYNOTE costs."_s),
                          page(u"notion_c"_s, u"Outro"_s, u"Thanks."_s)};

TEST(ExternalSourcePage, SearchTrimsAndIgnoresCaseInTitleAndText)
{
    // The query trims to "keyNote", which finds notion_a by its title and notion_b by "KEYNOTE" in
    // its text. The matches keep the order of the list.
    EXPECT_EQ(idsOf(externalVisibleScripts(pages, u"  keyNote "_s)),
              (QStringList{u"notion_a"_s, u"notion_b"_s}));
    // A query of spaces trims to nothing, and nothing is filtered out.
    EXPECT_EQ(idsOf(externalVisibleScripts(pages, u"   "_s)), idsOf(pages));
    // The title and the text are searched apart: no match across the seam.
    EXPECT_TRUE(externalVisibleScripts(pages, u"outro thanks"_s).isEmpty());
}

// One row for externalPageBody. The scripts are the whole source before the search, as the test
// does the filtering itself.
struct BodyCase {
    std::string name;
    ExternalSourceState state;
    QList<Script> scripts;
    QString query;
    ExternalPageBody body;
};

class PageBody : public ::testing::TestWithParam<BodyCase>
{};

TEST_P(PageBody, Shown)
{
    const BodyCase &c = GetParam();
    // The query goes in twice: once to filter, once to tell the two empty lists apart. With no
    // scripts left, a query of two spaces still means an empty source, while "keynote" means a
    // search without a match.
    EXPECT_EQ(externalPageBody(c.state, externalVisibleScripts(c.scripts, c.query), c.query), c.body);
}

// Rows that leave out .connected count as not connected. That asks for a connection before the
// list or the query matters, except for linked files, which have no account to connect and go
// straight to the empty body.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageBody,
    ::testing::Values(
        BodyCase{"Notion not connected", {.kind = Kind::notion}, pages, u""_s, ExternalPageBody::connect},
        BodyCase{"Google Docs not connected, even while searching",
                 {.kind = Kind::gdocs},
                 {},
                 u"x"_s,
                 ExternalPageBody::connect},
        BodyCase{"linked files never ask to connect",
                 {.kind = Kind::files, .connected = false},
                 {},
                 u""_s,
                 ExternalPageBody::empty},
        BodyCase{"nothing mirrored",
                 {.kind = Kind::notion, .connected = true},
                 {},
                 u"  "_s,
                 ExternalPageBody::empty},
        BodyCase{"a search in an empty source finds nothing",
                 {.kind = Kind::notion, .connected = true},
                 {},
                 u"keynote"_s,
                 ExternalPageBody::noMatch},
        BodyCase{"a search that keeps nothing",
                 {.kind = Kind::notion, .connected = true},
                 pages,
                 u"zebra"_s,
                 ExternalPageBody::noMatch},
        BodyCase{"cards",
                 {.kind = Kind::notion, .connected = true},
                 pages,
                 u"budget"_s,
                 ExternalPageBody::cards}),
    RowName());

TEST(ExternalSourcePage, NotesQuoteTheTrimmedSearchOrSayWhatToAdd)
{
    // The note gets the query untrimmed and has to trim it itself before quoting it. A search
    // without a match offers nothing to add, so its addLabel stays empty.
    const ExternalNote noMatch = externalNote(english(), Kind::gdocs, ExternalPageBody::noMatch,
                                              u"  zebra "_s);
    EXPECT_EQ(noMatch.icon, u"search"_s);
    EXPECT_EQ(noMatch.title, u"Nothing found for “zebra”"_s);
    EXPECT_TRUE(noMatch.addLabel.isEmpty());

    const ExternalNote files = externalNote(english(), Kind::files, ExternalPageBody::empty, QString());
    EXPECT_EQ(files.icon, u"folder"_s);
    EXPECT_EQ(files.title, u"No linked files yet"_s);
    EXPECT_TRUE(files.body.startsWith(u"Link a Word, RTF, Pages, PDF or text file"_s));
    EXPECT_EQ(files.addLabel, u"Link a file"_s);

    const ExternalNote notion = externalNote(english(), Kind::notion, ExternalPageBody::empty, QString());
    EXPECT_EQ(notion.icon, u"notion"_s);
    EXPECT_EQ(notion.title, u"No Notion pages yet"_s);
    EXPECT_EQ(notion.addLabel, u"Add pages"_s);

    const ExternalNote docs = externalNote(english(), Kind::gdocs, ExternalPageBody::empty, QString());
    EXPECT_EQ(docs.icon, u"doc"_s);
    EXPECT_EQ(docs.title, u"No Google Docs yet"_s);
    EXPECT_EQ(docs.body, u"Add documents from your Drive to mirror them here read-only."_s);
    EXPECT_EQ(docs.addLabel, u"Add docs"_s);
}

TEST(ExternalSourcePage, MetaLineNamesTheAccountBeforeTheReadOnlyNote)
{
    // Without an account the line starts at the read-only note, with no separator left in front.
    EXPECT_EQ(externalMetaLine(english(), {.kind = Kind::files, .connected = true}),
              u"Read-only mirror — edited in Files, refreshed on sync."_s);
    EXPECT_EQ(externalMetaLine(english(),
                               {.kind = Kind::notion, .connected = true, .account = u"Team wiki"_s}),
              u"Team wiki · Read-only mirror — edited in Notion, refreshed on sync."_s);
}

// One row for externalConnectPanel. An issue of std::nullopt means that no message is shown, which
// is not the same as an empty message.
struct PanelCase {
    std::string name;
    ExternalSourceState state;
    QString title;
    std::optional<QString> issue;
    bool acts;
};

class ConnectPanel : public ::testing::TestWithParam<PanelCase>
{};

TEST_P(ConnectPanel, TitleIssueAndButton)
{
    const ExternalConnectPanel panel = externalConnectPanel(english(), GetParam().state);
    EXPECT_EQ(panel.title, GetParam().title);
    // Compares the optionals whole, so an empty string where no issue is expected fails too.
    EXPECT_EQ(panel.issue, GetParam().issue);
    EXPECT_EQ(panel.connectActs, GetParam().acts);
}

// An issue leaves the button working so that the user can try again; only the busy row turns it
// off. The detail of a failure follows the dash, so without one the message ends in the dash and a
// space.
INSTANTIATE_TEST_SUITE_P(
    Issues, ConnectPanel,
    ::testing::Values(
        PanelCase{"Notion, nothing wrong", {.kind = Kind::notion}, u"Connect Notion"_s, std::nullopt, true},
        PanelCase{"Google Docs not configured",
                  {.kind = Kind::gdocs, .issue = SourceIssue::notConfigured},
                  u"Connect Google Docs"_s,
                  u"This source isn’t configured in this build."_s,
                  true},
        PanelCase{"cancelled",
                  {.kind = Kind::notion, .issue = SourceIssue::cancelled},
                  u"Connect Notion"_s,
                  u"Connection cancelled."_s,
                  true},
        PanelCase{"failed, with no detail",
                  {.kind = Kind::gdocs, .issue = SourceIssue::failed},
                  u"Connect Google Docs"_s,
                  u"Couldn’t connect — "_s,
                  true},
        PanelCase{"busy connecting",
                  {.kind = Kind::notion, .busy = true},
                  u"Connect Notion"_s,
                  std::nullopt,
                  false}),
    RowName());

TEST(ExternalSourcePage, OnlyLinkedFilesCanBeRemovedFromTheirCards)
{
    // The callback holds this list by reference, so the list has to outlive the actions made from
    // it.
    QStringList unlinked;
    const auto unlink = [&unlinked](const Script &script) { unlinked.append(script.id()); };
    const Script file = page(u"file_1"_s, u"Notes"_s, u""_s);

    const QList<MenuAction> actions = externalCardActions(english(), Kind::files, file, unlink);
    // Stops the test on a wrong size, since actions[0] is read right after.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].label, u"Remove from library"_s);
    EXPECT_EQ(actions[0].icon, u"trash"_s);
    actions[0].onSelected();
    EXPECT_EQ(unlinked, (QStringList{u"file_1"_s}));

    // An entry needs both the files kind and a callback: an empty callback gives no menu for a
    // linked file, and a callback gives none for a Notion page.
    EXPECT_TRUE(externalCardActions(english(), Kind::files, file, {}).isEmpty());
    EXPECT_TRUE(externalCardActions(english(), Kind::notion, file, unlink).isEmpty());
}

TEST(ExternalSourcePage, HeadingSourceIsNamedByItsKind)
{
    const LibrarySource heading = externalPageSource(english(), Kind::gdocs, 4);
    // The id is "source:" and the name of the kind, the same form that library item keys use as a
    // prefix.
    EXPECT_EQ(heading.id, u"source:gdocs"_s);
    EXPECT_EQ(heading.name, u"Google Docs"_s);
    EXPECT_EQ(heading.scriptCount, 4);
    EXPECT_EQ(externalAddLabel(english(), Kind::notion), u"Add pages"_s);
}

} // namespace
