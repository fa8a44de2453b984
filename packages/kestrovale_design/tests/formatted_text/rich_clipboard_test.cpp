// The rich clipboard against a host that answers in every way it may.
#include "fake_method_channel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using Status = MethodChannelReply::Status;

namespace {

struct RichClipboardTest : testing::Test {
    std::shared_ptr<FakeMethodChannel> channel = std::make_shared<FakeMethodChannel>();
    MethodChannelRichClipboard clipboard{channel};

    ClipboardRead read()
    {
        std::optional<ClipboardRead> result;
        clipboard.read([&result](ClipboardRead r) { result = std::move(r); });
        EXPECT_TRUE(result.has_value());
        return result.value_or(ClipboardRead{});
    }

    std::optional<QString> write(std::optional<QString> html, const QString &plain,
                                 std::optional<QString> rtf)
    {
        std::optional<QString> error = u"not called"_s;
        clipboard.write(html, plain, rtf, [&error](std::optional<QString> e) { error = std::move(e); });
        return error;
    }
};

struct ReadCase {
    const char *name;
    MethodChannelReply reply;
    std::optional<ClipboardContent> content;
    std::optional<QString> error;
};

class RichClipboardRead : public RichClipboardTest, public testing::WithParamInterface<ReadCase>
{};

TEST_P(RichClipboardRead, GivesTheFormsOfTheRightType)
{
    channel->answers[u"read"_s] = GetParam().reply;
    const ClipboardRead result = read();
    EXPECT_EQ(result.content, GetParam().content);
    EXPECT_EQ(result.error, GetParam().error);
    ASSERT_EQ(channel->methods(), QStringList{u"read"_s});
    EXPECT_FALSE(channel->calls[0].arguments.isValid());
}

const QByteArray rtfBytes = QByteArrayLiteral("{\\rtf1 x}");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, RichClipboardRead, testing::Values(
    ReadCase{"EveryForm", answer(QVariantMap{{u"html"_s, u"<b>x</b>"_s}, {u"rtf"_s, rtfBytes}, {u"plain"_s, u"x"_s}}),
             ClipboardContent{.html = u"<b>x</b>"_s, .plain = u"x"_s, .rtf = rtfBytes}, std::nullopt},
    ReadCase{"RtfAsTextIsAbsent", answer(QVariantMap{{u"rtf"_s, u"{\\rtf1 x}"_s}, {u"plain"_s, u"x"_s}}),
             ClipboardContent{.plain = u"x"_s}, std::nullopt},
    ReadCase{"HtmlNotAStringIsAbsent", answer(QVariantMap{{u"html"_s, 42}, {u"rtf"_s, rtfBytes}}),
             ClipboardContent{.rtf = rtfBytes}, std::nullopt},
    ReadCase{"PlainAsBytesIsAbsent", answer(QVariantMap{{u"plain"_s, QByteArrayLiteral("x")}}),
             ClipboardContent{}, std::nullopt},
    ReadCase{"NoAnswer", answer(QVariant()), std::nullopt, std::nullopt},
    ReadCase{"AnswerNotAMap", answer(QVariantList{u"x"_s}), std::nullopt, std::nullopt},
    ReadCase{"MissingHandler", failure(Status::missingHandler), std::nullopt, std::nullopt},
    ReadCase{"PlatformError", failure(Status::platformError, u"no access"_s), std::nullopt, std::nullopt},
    ReadCase{"OtherErrorIsPassedOn", failure(Status::otherError, u"codec broke"_s), std::nullopt, u"codec broke"_s}),
    [](const auto &test) { return std::string(test.param.name); });
// clang-format on

TEST_F(RichClipboardTest, WriteSendsPlainAlwaysAndTheOtherFormsOnlyWhenGiven)
{
    channel->answers[u"write"_s] = answer(QVariant());
    EXPECT_EQ(write(u"<p>x</p>"_s, u"x"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(write(std::nullopt, u"y"_s, u"{\\rtf1 y}"_s), std::nullopt);
    ASSERT_EQ(channel->calls.size(), 2);
    EXPECT_EQ(channel->calls[0].arguments.toMap(),
              (QVariantMap{{u"plain"_s, u"x"_s}, {u"html"_s, u"<p>x</p>"_s}}));
    EXPECT_EQ(channel->calls[1].arguments.toMap(),
              (QVariantMap{{u"plain"_s, u"y"_s}, {u"rtf"_s, u"{\\rtf1 y}"_s}}));
}

TEST_F(RichClipboardTest, WriteFallsBackToPlainTextWithoutAHandlerOrOnAPlatformError)
{
    for (const Status status : {Status::missingHandler, Status::platformError}) {
        QGuiApplication::clipboard()->setText(u"before"_s);
        channel->answers[u"write"_s] = failure(status);
        EXPECT_EQ(write(u"<b>bold</b>"_s, u"bold"_s, std::nullopt), std::nullopt);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u"bold"_s);
        EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    }
}

TEST_F(RichClipboardTest, AServedWriteLeavesTheSystemClipboardToTheHost)
{
    QGuiApplication::clipboard()->setText(u"before"_s);
    channel->answers[u"write"_s] = answer(QVariant());
    EXPECT_EQ(write(std::nullopt, u"x"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
}

TEST_F(RichClipboardTest, AnyOtherWriteErrorIsPassedOnAndTheClipboardStaysAsItWas)
{
    QGuiApplication::clipboard()->setText(u"before"_s);
    channel->answers[u"write"_s] = failure(Status::otherError, u"codec broke"_s);
    EXPECT_EQ(write(std::nullopt, u"x"_s, std::nullopt), u"codec broke"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_s);
}

TEST(UnservedRichClipboard, ReadsNothingAndWritesPlainText)
{
    MethodChannelRichClipboard clipboard;
    std::optional<ClipboardRead> result;
    clipboard.read([&result](ClipboardRead r) { result = std::move(r); });
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->content);
    EXPECT_FALSE(result->error);
    clipboard.write(u"<b>x</b>"_s, u"only this"_s, std::nullopt, [](std::optional<QString>) {});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"only this"_s);
}

} // namespace
