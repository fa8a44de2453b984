// The editor screen turned into the editing station over a read led from
// it, in its wide and narrow forms, for looking at the arrangement by eye:
// the station's parts are labelled boxes here, since their own widgets
// live in packages above the editor's.
//
//   kestrovale_editor_station_preview FOLDER
//       writes editor-station-{wide,narrow}-{light,dark}.png and, for a read
//       led from elsewhere, the plain layout over the reading dock as
//       editor-dock-{light,dark}.png into FOLDER and ends (run on a real X server by testing/screenshot_test.sh).
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/design/theme/application_font.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/editor_live_views.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

// Puts labelled boxes where the editor screen expects the station's widgets, and saves pictures of
// the arrangement at two widths and in two themes. The editor view asks this class for each part
// and places the boxes itself, so the pictures show its layout and not the look of the parts.
// makeStation joins a fake read, a signal bound to it and a window with the view; the step
// function in main shows one such station at a time, saves it after a wait and destroys it before
// building the next.
class LabelledParts final : public EditorLiveViews
{
public:
    explicit LabelledParts(bool dark) : m_colors(dark ? DeskColors::dark() : DeskColors::light()) {}

    QWidget *readingDock(QWidget *parent) override { return box(parent, u"reading dock"_s, 56); }
    // The same answer for every shot, so whether the station or the dock appears depends on the
    // read's led flag and not on this class.
    bool offersStation() const override { return true; }
    QWidget *stationTopBar(QWidget *parent, bool wide, std::function<void()>) override
    {
        return box(parent, wide ? u"top bar (wide)"_s : u"top bar (narrow: Chapters)"_s, 46);
    }
    QWidget *voiceNotice(QWidget *parent) override { return box(parent, u"voice notice"_s, 36); }
    QWidget *blockRail(QWidget *parent, std::function<QString()>, std::function<void(int)>) override
    {
        // Height 0 means no fixed height, so the rail and the devices pane can fill whatever the
        // layout gives them; the bars and notices pass a real height.
        return box(parent, u"block rail"_s, 0);
    }
    QWidget *undoChip(QWidget *parent) override
    {
        QWidget *chip = box(parent, u"undo chip"_s, 30);
        chip->setFixedWidth(140);
        return chip;
    }
    QWidget *devicesPane(QWidget *parent) override { return box(parent, u"devices pane"_s, 0); }
    QWidget *transport(QWidget *parent, std::function<void()>) override
    {
        return box(parent, u"transport"_s, 64);
    }
    void showBlocks(QWidget *, QString, std::function<void(int)>) override {}
    // Answers no at once without asking, so a read is never ended from here.
    QCoro::Task<bool> confirmEnd(QWidget *) override { co_return false; }

private:
    // The label belongs to the parent it is given, so nothing here deletes it. The stylesheet
    // needs colours as text, so the packed values go through QColor: name() gives the #rrggbb form
    // and drops the alpha.
    QWidget *box(QWidget *parent, const QString &name, int height) const
    {
        auto *label = new QLabel(name, parent);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(u"QLabel { background: %1; color: %2; border: 1px solid %3; }"_s.arg(
            QColor::fromRgba(m_colors.sidebar).name(), QColor::fromRgba(m_colors.text2).name(),
            QColor::fromRgba(m_colors.line).name()));
        if (height > 0)
            label->setFixedHeight(height);
        return label;
    }
    DeskColors m_colors;
};

// led comes last and has a default, so the station entries leave it out and only the two dock
// entries pass false.
struct Shot {
    QString name;
    bool dark;
    int width;
    /// The read is led from the editor: the station; else the plain layout with the dock.
    bool led = true;
};

// Destroyed from last to first: the window with its view, then the signal the view points to, then
// the read the signal is bound to. Changing the order of the members would leave one of them with
// a dangling pointer.
struct Station {
    std::shared_ptr<kestrovale::testing::FakeLiveReadSession> read
        = std::make_shared<kestrovale::testing::FakeLiveReadSession>();
    std::unique_ptr<LiveReadingSignal> signal;
    std::unique_ptr<QWidget> window;
};

const QString text
    = u"Good evening, and welcome to the studio.\n\nTonight we look at how a small town "
      u"learned to listen to its river again.\n\nThe river had been loud for a hundred years."_s;

// Builds a complete station for one shot but does not show it. It lives on the heap, so the caller
// can hold or replace it without moving its members.
std::unique_ptr<Station> makeStation(const Shot &shot)
{
    auto station = std::make_unique<Station>();
    const Script script(
        ScriptFields{.id = u"s1"_s, .title = u"Evening news"_s, .languageCode = u"en"_s, .text = text});
    station->read->readScript = script;
    // Set before bind, so the signal meets a read that already has its script and its leader.
    station->read->led = shot.led;
    station->signal = std::make_unique<LiveReadingSignal>(TimerSource::system());
    station->signal->bind(2, station->read.get());
    station->window = std::make_unique<QWidget>();
    QWidget *window = station->window.get();
    window->setWindowTitle(u"Kestrovale"_s);
    DeskThemeScope::install(window, shot.dark ? DeskColors::dark() : DeskColors::light());
    l10n::LocalizationScope::install(window, l10n::DeskLocale::parse(u"en"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // onSave stores nothing and reports a default outcome. The view gets a bare pointer to the
    // signal, which station keeps alive.
    auto *view = new EditorView({.script = script,
                                 .onSave = [](Script) -> QCoro::Task<SaveOutcome> {
                                     co_return SaveOutcome{};
                                 },
                                 .liveSignal = station->signal.get()},
                                {.liveViews = std::make_shared<LabelledParts>(shot.dark)}, {}, window);
    layout->addWidget(view);
    // The save notice, to see it stand over the editor pane.
    view->model().saveNow();
    // Width is all that separates the wide shots from the narrow ones: the view itself picks the
    // form, at 1240 wide and at 900 narrow, and passes its choice to stationTopBar.
    window->resize(shot.width, 780);
    return station;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installApplicationFont();
    if (argc < 2)
        return 2;
    // The folder must exist beforehand, as nothing here creates it.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QList<Shot> shots = {
        {u"editor-station-wide-light.png"_s, false, 1240},  {u"editor-station-wide-dark.png"_s, true, 1240},
        {u"editor-station-narrow-light.png"_s, false, 900}, {u"editor-station-narrow-dark.png"_s, true, 900},
        {u"editor-dock-light.png"_s, false, 1240, false},   {u"editor-dock-dark.png"_s, true, 1240, false}};
    std::unique_ptr<Station> shown;
    qsizetype next = 0;
    // Called seven times for the six shots: the first call has nothing to save, and the last only
    // saves shots.at(5) and quits.
    std::function<void()> step = [&] {
        if (shown) {
            QWidget *window = shown->window.get();
            // Reads the pixels from the screen's window system, so it works only on a window that
            // has been shown and had time to paint, hence the 900 ms between steps.
            if (!window->screen()->grabWindow(window->winId()).save(folder.filePath(shots.at(next - 1).name)))
                QCoreApplication::exit(1);
            // Frees the old station before the next is built, so two windows never overlap at the
            // same corner of the screen.
            shown.reset();
        }
        if (next == shots.size()) {
            QCoreApplication::quit();
            return;
        }
        shown = makeStation(shots.at(next));
        ++next;
        shown->window->move(0, 0);
        shown->window->show();
        QTimer::singleShot(900, &app, step);
    };
    // Queued so that it runs inside exec; step and the variables it refers to stay alive because
    // main does not return before the loop ends.
    QTimer::singleShot(0, &app, step);
    return app.exec();
}
