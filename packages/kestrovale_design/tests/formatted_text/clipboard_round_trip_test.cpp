// Copy from one formatting field and paste into another through the files
// package's reader and writer, over a host that keeps what was written.
#include "kestrovale/design/formatted_text/formatting_field.h"
#include "kestrovale/files/rich_clipboard.h"

#include "formatted_text/fake_method_channel.h"
#include "formatted_text/keyboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextCursor>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Runs = QList<FormatRun>;

FormattedClipboard filesClipboard(std::shared_ptr<MethodChannel> channel)
{
    return {.clipboard = std::make_shared<MethodChannelRichClipboard>(std::move(channel)),
            .reader = readRichClipboard,
            .writer = writeRichClipboard};
}

/// Keeps the last write and answers reads with it, as a host with a rich
/// clipboard does.
class KeepingChannel : public MethodChannel
{
public:
    QVariantMap kept;
    bool onlyRtf = false;

    void invokeMethod(const QString &method, const QVariant &arguments,
                      std::function<void(MethodChannelReply)> reply) override
    {
        if (method == u"write"_s) {
            kept = arguments.toMap();
            return reply({});
        }
        QVariantMap answer = kept;
        if (onlyRtf) {
            answer.remove(u"html"_s);
            answer[u"rtf"_s] = QByteArray(rtfFor.toLatin1());
        }
        reply({.value = answer});
    }
    QString rtfFor;
};

struct Field {
    std::unique_ptr<FormattedTextController> controller;
    std::unique_ptr<FormattingField> widget;
};

Field makeField(const FormattedFragment &content, std::shared_ptr<MethodChannel> channel)
{
    Field field;
    field.controller = std::make_unique<FormattedTextController>(true, content);
    field.widget = std::make_unique<FormattingField>(field.controller.get(),
                                                     filesClipboard(std::move(channel)));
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
    auto channel = std::make_shared<KeepingChannel>();
    Field from = makeField(sourceContent(), channel);
    const int start = int(source.indexOf(u"this"_s));
    select(*from.widget, start, int(source.size()));
    QTest::keyClick(from.widget.get(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(channel->kept.contains(u"html"_s));
    EXPECT_FALSE(channel->kept.contains(u"rtf"_s));
    const FormattedFragment copied = *from.controller->fragmentOf({start, source.size()});

    Field to = makeField({u"> "_s, {}, {}}, channel);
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
    auto channel = std::make_shared<KeepingChannel>();
    const ClipboardForms forms = writeRichClipboard(sourceContent());
    channel->onlyRtf = true;
    channel->rtfFor = forms.rtf;
    channel->kept = {{u"plain"_s, forms.plain}};
    Field to = makeField({}, channel);
    QTest::keyClick(to.widget.get(), Qt::Key_V, Qt::ControlModifier);
    const qsizetype bold = to.controller->text().indexOf(u"bold"_s);
    ASSERT_GE(bold, 0);
    EXPECT_EQ(to.controller->bitsOver(bold, bold + 4), 1);
    const qsizetype italic = to.controller->text().indexOf(u"italic"_s);
    EXPECT_EQ(to.controller->bitsOver(italic, italic + 6) & 2, 2);
}

TEST(ClipboardRoundTrip, WithoutAHostTheSystemClipboardGetsTheWritersPlainText)
{
    Field from = makeField(sourceContent(), std::make_shared<UnservedMethodChannel>());
    from.widget->selectAll();
    QTest::keyClick(from.widget.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), writeRichClipboard(sourceContent()).plain);
}

} // namespace
