// Which file names are a sync service's conflicted copy of a linked file.
#include "kestrovale/data/linked_files_store.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct NameRow {
    const char *name;
    QString display;
    QString resolved;
    bool conflicted;
};

// Two forms count as a copy: a remark in brackets before the extension, and a suffix joined by a
// hyphen, as in notes-LAPTOP-42.md. The extension has to match as well, so the .txt copy of
// notes.md is refused.
const NameRow nameRows[] = {
    {"the same name", u"notes.md"_s, u"notes.md"_s, false},
    {"Dropbox's conflicted copy", u"notes.md"_s, u"notes (Ana's conflicted copy 2024-05-01).md"_s, true},
    {"Dropbox's copy with another extension", u"notes.md"_s,
     u"notes (Ana's conflicted copy 2024-05-01).txt"_s, false},
    {"OneDrive's copy with the computer's name", u"notes.md"_s, u"notes-LAPTOP-42.md"_s, true},
    {"another file altogether", u"notes.md"_s, u"draft.md"_s, false},
    {"a longer name that is no copy", u"notes.md"_s, u"notes for Monday.md"_s, false},
    {"a name without an extension", u"notes"_s, u"notes (Bo's conflicted copy)"_s, true},
};

TEST(LinkedFileNames, ConflictedCopiesOfSyncServices)
{
    for (const NameRow &row : nameRows)
        EXPECT_EQ(isConflictedCopyName(row.display, row.resolved), row.conflicted) << row.name;
}

// The ref id is what follows the file_ prefix, so file_abc gives abc, and another prefix gives
// nothing.
TEST(LinkedFileNames, TheRefIdOfALinkedFilesScript)
{
    EXPECT_EQ(linkedFileRefIdOf(u"file_abc"), u"abc"_s);
    // With nothing after the prefix the result is nullopt rather than an empty id.
    EXPECT_EQ(linkedFileRefIdOf(u"file_"), std::nullopt);
    EXPECT_EQ(linkedFileRefIdOf(u"notion_abc"), std::nullopt);
}

} // namespace
