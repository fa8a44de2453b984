/*
 * Pins down when isExpectedCondition answers true. For a file that was not found, the answer
 * depends on where its path lies relative to the folders given to registerAppContainers; the other
 * errors are decided by their kind and code. The fixture builds a real tree with a symbolic link
 * in a temporary directory and hands the conditions a ScriptedFileSystem, so a test can make one
 * operation fail. Folders have to be registered before a path can count as the app's own.
 */
#include "kestrovale/crash/expected_conditions.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/scripted_file_system.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

CrashError missingFile(std::optional<QString> path)
{
    return FileSystemFailure{FileError{.code = std::make_error_code(std::errc::no_such_file_or_directory),
                                       .operation = u"read"_s,
                                       .path = path.value_or(QString())}};
}

CrashError fileFault(std::error_code code)
{
    return FileSystemFailure{FileError{.code = code, .operation = u"write"_s, .path = u"/srv/x"_s}};
}

/// A support folder, a link to it, and a desktop of the user's beside them.
class ExpectedConditionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(u"support/scripts"_s));
        ASSERT_TRUE(QDir(root.path()).mkpath(u"Desktop"_s));
        // The target comes first: linked points at support, so linked/x and support/x under the
        // root name the same place.
        ASSERT_TRUE(QFile::link(support(), root.path() + u"/linked"_s));
    }

    QString support() const { return root.path() + u"/support"_s; }

    QTemporaryDir root;
    // Declared before conditions, which is initialised from it; the pointer kept here lets a test
    // set a fault after construction.
    std::shared_ptr<testing::ScriptedFileSystem> files = std::make_shared<testing::ScriptedFileSystem>();
    ExpectedConditions conditions{files};
};

struct PathCase {
    std::string name;
    // A value with a leading slash is taken as absolute and not placed under the root.
    QString relative; ///< under the temporary root; empty for no path
    bool expected;
};

class MissingFile : public ExpectedConditionsTest, public ::testing::WithParamInterface<PathCase>
{};

TEST_P(MissingFile, IsExpectedOnlyOutsideTheAppsFolders)
{
    // The folder is registered with a trailing slash and next to an empty entry. Neither may
    // change the outcome: an empty entry that matched as a prefix would claim every path, and the
    // Desktop row would turn false.
    conditions.registerAppContainers({support() + u"/"_s, QString()});
    const PathCase &row = GetParam();
    const std::optional<QString> path = row.relative.isEmpty()
        ? std::nullopt
        : std::optional(row.relative.startsWith(u'/') ? row.relative : root.path() + u"/"_s + row.relative);
    EXPECT_EQ(conditions.isExpectedCondition(missingFile(path)), row.expected);
}

// Containment has to end at a separator: supportive begins with the text support but is another
// folder, so a bare prefix test would get that row wrong. In the link row neither missing nor
// b.json exists, so only the leading part of the path, linked, can be resolved before the
// comparison.
INSTANTIATE_TEST_SUITE_P(
    Paths, MissingFile,
    ::testing::Values(PathCase{"under the support folder", u"support/scripts/a.json"_s, false},
                      PathCase{"deep and missing below it", u"support/no/such/folder/a.json"_s, false},
                      PathCase{"the support folder itself", u"support"_s, false},
                      PathCase{"with trailing separators", u"support//"_s, false},
                      PathCase{"through a symbolic link", u"linked/missing/b.json"_s, false},
                      PathCase{"on the user's desktop", u"Desktop/talk.md"_s, true},
                      PathCase{"a sibling sharing the prefix", u"supportive/a.json"_s, true},
                      // Linux tells the cases apart: another folder.
                      PathCase{"another letter case", u"Support/scripts/a.json"_s, true},
                      PathCase{"far from the app", u"/nowhere/at/all"_s, true},
                      PathCase{"without a path", QString(), true}),
    testing::RowName{});

