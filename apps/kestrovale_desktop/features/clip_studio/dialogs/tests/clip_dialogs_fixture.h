#pragma once

// The ground of the dialogs' tests: a shown desk window speaking English
// with an editor screen in it, a controller over a scripted pipeline and
// scripted players, and file dialogs that answer what the test says.

#include "clip_dialog_keys.h"

#include "kestrovale/clip_studio/clip_studio_dialogs.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/editor/testing/fake_video_pipeline.h"
#include "kestrovale/editor/testing/fake_video_playback_controller.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale::testing {

inline std::chrono::microseconds ms(qint64 milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}

/// File dialogs that give the test's answers and note what they were asked.
class ScriptedFileDialogs final : public ClipStudioFileDialogs
{
public:
    QCoro::Task<QStringList> chooseMediaFiles(QWidget *) override { co_return QStringList(); }
    QCoro::Task<std::optional<QString>> chooseExportFile(QWidget *parent, QString suggestedName) override
    {
        suggested << suggestedName;
        parents << parent;
        if (whileOpen)
            whileOpen();
        co_return answer;
    }

    std::optional<QString> answer;
    /// Runs while the dialog is "open", before it answers.
    std::function<void()> whileOpen;
    QStringList suggested;
    QList<QWidget *> parents;
};

/// A video source with probed facts, 1280 x 720 at 25 fps.
inline MediaSource videoSource(const QString &id, qint64 durationMs, const QString &path = {})
{
    MediaSource source;
    source.id = id;
    source.path = path.isEmpty() ? QStringLiteral("/media/") + id + QStringLiteral(".mp4") : path;
    source.kind = MediaKind::video;
    VideoMetadata facts;
    facts.duration = ms(durationMs);
    facts.hasVideo = true;
    facts.hasAudio = true;
    facts.width = 1280;
    facts.height = 720;
    facts.fps = 25;
    source.metadata = facts;
    return source;
}

/// Runs what the event loop has queued: resumed flows, layouts, deletions.
inline void settle()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ClipDialogsTest : public TestFixture
{
protected:
    ClipDialogsTest()
    {
        DeskThemeScope::install(root.get(), DeskColors::light());
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->resize(1000, 760);
        screen = new QWidget(root.get());
        screen->resize(root->size());
        root->show();
        QApplication::setActiveWindow(root.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        services.files = files;
        services.reveal = [this](QString path) { revealed << path; };
    }
    ~ClipDialogsTest() override
    {
        root.reset();
        if (controller)
            controller->dispose();
        controller.reset();
        settle();
    }

    void make(EditorProject project)
    {
        DesktopEditorControllerSettings settings;
        settings.pipeline = pipeline;
        settings.makePlayer = [this]() -> std::unique_ptr<VideoPlaybackController> {
            auto player = std::make_unique<FakeVideoPlaybackController>();
            player->setDuration(nextPlayerDuration);
            return player;
        };
        settings.wallClock = clock;
        settings.timers = clock;
        settings.activity = &activity;
        controller = std::make_unique<DesktopEditorController>(std::move(project), std::move(settings));
    }
    /// A project of these sources with the first one selected and open.
    void makeSelected(QList<MediaSource> sources)
    {
        EditorProject project;
        project.sources = sources;
        make(project);
        nextPlayerDuration = sources.first().metadata->duration;
        QCoro::waitFor(controller->select(sources.first().id));
        ASSERT_EQ(controller->selectedId(), sources.first().id);
    }
    void addCaption(const QString &text)
    {
        controller->addCueAtPlayhead();
        controller->updateCueText(static_cast<int>(controller->project().captions.cues.size()) - 1, text);
    }

    /// The modal layers that are open, not closing. The layer has no meta
    /// object of its own, so it is told apart by its C++ type.
    QList<DeskModalOverlay *> overlays() const
    {
        QList<DeskModalOverlay *> open;
        if (root)
            for (QWidget *widget : root->findChildren<QWidget *>())
                if (auto *overlay = dynamic_cast<DeskModalOverlay *>(widget);
                    overlay && !overlay->isClosing())
                    open << overlay;
        return open;
    }
    /// Presses Escape in the open modal.
    void pressEscape()
    {
        for (DeskModalOverlay *overlay : overlays())
            QTest::keyClick(overlay, Qt::Key_Escape);
        settle();
    }

    /// The open modal's part of that name; null when there is none.
    template <typename W = QWidget>
    W *part(const QString &key) const
    {
        for (DeskModalOverlay *overlay : overlays())
            if (auto *found = overlay->findChild<W *>(key))
                return found;
        return nullptr;
    }
    bool dialogOpen(const QString &cardKey) const { return part(cardKey) != nullptr; }
    int openDialogs() const { return static_cast<int>(overlays().size()); }
    QString textOf(const QString &key) const
    {
        auto *label = part<QLabel>(key);
        return label ? label->text() : QString();
    }
    /// Lets the layer place its card, then taps the part.
    void tap(const QString &key)
    {
        settle();
        QWidget *widget = part(key);
        ASSERT_NE(widget, nullptr) << key.toStdString();
        ASSERT_TRUE(widget->isVisible()) << key.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    /// Taps segment `index` of a segmented control.
    void tapSegment(const QString &key, int index)
    {
        settle();
        auto *control = part<DeskSegmentedBase>(key);
        ASSERT_NE(control, nullptr) << key.toStdString();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(index).center().toPoint());
        settle();
    }
    /// Presses on the barrier beside the card.
    void tapBeside()
    {
        settle();
        for (DeskModalOverlay *overlay : overlays())
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
        settle();
    }

    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    /// The editor's screen that starts the flows; tests may delete it.
    QPointer<QWidget> screen;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakeVideoPipeline> pipeline = std::make_shared<FakeVideoPipeline>();
    std::shared_ptr<ScriptedFileDialogs> files = std::make_shared<ScriptedFileDialogs>();
    ClipStudioDialogServices services;
    QStringList revealed;
    DesktopActivity activity;
    std::unique_ptr<DesktopEditorController> controller;
    std::chrono::microseconds nextPlayerDuration{0};
};

} // namespace kestrovale::testing
