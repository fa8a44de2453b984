// The rich clipboard against a host that answers in every way it may.
#include "kestrovale/platform/method_channel_rich_clipboard.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString channel = u"kestrovale/rich_clipboard"_s;

enum class HostDoes { answer, lack, fail, garble };

/// How the host takes a call of `method`: it answers `value`, serves no
/// rich clipboard, answers a platform error, or answers bytes that are no
/// method result.
void serve(FakeHost &host, const QString &method, HostDoes does, const Value &value = {})
{
    switch (does) {
    case HostDoes::answer:
        host.answer(channel, method, [value](const Value &) { return MethodResult::ok(value); });
        break;
    case HostDoes::lack:
        break;
    case HostDoes::fail:
        host.fail(channel, method, u"denied"_s, u"no access"_s);
        break;
    case HostDoes::garble:
        host.hostEnd()->setMessageHandler(channel, [](const QByteArray &, ChannelEndpoint::Reply reply) {
            reply(QByteArray("\x1c", 1));
        });
        break;
    }
}

class MethodChannelRichClipboardTest : public TestFixture
{
protected:
    FakeHost host;
    MethodChannelRichClipboard clipboard{host.engineEnd()};

    ClipboardRead read()
    {
        std::optional<ClipboardRead> result;
        clipboard.read([&result](ClipboardRead r) { result = std::move(r); });
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }));
        return result.value_or(ClipboardRead{});
    }

    std::optional<QString> write(std::optional<QString> html, const QString &plain,
                                 std::optional<QString> rtf)
    {
        std::optional<std::optional<QString>> error;
        clipboard.write(html, plain, rtf, [&error](std::optional<QString> e) { error = std::move(e); });
        EXPECT_TRUE(waitUntil([&error] { return error.has_value(); }));
        return error.value_or(u"not answered"_s);
    }
};

const QByteArray rtfBytes = QByteArrayLiteral("{\\rtf1 x}");

struct ReadCase {
    const char *name;
    HostDoes host;
    Value answer;
    std::optional<ClipboardContent> content;
    bool failure; ///< the read comes back with the channel's failure
};

void PrintTo(const ReadCase &row, std::ostream *out)
{
    *out << row.name;
}

class MethodChannelRichClipboardRead : public MethodChannelRichClipboardTest,
                                       public ::testing::WithParamInterface<ReadCase>
{};