TEST_F(ExpectedConditionsTest, EveryMissingFileIsExpectedBeforeTheFoldersAreKnown)
{
    EXPECT_TRUE(conditions.isExpectedCondition(missingFile(support() + u"/a.json"_s)));
    conditions.registerAppContainers({support()});
    EXPECT_FALSE(conditions.isExpectedCondition(missingFile(support() + u"/a.json"_s)));
    conditions.registerAppContainers({root.path() + u"/Desktop"_s});
    EXPECT_TRUE(conditions.isExpectedCondition(missingFile(support() + u"/a.json"_s)))
        << "a new registration replaces the old folders";
}

TEST_F(ExpectedConditionsTest, AContainerReachedThroughALinkCountsAsItsTarget)
{
    // The reverse of the link row above: here the container is the link and the missing file is
    // named by its real path, so containers need resolving as well.
    conditions.registerAppContainers({root.path() + u"/linked"_s});
    EXPECT_FALSE(conditions.isExpectedCondition(missingFile(support() + u"/gone.json"_s)));
}

TEST_F(ExpectedConditionsTest, AFailedResolutionFallsBackToThePathAsWritten)
{
    conditions.registerAppContainers({support()});
    // Set after the registration, so any resolving done there is not disturbed. Only the canonical
    // operation fails; others go through.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"canonical"_s)
            return std::errc::io_error;
        return std::nullopt;
    });
    // Unresolved, linked/x.json does not lie under support, so it counts as outside although the
    // link leads inside; the next path matches as written.
    EXPECT_TRUE(conditions.isExpectedCondition(missingFile(root.path() + u"/linked/x.json"_s)));
    EXPECT_FALSE(conditions.isExpectedCondition(missingFile(support() + u"/x.json"_s)));
}

struct ErrorCase {
    std::string name;
    CrashError error;
    bool expected;
};

class Condition : public ::testing::TestWithParam<ErrorCase>
{};

TEST_P(Condition, DecidesOnTheErrorValue)
{
    ExpectedConditions conditions;
    EXPECT_EQ(conditions.isExpectedCondition(GetParam().error), GetParam().expected);
}

// Quota errors are built from the raw EDQUOT because std::errc has no name for it, and they appear
// in both the generic and the system category, so the check may not depend on one of them. The
// cancelled code matches whatever its letter case.
INSTANTIATE_TEST_SUITE_P(
    Errors, Condition,
    ::testing::Values(
        ErrorCase{"socket", NetworkFailure{NetworkFailureKind::socket, u"refused"_s}, true},
        ErrorCase{"http protocol", NetworkFailure{NetworkFailureKind::httpProtocol, {}}, true},
        ErrorCase{"tls handshake", NetworkFailure{NetworkFailureKind::tlsHandshake, {}}, true},
        ErrorCase{"disk full", fileFault(std::make_error_code(std::errc::no_space_on_device)), true},
        ErrorCase{"quota exceeded", fileFault(std::error_code(EDQUOT, std::generic_category())), true},
        ErrorCase{"quota exceeded as a system error",
                  fileFault(std::error_code(EDQUOT, std::system_category())), true},
        ErrorCase{"access denied", fileFault(std::make_error_code(std::errc::permission_denied)), false},
        ErrorCase{"input output", fileFault(std::make_error_code(std::errc::io_error)), false},
        // The Windows numbers for a full disk mean other things here.
        ErrorCase{"windows code 112", fileFault(std::error_code(112, std::system_category())), false},
        ErrorCase{"windows code 39", fileFault(std::error_code(39, std::system_category())), false},
        ErrorCase{"no system error", fileFault(std::error_code()), false},
        ErrorCase{"cancelled dialog", HostChannelFailure{u"CANCELED"_s, {}}, true},
        ErrorCase{"cancelled in small letters", HostChannelFailure{u"canceled"_s, {}}, true},
        ErrorCase{"cancelled in mixed letters", HostChannelFailure{u"CanCeled"_s, {}}, true},
        ErrorCase{"another channel code", HostChannelFailure{u"UNAVAILABLE"_s, {}}, false},
        ErrorCase{"anything else", OtherFailure{u"StateError"_s, u"bad state"_s}, false}),
    testing::RowName{});

TEST(DiskFull, NoCodeIsNotFull)
{
    EXPECT_FALSE(diskFull(std::nullopt));
}

} // namespace
} // namespace kestrovale
