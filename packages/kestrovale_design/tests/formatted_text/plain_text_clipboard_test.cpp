// The clipboard of a host that serves no rich clipboard.
#include "kestrovale/design/formatted_text/plain_text_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(PlainTextClipboard, ReadsNothingAndWritesOnlyThePlainText)
{
    PlainTextClipboard clipboard;
    std::optional<ClipboardRead> result;
    clipboard.read([&result](ClipboardRead r) { result = std::move(r); });
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->content);
    EXPECT_FALSE(result->error);

    QGuiApplication::clipboard()->setText(u"before"_s);
    std::optional<QString> error = u"not called"_s;
    clipboard.write(u"<b>x</b>"_s, u"only this"_s, u"{\\rtf1 x}"_s,
                    [&error](std::optional<QString> e) { error = std::move(e); });
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"only this"_s);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

} // namespace