TEST_P(MethodChannelRichClipboardRead, GivesTheFormsOfTheRightType)
{
    const ReadCase &row = GetParam();
    serve(host, u"read"_s, row.host, row.answer);
    const ClipboardRead result = read();
    EXPECT_EQ(result.content, row.content);
    if (row.failure) {
        ASSERT_TRUE(result.error);
        EXPECT_TRUE(result.error->startsWith(u"failed: "_s)) << result.error->toStdString();
    } else {
        EXPECT_EQ(result.error, std::nullopt);
    }
    if (row.host == HostDoes::answer || row.host == HostDoes::fail) {
        ASSERT_EQ(host.methods(channel), QStringList{u"read"_s});
        EXPECT_TRUE(host.calls(channel)[0].arguments.isNull());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, MethodChannelRichClipboardRead, ::testing::Values(
    ReadCase{"EveryForm", HostDoes::answer,
             Value::map({{u"html"_s, u"<b>x</b>"_s}, {u"rtf"_s, rtfBytes}, {u"plain"_s, u"x"_s}}),
             ClipboardContent{.html = u"<b>x</b>"_s, .plain = u"x"_s, .rtf = rtfBytes}, false},
    ReadCase{"RtfAsTextIsAbsent", HostDoes::answer, Value::map({{u"rtf"_s, u"{\\rtf1 x}"_s}, {u"plain"_s, u"x"_s}}),
             ClipboardContent{.plain = u"x"_s}, false},
    ReadCase{"HtmlNotAStringIsAbsent", HostDoes::answer, Value::map({{u"html"_s, 42}, {u"rtf"_s, rtfBytes}}),
             ClipboardContent{.rtf = rtfBytes}, false},
    ReadCase{"PlainAsBytesIsAbsent", HostDoes::answer, Value::map({{u"plain"_s, QByteArrayLiteral("x")}}),
             ClipboardContent{}, false},
    ReadCase{"NoAnswer", HostDoes::answer, Value(), std::nullopt, false},
    ReadCase{"AnswerNotAMap", HostDoes::answer, Value::list({u"x"_s}), std::nullopt, false},
    ReadCase{"MissingHandler", HostDoes::lack, Value(), std::nullopt, false},
    ReadCase{"PlatformError", HostDoes::fail, Value(), std::nullopt, false},
    ReadCase{"OtherErrorIsPassedOn", HostDoes::garble, Value(), std::nullopt, true}),
    [](const auto &test) { return std::string(test.param.name); });
// clang-format on

TEST_F(MethodChannelRichClipboardTest, WriteSendsPlainAlwaysAndTheOtherFormsOnlyWhenGiven)
{
    serve(host, u"write"_s, HostDoes::answer);
    EXPECT_EQ(write(u"<p>x</p>"_s, u"x"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(write(std::nullopt, u"y"_s, u"{\\rtf1 y}"_s), std::nullopt);
    const QList<MethodCall> calls = host.calls(channel);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].arguments, Value::map({{u"plain"_s, u"x"_s}, {u"html"_s, u"<p>x</p>"_s}}));
    EXPECT_EQ(calls[1].arguments, Value::map({{u"plain"_s, u"y"_s}, {u"rtf"_s, u"{\\rtf1 y}"_s}}));
}

TEST_F(MethodChannelRichClipboardTest, WriteFallsBackToPlainTextWithoutAHandlerOrOnAPlatformError)
{
    for (const HostDoes does : {HostDoes::lack, HostDoes::fail}) {
        FakeHost plainHost;
        MethodChannelRichClipboard plain{plainHost.engineEnd()};
        serve(plainHost, u"write"_s, does);
        QGuiApplication::clipboard()->setText(u"before"_s);
        std::optional<std::optional<QString>> error;
        plain.write(u"<b>bold</b>"_s, u"bold"_s, std::nullopt,
                    [&error](std::optional<QString> e) { error = std::move(e); });
        ASSERT_TRUE(waitUntil([&error] { return error.has_value(); }));
        EXPECT_EQ(*error, std::nullopt);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"bold"_s);
        EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    }
}

TEST_F(MethodChannelRichClipboardTest, AServedWriteLeavesTheSystemClipboardToTheHost)
{
    QGuiApplication::clipboard()->setText(u"before"_s);
    serve(host, u"write"_s, HostDoes::answer);
    EXPECT_EQ(write(std::nullopt, u"x"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
}

TEST_F(MethodChannelRichClipboardTest, AnyOtherWriteErrorIsPassedOnAndTheClipboardStaysAsItWas)
{
    QGuiApplication::clipboard()->setText(u"before"_s);
    serve(host, u"write"_s, HostDoes::garble);
    const std::optional<QString> error = write(std::nullopt, u"x"_s, std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->startsWith(u"failed: "_s)) << error->toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
}

TEST_F(MethodChannelRichClipboardTest, AnswersComeAfterTheCallAndReachACallerThatOutlivesTheClipboard)
{
    serve(host, u"read"_s, HostDoes::answer, Value::map({{u"plain"_s, u"late"_s}}));
    std::optional<ClipboardRead> result;
    {
        MethodChannelRichClipboard passing{host.engineEnd()};
        passing.read([&result](ClipboardRead r) { result = std::move(r); });
        EXPECT_FALSE(result) << "the host's handler never runs inside the call";
    }
    ASSERT_TRUE(waitUntil([&result] { return result.has_value(); }));
    EXPECT_EQ(result->content, (ClipboardContent{.plain = u"late"_s}));
}

} // namespace
