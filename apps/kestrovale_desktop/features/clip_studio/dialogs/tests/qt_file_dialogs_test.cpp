#include "clip_dialogs_fixture.h"

#include <QFileDialog>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

class QtFileDialogsTest : public ClipDialogsTest
{
protected:
    // Polls until a dialog is visible. One that exists but never shows is not handed out: the
    // result is then null, and callers check for that.
    QFileDialog *openDialog() const
    {
        QFileDialog *found = nullptr;
        const bool shown = waitUntil([&] {
            found = root->findChild<QFileDialog *>();
            return found && found->isVisible();
        });
        return shown ? found : nullptr;
    }

    std::shared_ptr<ClipStudioFileDialogs> dialogs = qtClipStudioFileDialogs();
    QTemporaryDir folder;
};

TEST_F(QtFileDialogsTest, TheSaveDialogOffersOnlyWhatTheEncoderCanWriteAndFillsInTheExtension)
{
    struct Case {
        QString suggested;
        QString filter;
        QString typed;
        QString chosen;
    };
    // The suggested name's extension picks the filter, and the filter gives the ending for a name
    // typed without one: "Take-edit.mov" selects QuickTime, so "cut" comes back as "cut.mov".
    const Case cases[] = {
        {u"Take-edit.mov"_s, u"QuickTime (*.mov)"_s, u"cut"_s, u"cut.mov"_s},
        {u"combined.mp4"_s, u"MP4 (*.mp4)"_s, u"joined"_s, u"joined.mp4"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suggested.toStdString());
        auto choosing = dialogs->chooseExportFile(root.get(), c.suggested);
        QFileDialog *dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(), (QStringList{u"MP4 (*.mp4)"_s, u"QuickTime (*.mov)"_s}));
        EXPECT_EQ(dialog->selectedNameFilter(), c.filter);
        dialog->setDirectory(folder.path());
        dialog->selectFile(folder.filePath(c.typed));
        // The call goes through QDialog but is virtual, so QFileDialog's own handling, which adds
        // the extension, still runs.
        static_cast<QDialog *>(dialog)->accept(); // public there
        const std::optional<QString> chosen = awaitTask(std::move(choosing));
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->toStdString(), folder.filePath(c.chosen).toStdString());
        // Gives the closed dialog time to go, because openDialog() takes whichever one it finds
        // first below the root.
        settle();
    }
}

TEST_F(QtFileDialogsTest, ClosingTheDialogsGivesNothing)
{
    auto saving = dialogs->chooseExportFile(root.get(), u"a-edit.mp4"_s);
    QFileDialog *save = openDialog();
    ASSERT_NE(save, nullptr);
    save->reject();
    EXPECT_EQ(awaitTask(std::move(saving)), std::nullopt);
    settle();

    auto picking = dialogs->chooseMediaFiles(root.get());
    QFileDialog *pick = openDialog();
    ASSERT_NE(pick, nullptr);
    // The dialog is destroyed instead of closed. The task must still end, with an empty list, and
    // not wait for an answer that can no longer come.
    delete pick;
    EXPECT_TRUE(awaitTask(std::move(picking)).isEmpty());
}

TEST_F(QtFileDialogsTest, TheMediaPickerHasOneVideoGroupAndGivesEveryFileChosen)
{
    // The picker accepts only files that exist, so both are created empty first.
    for (const QString &name : {u"a.MOV"_s, u"b.wav"_s})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    auto picking = dialogs->chooseMediaFiles(root.get());
    QFileDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->nameFilters().size(), 1);
    const QString group = dialog->nameFilters().constFirst();
    EXPECT_TRUE(group.startsWith(u"Video ("_s)) << group.toStdString();
    // The trailing space keeps a pattern from matching as the start of a longer one. It also means
    // that none of these eight may stand last, right before a closing bracket.
    for (const QString &extension :
         {u"mp4"_s, u"mov"_s, u"m4v"_s, u"avi"_s, u"mkv"_s, u"webm"_s, u"m4a"_s, u"wav"_s})
        EXPECT_TRUE(group.contains(u"*."_s + extension + u' ')) << extension.toStdString();
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    dialog->setDirectory(folder.path());
    // Several files are named the way the dialog's name field takes them, each in quotes. The
    // names are relative, so the directory has to be set first.
    dialog->selectFile(u"\"a.MOV\" \"b.wav\""_s);
    static_cast<QDialog *>(dialog)->accept(); // public there
    const QStringList chosen = awaitTask(std::move(picking));
    EXPECT_EQ(chosen, (QStringList{folder.filePath(u"a.MOV"_s), folder.filePath(u"b.wav"_s)}));
}

} // namespace
} // namespace kestrovale::testing
