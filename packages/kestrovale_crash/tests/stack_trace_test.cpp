/*
 * Takes a stack trace inside the test and checks it against the reader the sender uses, so that
 * the written and the read format cannot drift apart.
 */
#include "kestrovale/crash/stack_trace.h"

#include "kestrovale/crash/minimal_crash_sender.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

TEST(CurrentStackTrace, NamesModulesByBaseNameInFramesTheSenderReads)
{
    const QString trace = currentStackTrace();
    const QStringList lines = trace.split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.first().startsWith(u"#0 abs "_s));
    EXPECT_TRUE(lines.first().endsWith(u" @ "_s
                                       + QFileInfo(QCoreApplication::applicationFilePath()).fileName()))
        << "the caller, this test, is the first frame: " << lines.first().toStdString();
    EXPECT_FALSE(trace.contains(u'/')) << "no folder leaves: " << trace.toStdString();
    // A line the reader could not parse, or an empty one after a trailing line break, would make
    // the counts differ.
    EXPECT_EQ(crashFramesOf(trace).size(), size_t(lines.size())) << "every line is a native frame";
}

} // namespace
} // namespace kestrovale
