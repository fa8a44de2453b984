/*
 * Calls the media files host over a method channel pair, as the main engine would, and checks the
 * effects on disk and on a view. The fixture points HOME and XDG_DATA_HOME into a temporary
 * folder, so a trashed file ends up under share/Trash there and can be looked up by path. Mouse
 * state and the drag loop are lambdas over fixture members: a test sets buttons or duringDrag,
 * makes its call, then reads drags and dragSource. The trash tests also cover moves that fail,
 * where the file has to stay in place.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/media_files_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Counts the button releases it gets.
class View final : public QWidget
{
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

class MediaFilesHostTest : public TestFixture
{
protected:
    // Environment variables belong to the whole process, so the old values are kept for the
    // destructor and the new ones are set before the host exists.
    MediaFilesHostTest()
    {
        // The desktop's trash lives under the data home of the home the
        // files share a file system with: ours, in the temporary folder,
        // where no data home exists yet.
        previousHome = qgetenv("HOME");
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(u"share"_s).toUtf8());
        std::tie(hostEnd, mainEnd) = ChannelEndpoint::makePair();
        view.resize(400, 300);
        // The lambdas read the fixture's members at the time of each call, so a test can change
        // buttons or duringDrag between calls without building a new host.
        host = std::make_unique<MediaFilesHost>(hostEnd, &view,
                                                MediaFilesHostSettings{
                                                    .mouseButtons = [this] { return buttons; },
                                                    .runDrag =
                                                        [this](QWidget *source, const QString &path) {
                                                            // The path is recorded before duringDrag runs, so a
                                                            // second drag let in from there would show as a
                                                            // second entry in drags.
                                                            drags.append(path);
                                                            dragSource = source;
                                                            // Calling an empty std::function throws, and most
                                                            // tests leave this one unset.
                                                            if (duringDrag)
                                                                duringDrag();
                                                        },
                                                });
    }

    ~MediaFilesHostTest() override
    {
        // The host goes first, while the view and the members its lambdas read are still alive and
        // the environment still names the temporary folder.
        host.reset();
        qputenv("XDG_DATA_HOME", previousDataHome);
        qputenv("HOME", previousHome);
    }

    MethodResult call(const QString &method, const Value &arguments = {}) const
    {
        return resultOf(
            MethodChannel(mainEnd, MediaFilesHost::channelName.toString()).invoke(method, arguments));
    }

    // Returns the full path. The local QFile closes on return, which flushes the six bytes, so the
    // file is complete on disk before a test hands its path to the host.
    QString makeFile(const QString &name) const
    {
        QFile file(home.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("take 1");
        return file.fileName();
    }

    // Declared first and so destroyed last; its destructor removes the folder together with the
    // files and the trash made in it.
    QTemporaryDir home;
    QByteArray previousHome;
    QByteArray previousDataHome;
    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::shared_ptr<ChannelEndpoint> mainEnd;
    View view;
    Qt::MouseButtons buttons = Qt::LeftButton;
    QStringList drags;
    QWidget *dragSource = nullptr;
    std::function<void()> duringDrag;
    std::unique_ptr<MediaFilesHost> host;
};

// The order of the rows matters: the list row carries the path of take and must leave it alone,
// since the later "a file" row expects that same file to be there to move.
TEST_F(MediaFilesHostTest, TrashMovesFilesOnlyAndReadsEitherSlash)
{
    const QString take = makeFile(u"take.mp4"_s);
    const QString second = makeFile(u"second.wav"_s);
    ASSERT_TRUE(QDir(home.path()).mkdir(u"folder"_s));
    struct Row {
        const char *name;
        Value arguments;
        // The answer the host must give: a refused path or malformed arguments come back as a
        // plain false value, not as another kind of result.
        bool moved;
    };
    // clang-format off
    const Row rows[] = {
        {"a folder", Value::map({{u"path"_s, home.filePath(u"folder"_s)}}), false},
        {"a path that names nothing", Value::map({{u"path"_s, home.filePath(u"gone.mp4"_s)}}), false},
        {"an empty path", Value::map({{u"path"_s, QString()}}), false},
        {"a path that is no text", Value::map({{u"path"_s, 12}}), false},
        {"arguments that are no map", Value::list({take}), false},
        {"a file", Value::map({{u"path"_s, take}}), true},
        {"a file written with backslashes", Value::map({{u"path"_s, QString(second).replace(u'/', u'\\')}}), true},
    };
    // clang-format on
    for (const Row &row : rows) {
        const MethodResult result = call(u"trash"_s, row.arguments);
        EXPECT_EQ(result.value(), Value(row.moved)) << row.name << ": " << result.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(take));
    EXPECT_FALSE(QFile::exists(second));
    // The listing below filters on files, so a trashed folder would not show in it; the folder is
    // checked at its old place instead.
    EXPECT_TRUE(QDir(home.filePath(u"folder"_s)).exists());
    const QDir trash(home.filePath(u"share/Trash/files"_s));
    EXPECT_EQ(trash.entryList(QDir::Files, QDir::Name), (QStringList{u"second.wav"_s, u"take.mp4"_s}));
    // Method names are case-sensitive: "Trash" is answered as a missing method, which differs from
    // the false given for a path that cannot be moved.
    EXPECT_EQ(call(u"Trash"_s, Value::map({{u"path"_s, take}})).kind(), MethodResult::Kind::missing);
}

TEST_F(MediaFilesHostTest, ATrashedFileKeepsWhereItCameFromBesideIt)
{
    const QString take = makeFile(u"interview.mov"_s);
    ASSERT_EQ(call(u"trash"_s, Value::map({{u"path"_s, take}})).value(), Value(true));
    EXPECT_FALSE(QFile::exists(take));
    EXPECT_TRUE(QFile::exists(home.filePath(u"share/Trash/files/interview.mov"_s)));
    // Without its info file the desktop's trash could not put it back.
    QFile info(home.filePath(u"share/Trash/info/interview.mov.trashinfo"_s));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray text = info.readAll();
    EXPECT_TRUE(text.startsWith("[Trash Info]")) << text.toStdString();
    EXPECT_TRUE(text.contains("Path=")) << text.toStdString();
}

TEST_F(MediaFilesHostTest, AFailedMoveToTheTrashDeletesNothing)
{
    // The fixture's host is ended before another is built on the same hostEnd, so two hosts do not
    // share the endpoint.
    host.reset();
    QStringList asked;
    // The lambda refers to asked, a local of this test, while the host lives on until the
    // fixture's destructor; no trash call may follow the end of the body.
    host = std::make_unique<MediaFilesHost>(hostEnd, &view,
                                            MediaFilesHostSettings{.moveToTrash = [&](const QString &path) {
                                                asked.append(path);
                                                return false;
                                            }});
    const QString take = makeFile(u"take.mp4"_s);
    EXPECT_EQ(call(u"trash"_s, Value::map({{u"path"_s, take}})).value(), Value(false));
    // Exactly one request with the unchanged path: a refusal is neither retried nor tried under
    // another spelling.
    EXPECT_EQ(asked, QStringList{take});
    EXPECT_TRUE(QFile::exists(take));
    QFile file(take);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "take 1");
    // Passes when the trash folder is absent and also when it exists but is empty; only an entry
    // left in it fails.
    EXPECT_FALSE(QDir(home.filePath(u"share/Trash/files"_s)).exists()
                 && !QDir(home.filePath(u"share/Trash/files"_s)).isEmpty());
}

TEST_F(MediaFilesHostTest, ATrashThatCannotBeMadeLeavesTheFileWhereItWas)
{
    const QString take = makeFile(u"take.mp4"_s);
    // A data home below a plain file cannot be made.
    const QString blocker = makeFile(u"blocker"_s);
    // Needs no undoing here, because the fixture's destructor puts back the value from before the
    // test.
    qputenv("XDG_DATA_HOME", (blocker + u"/share"_s).toUtf8());
    QTemporaryDir elsewhere;
    const QString previousFolder = QDir::currentPath();
    // The working folder becomes an empty temporary one, so anything written under a relative name
    // during the failed move can be found there. It is set back right after the call, before
    // elsewhere is removed.
    QDir::setCurrent(elsewhere.path());
    const MethodResult result = call(u"trash"_s, Value::map({{u"path"_s, take}}));
    QDir::setCurrent(previousFolder);
    EXPECT_EQ(result.value(), Value(false));
    EXPECT_TRUE(QFile::exists(take));
    EXPECT_FALSE(QDir(elsewhere.filePath(u"files"_s)).exists()
                 && !QDir(elsewhere.filePath(u"files"_s)).isEmpty())
        << "nothing left in the working folder";
}

TEST_F(MediaFilesHostTest, ADragBeginsOnlyWhileTheButtonIsDownAndOneAtATime)
{
    const QString take = makeFile(u"take.mp4"_s);
    ASSERT_TRUE(QDir(home.path()).mkdir(u"folder"_s));

    // Each refusal has its own cause: first no button with a good file, then the button down with
    // a folder, then with an empty path.
    buttons = Qt::NoButton;
    EXPECT_EQ(call(u"startDrag"_s, Value::map({{u"path"_s, take}})).value(), Value(false))
        << "let go already";
    buttons = Qt::LeftButton;
    EXPECT_EQ(call(u"startDrag"_s, Value::map({{u"path"_s, home.filePath(u"folder"_s)}})).value(),
              Value(false));
    EXPECT_EQ(call(u"startDrag"_s, Value::map({{u"path"_s, QString()}})).value(), Value(false));
    // Pending events run before the check, so a drag that was merely queued by a refused call
    // would be seen too.
    drainEvents();
    EXPECT_TRUE(drags.isEmpty());

    // A second drag asked while the first one's loop runs is refused.
    std::optional<MethodResult> nested;
    // The nested call has the button down and a good file, so the running drag is the one thing
    // left to refuse it.
    duringDrag = [&] {
        EXPECT_TRUE(host->isDragging());
        nested = call(u"startDrag"_s, Value::map({{u"path"_s, take}, {u"preview"_s, QByteArray("png")}}));
    };
    const MethodResult begun = call(u"startDrag"_s,
                                    Value::map({{u"path"_s, take}, {u"preview"_s, QByteArray("png")}}));
    EXPECT_EQ(begun.value(), Value(true));
    // The nested answer may come after the outer one, so it is waited for before being read.
    EXPECT_TRUE(waitUntil([&] { return nested.has_value(); }));
    EXPECT_EQ(nested->value(), Value(false));
    EXPECT_EQ(drags, QStringList{take});
    EXPECT_EQ(dragSource, &view);
    EXPECT_FALSE(host->isDragging());
    // The view hears the end of the press the drag swallowed, once.
    EXPECT_TRUE(waitUntil([&] { return view.releases == 1; }));
    // Reaching one release is not enough: the remaining events are run as well, so that a second
    // release would raise the count to 2.
    drainEvents();
    EXPECT_EQ(view.releases, 1);

    // Cleared so that the next drag does not make the nested call again. That drag then brings
    // drags from one entry to two.
    duringDrag = {};
    EXPECT_EQ(call(u"startDrag"_s, Value::map({{u"path"_s, take}})).value(), Value(true)) << "idle again";
    EXPECT_TRUE(waitUntil([&] { return drags.size() == 2; }));
}

} // namespace
