// Copy from one formatting field and paste into another through the files
// package's reader and writer, over a clipboard that keeps what was written.
#include "kestrovale/design/formatted_text/formatting_field.h"
#include "kestrovale/files/rich_clipboard.h"

#include "formatted_text/keyboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Runs = QList<FormatRun>;

FormattedClipboard filesClipboard(std::shared_ptr<RichClipboard> clipboard)
{
    return {.clipboard = std::move(clipboard), .reader = readRichClipboard, .writer = writeRichClipboard};
}

/// Keeps the last write and answers reads with it, as a host with a rich
/// clipboard does.
class KeepingClipboard : public RichClipboard
{
public:
    ClipboardContent kept;
    /// Reads give this RTF in place of the HTML kept.
    std::optional<QString> rtfInstead;

    void read(std::function<void(ClipboardRead)> done) override
    {
        ClipboardContent answer = kept;
        if (rtfInstead) {
            answer.html.reset();
            answer.rtf = rtfInstead->toLatin1();
        }
        done({.content = answer});
    }

    void write(const std::optional<QString> &html, const QString &plain, const std::optional<QString> &rtf,
               std::function<void(std::optional<QString> error)> done) override
    {
        kept = {.html = html, .plain = plain, .rtf = rtf ? std::optional(rtf->toLatin1()) : std::nullopt};
        done(std::nullopt);
    }
};

struct Field {
    std::unique_ptr<FormattedTextController> controller;
    std::unique_ptr<FormattingField> widget;
};

Field makeField(const FormattedFragment &content, std::shared_ptr<RichClipboard> clipboard)
{
    Field field;
    field.controller = std::make_unique<FormattedTextController>(true, content);
    field.widget = std::make_unique<FormattingField>(field.controller.get(),
                                                     filesClipboard(std::move(clipboard)));
    return field;
}

void select(FormattingField &field, int from, int to)
{
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
}

const QString source = u"Read this bold and italic line.\n\nA new section with a note."_s;

FormattedFragment sourceContent()
{
    const qsizetype bold = source.indexOf(u"bold"_s);
    const qsizetype italic = source.indexOf(u"italic"_s);
    const qsizetype note = source.indexOf(u"a note"_s);
    return {source, {run(bold, bold + 4, 1), run(italic, italic + 6, 2), run(note, note + 6, 4)}, {33}};
}

TEST(ClipboardRoundTrip, FormattedTextComesBackWithItsRunsAndSections)
{
    auto clipboard = std::make_shared<KeepingClipboard>();
    Field from = makeField(sourceContent(), clipboard);
    const int start = int(source.indexOf(u"this"_s));
    select(*from.widget, start, int(source.size()));
    QTest::keyClick(from.widget.get(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(clipboard->kept.html);
    EXPECT_FALSE(clipboard->kept.rtf);
    const FormattedFragment copied = *from.controller->fragmentOf({start, source.size()});

    Field to = makeField({u"> "_s, {}, {}}, clipboard);
    select(*to.widget, 2, 2);
    QTest::keyClick(to.widget.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(to.controller->text(), u"> "_s + copied.text);
    Runs shifted;
    for (const FormatRun &r : copied.runs)
        shifted.append(run(r.start + 2, r.end + 2, r.style.bits));
    EXPECT_EQ(to.controller->runs(), shifted);
    EXPECT_EQ(to.controller->sections(), QList<qsizetype>{copied.sections.value(0) + 2});

    // One step: the undo takes the whole paste away.
    QTest::keyClick(to.widget.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(to.controller->text(), u"> "_s);
}

TEST(ClipboardRoundTrip, AnRtfOnlyClipboardBringsTheFormattingIn)
{
    auto clipboard = std::make_shared<KeepingClipboard>();
    const ClipboardForms forms = writeRichClipboard(sourceContent());
    clipboard->rtfInstead = forms.rtf;
    clipboard->kept = {.plain = forms.plain};
    Field to = makeField({}, clipboard);
    QTest::keyClick(to.widget.get(), Qt::Key_V, Qt::ControlModifier);
    const qsizetype bold = to.controller->text().indexOf(u"bold"_s);
    ASSERT_GE(bold, 0);
    EXPECT_EQ(to.controller->bitsOver(bold, bold + 4), 1);
    const qsizetype italic = to.controller->text().indexOf(u"italic"_s);
    EXPECT_EQ(to.controller->bitsOver(italic, italic + 6) & 2, 2);
}

TEST(ClipboardRoundTrip, WithoutAHostTheSystemClipboardGetsTheWritersPlainText)
{
    Field from = makeField(sourceContent(), std::make_shared<PlainTextClipboard>());
    from.widget->selectAll();
    QTest::keyClick(from.widget.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), writeRichClipboard(sourceContent()).plain);
}

} // namespace
