/*
 * Builds the operator page laid over the main window and the sheet for joining a host. The page
 * drives either its own PrompterSession or, once joined through the hub, a remote host: local()
 * picks the source, the view functions read from it, and the action methods call the session or
 * send a command. Changes come back as signals, and refresh() copies the current state into the
 * widgets made by build(). Closing or destroying the page goes through release(), which gives back
 * the surface and leaves a joined session. showOperatorWindow() and showOperatorJoinSheet() open
 * the two views and wait for them to go.
 */
#include "kestrovale/prompter_screen/operator/operator_window.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_modal_motion.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/desk/tokens/upper_case.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_voice.h"
#include "kestrovale/shell/window_caption_buttons.h"
#include "kestrovale/shell/window_drag.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int headerHeight = 44;
constexpr int statusPaneWidth = 260;
constexpr double lineTextPixels = 17;

QFont pixelFont(const QWidget *widget, double pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPixelSize(int(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

// Plain text stops QLabel from guessing that a text holds markup and showing it as rich text.
QLabel *label(const QString &text, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    return made;
}

void paintLabel(QLabel *label, QRgb color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
}

/// A label of one line that cuts its text with an ellipsis to the room it
/// is given, instead of pushing its pane wider.
class OneLineLabel final : public QLabel
{
public:
    explicit OneLineLabel(QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        // The Ignored policy and the zero minimum width keep the text out of the layout's width.
        // The label takes whatever room it is given, and shortening its text in resizeEvent()
        // cannot change that width again.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFullText(const QString &text)
    {
        // A label that has never been set has a null text, so the first call goes through even
        // when it passes an empty string equal to the initial m_text.
        if (text == m_text && !this->text().isNull())
            return;
        m_text = text;
        setToolTip(text);
        elide();
    }
    QString fullText() const { return m_text; }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, width()))); }

    QString m_text;
};

/// The page's header: a press on it (outside its buttons) moves the main
/// window, a double click maximises or restores it, as the app's title bars do.
class OperatorHeader final : public QWidget
{
public:
    OperatorHeader(WindowManagement *window, QWidget *parent) : QWidget(parent), m_window(window) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!pressMovesWindow(m_window, event))
            QWidget::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (!doubleClickMaximizes(m_window, event))
            QWidget::mouseDoubleClickEvent(event);
    }

private:
    QPointer<WindowManagement> m_window;
};

/// The 46-pixel round play button in the accent colour.
class PlayButton final : public QWidget
{
public:
    PlayButton(std::function<void()> onPressed, QWidget *parent)
        : QWidget(parent), m_onPressed(std::move(onPressed))
    {
        setFixedSize(46, 46);
        setCursor(Qt::PointingHandCursor);
        setObjectName(u"operator-play"_s);
    }
    void setPlaying(bool playing)
    {
        if (playing == m_playing)
            return;
        m_playing = playing;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(desk(this).accent));
        painter.drawEllipse(QRectF(rect()));
        paintCardIcon(painter, m_playing ? u"pause"_s : u"play"_s, QPointF(13, 13), 20,
                      desk(this).ink(desk(this).accent));
    }
    // The click counts on release and only inside the button, so dragging off it before letting go
    // cancels.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onPressed)
            m_onPressed();
    }

private:
    std::function<void()> m_onPressed;
    bool m_playing = false;
};

/// The text as sentence lines: each paragraph's number before its first
/// line, the reader's line washed in the accent, a click seeks to a line.
class LinesView final : public QWidget
{
public:
    // The geometry lives in m_rows and m_numbers, which relayout() fills for the current width.
    // Painting, hover and clicks all read from there, so whatever changes the lines or the width
    // has to lay them out again.
    LinesView(std::function<void(int index)> onClick, QWidget *parent)
        : QWidget(parent), m_onClick(std::move(onClick))
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setObjectName(u"operator-lines"_s);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The height depends on how the text wraps, so the layout has to ask heightForWidth()
        // instead of using a fixed hint.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setLines(QList<OperatorLine> lines, int active)
    {
        m_lines = std::move(lines);
        m_active = active;
        // The rows are laid out at once for the width at hand, because a new text need not bring a
        // resize event. updateGeometry() then makes the scroll area ask for the new height.
        relayout(width());
        updateGeometry();
        update();
    }
    void setActive(int active)
    {
        if (active == m_active)
            return;
        m_active = active;
        update();
    }
    QRectF rowOf(int index) const { return m_rows.value(index); }

    bool hasHeightForWidth() const override { return true; }
    // Null lists make this a pure measurement: the layout may try several widths without
    // disturbing the rows that are on screen.
    int heightForWidth(int width) const override { return layoutHeight(width, nullptr, nullptr); }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void resizeEvent(QResizeEvent *) override { relayout(width()); }
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont number = DeskType::mono(colors.accent, 12).font;
        for (const auto &[paragraph, at] : m_numbers) {
            painter.setFont(number);
            painter.setPen(QColor::fromRgba(colors.accent));
            painter.drawText(at, operatorParagraphNumber(paragraph));
        }
        for (int i = 0; i < m_lines.size(); ++i) {
            const QRectF row = m_rows.value(i);
            const bool active = i == m_active;
            if (active) {
                painter.setPen(QPen(QColor::fromRgba(withOpacity(colors.accent, 0.35)), 1));
                painter.setBrush(QColor::fromRgba(withOpacity(colors.accent, 0.15)));
                // Half a pixel inwards puts the one-pixel outline on pixel centres, inside the
                // row, instead of spreading it over two pixels.
                painter.drawRoundedRect(row.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            } else if (i == m_hovered) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor::fromRgba(colors.hover));
                painter.drawRoundedRect(row, 8, 8);
            }
            // The ink tells the reader's progress: text for the active line, text3 for the lines
            // before it, text2 for those still to come.
            const QRgb ink = active ? colors.text : i < m_active ? colors.text3 : colors.text2;
            painter.setPen(QColor::fromRgba(ink));
            painter.setFont(pixelFont(this, lineTextPixels, active ? QFont::Medium : QFont::Normal));
            drawWrapped(painter, m_lines[i].text, row.adjusted(padX, padY, -padX, -padY));
        }
    }
    void mouseMoveEvent(QMouseEvent *event) override { hover(rowAt(event->position())); }
    void leaveEvent(QEvent *) override { hover(-1); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int index = rowAt(event->position());
        if (event->button() == Qt::LeftButton && index >= 0 && m_onClick)
            m_onClick(index);
    }

private:
    static constexpr double padX = 12;
    static constexpr double padY = 6;

    QFont lineFont() const { return pixelFont(this, lineTextPixels); }
    double lineHeight() const { return lineTextPixels * 1.5; }

    /// Lays the text into lines of the width, drawn when a painter is given.
    double wrapped(const QString &text, double width, QPainter *painter, QPointF origin) const
    {
        QTextLayout layout(text, painter ? painter->font() : lineFont());
        layout.beginLayout();
        double y = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // In a very narrow view the padding can use up the whole width; the lower bound of 1
            // keeps the line width positive.
            line.setLineWidth(std::max(1.0, width));
            // Centres the font's own line height in a fixed slot of 25.5 pixels (17 * 1.5), so the
            // distance between lines does not depend on the font's metrics.
            line.setPosition(QPointF(0, y + (lineHeight() - line.height()) / 2));
            y += lineHeight();
        }
        layout.endLayout();
        if (painter)
            layout.draw(painter, origin);
        return std::max(y, lineHeight());
    }
    void drawWrapped(QPainter &painter, const QString &text, QRectF box) const
    {
        wrapped(text, box.width(), &painter, box.topLeft());
    }

    // Walks the lines once for both uses: measuring, with null lists, and filling m_rows and
    // m_numbers. One paragraph with one unwrapped line goes like this: top 8, number baseline at
    // 20, row from 28 with height 25.5 + 2 * 6 = 37.5, then a gap of 2 and 8 below, which makes
    // 75.5, rounded up to 76.
    int layoutHeight(int width, QList<QRectF> *rows, QList<std::pair<int, QPointF>> *numbers) const
    {
        double y = 8;
        int paragraph = -1;
        for (int i = 0; i < m_lines.size(); ++i) {
            // The start value of -1 matches no paragraph, so the first line opens one. The extra
            // 14 pixels come only between paragraphs, not above the first.
            if (m_lines[i].paragraph != paragraph) {
                paragraph = m_lines[i].paragraph;
                if (i > 0)
                    y += 14;
                if (numbers)
                    numbers->append({paragraph, QPointF(padX, y + 12)});
                y += 20;
            }
            const double height = wrapped(m_lines[i].text, width - 2 * padX, nullptr, {}) + 2 * padY;
            if (rows)
                rows->append(QRectF(0, y, width, height));
            y += height + 2;
        }
        return int(std::ceil(y + 8));
    }
    void relayout(int width)
    {
        m_rows.clear();
        m_numbers.clear();
        layoutHeight(width, &m_rows, &m_numbers);
    }
    // The gaps between rows and the space of the paragraph numbers belong to no row and give -1,
    // which hover() takes as nothing hovered and the click handler ignores.
    int rowAt(QPointF at) const
    {
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].contains(at))
                return i;
        return -1;
    }
    void hover(int index)
    {
        if (index == m_hovered)
            return;
        m_hovered = index;
        update();
    }

    std::function<void(int)> m_onClick;
    QList<OperatorLine> m_lines;
    QList<QRectF> m_rows;
    QList<std::pair<int, QPointF>> m_numbers;
    int m_active = 0;
    int m_hovered = -1;
};

QString statusTextOf(OperatorStatusKind kind, const l10n::AppLocalizations &texts)
{
    switch (kind) {
    case OperatorStatusKind::paused:
        return texts.statusPaused();
    case OperatorStatusKind::autoScrolling:
        return texts.prompterAutoScrolling();
    case OperatorStatusKind::preparing:
        return texts.statusPreparing();
    case OperatorStatusKind::voiceUnavailable:
        return texts.statusVoiceUnavailable();
    case OperatorStatusKind::offScript:
        return texts.statusOffScript();
    case OperatorStatusKind::tracking:
        break;
    }
    return texts.statusTracking();
}

/// A timer of the status pane: its label upper-cased over the value.
struct Timer {
    QLabel *caption;
    QLabel *value;
};

} // namespace

// Pointers for later updates only; the widgets belong to Qt's parent tree and go with the page.
// hostButton stays null without a hub and mode without a session, and all of them are null until
// build() runs, so code that can run earlier has to check.
struct OperatorWindow::Widgets {
    QWidget *header = nullptr;
    OneLineLabel *title = nullptr;
    QWidget *live = nullptr;
    StatusDot *liveDot = nullptr;
    QLabel *liveText = nullptr;
    DeskIconButton *hostButton = nullptr;
    QScrollArea *scroll = nullptr;
    LinesView *lines = nullptr;
    QLabel *percent = nullptr;
    PlayButton *play = nullptr;
    DeskStepper *speed = nullptr;
    DeskSegmented<FollowMode> *mode = nullptr;
    Timer elapsed{}, remaining{}, target{};
    StatusDot *statusDot = nullptr;
    QLabel *statusText = nullptr;
    QVBoxLayout *devices = nullptr;
    QWidget *devicesBox = nullptr;
    /// What the device rows show, so that they are remade only when it changes.
    std::optional<QList<OperatorDevice>> shownDevices;
};

// With a null session the page shows a joined host or, failing that, the plain script. The order
// matters: the lines are computed before build(), which loads them into the view, and the signals
// are connected only after that, since refresh() has no widgets to write to before.
OperatorWindow::OperatorWindow(AppEngine &engine, Script script, std::shared_ptr<PrompterSession> session,
                               DesktopConnectivity *hub, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_script(std::move(script)), m_session(std::move(session)),
      m_hub(hub ? hub : engine.services().find<DesktopConnectivity>().get()),
      m_ui(std::make_unique<Widgets>())
{
    setObjectName(u"operator-window"_s);
    setAutoFillBackground(true);
    // Stands in for the host's script until the host sends its own.
    m_memberScript = PrompterScript::fromText(m_script.spokenText());
    if (m_session) {
        // Paired with releaseSurface() in release(); m_holdsSurface records that this page owes
        // it.
        m_session->windows().acquireSurface();
        m_holdsSurface = true;
        rebuildLines(m_session->script());
        m_linesScript = m_session->script();
    } else {
        rebuildLines(m_memberScript);
    }
    build();
    if (joined()) {
        // The script has to be applied before the snapshot, because the snapshot's wire position
        // is turned into a word by looking it up in m_memberScript.
        if (const auto remote = m_hub->currentRemoteScript())
            applyScript(*remote);
        if (const auto snapshot = m_hub->currentRemoteSnapshot())
            applySnapshot(*snapshot);
        listen();
    }
    // These connections last as long as the page is open. Those to a host are kept apart in
    // m_remote, so that joining and leaving can renew them alone.
    if (m_hub)
        m_watch.append(connect(m_hub, &DesktopConnectivity::changed, this, &OperatorWindow::refresh));
    if (m_session)
        m_watch.append(connect(m_session.get(), &PrompterSession::changed, this, &OperatorWindow::refresh));
    // The page is in no layout, so it watches its parent's resizes to keep covering it.
    if (parent)
        parent->installEventFilter(this);
    refresh();
}

OperatorWindow::~OperatorWindow()
{
    // Whoever waits for the page hears it go from its destruction.
    release();
}

bool OperatorWindow::joined() const
{
    return m_hub && m_hub->isJoined();
}

// Joining wins over a session: while joined, the session is kept but neither shown nor driven.
// With neither session nor host, the member values are shown and the action methods do nothing.
bool OperatorWindow::local() const
{
    return m_session && !joined();
}

bool OperatorWindow::viewPlaying() const
{
    return local() ? m_session->playing() : m_memberPlaying;
}

int OperatorWindow::viewWord() const
{
    return local() ? m_session->position() : m_memberWord;
}

double OperatorWindow::viewSpeed() const
{
    return local() ? m_session->speed() : m_memberSpeed;
}

const PrompterScript &OperatorWindow::viewScript() const
{
    return local() ? m_session->script() : m_memberScript;
}

// The voice facts are filled in only for a local read; operatorStatusOf() returns before looking
// at them when facts.local is false.
OperatorStatus OperatorWindow::status() const
{
    OperatorStatusFacts facts{.playing = viewPlaying(), .local = local()};
    if (local()) {
        facts.autoScroll = m_session->mode() == FollowMode::autoScroll;
        const PrompterFollow &follow = m_session->voice().follow();
        facts.phase = follow.phase();
        facts.followerStatus = follow.followerStatus();
    }
    return operatorStatusOf(facts);
}

OperatorTimers OperatorWindow::timers() const
{
    return operatorTimersOf(m_script.estimatedDuration(), viewWord(), viewScript().totalWords());
}

QList<OperatorDevice> OperatorWindow::devices() const
{
    return m_hub ? operatorDevicesOf(m_hub->sources()) : QList<OperatorDevice>();
}

QString OperatorWindow::title() const
{
    const QString name = joined() && m_remoteTitle ? *m_remoteTitle : m_script.titleOrOpening();
    return l10n::l10n(this).operatorWindowTitle(name);
}

// While joined only a command goes out. m_memberPlaying stays as it is until a snapshot arrives,
// so the button shows the state the host reported and not a guess.
void OperatorWindow::playPause()
{
    if (joined())
        m_hub->sendCommand(TogglePlay{});
    else if (m_session)
        m_session->togglePlay();
}

void OperatorWindow::reset()
{
    if (joined())
        m_hub->sendCommand(ResetCommand{});
    else if (m_session)
        m_session->reset();
}

// Sends the step itself, not a speed worked out from the last snapshot, which may be behind the
// host.
void OperatorWindow::nudgeSpeed(double delta)
{
    if (joined())
        m_hub->sendCommand(NudgeSpeed{.delta = delta});
    else if (m_session)
        m_session->changeSpeed(delta);
}

void OperatorWindow::rewind()
{
    if (const std::optional<int> word = rewindWordOf(m_lines, viewWord()))
        seekTo(*word);
}

void OperatorWindow::seekTo(int word)
{
    // The clamp and the wire conversion both use the script on view. While joined that is
    // m_memberScript, the same one applySnapshot() uses for the way back.
    const int clamped = clampedOperatorWord(viewScript(), word);
    if (joined())
        m_hub->sendCommand(SeekTo{.pos = wirePositionOf(viewScript(), clamped)});
    else if (m_session)
        m_session->seekTo(clamped);
}

void OperatorWindow::chooseMode(FollowMode mode)
{
    // The session is switched with a toggle, so choosing the mode already in force has to be
    // stopped here or it would change to the other one.
    if (local() && m_session->mode() != mode)
        m_session->toggleMode();
}

// The sheet can stay open for long, and the page can be closed or destroyed meanwhile. After the
// wait everything goes through self, and only if the page is still there and not closed.
QCoro::Task<void> OperatorWindow::joinHost()
{
    const QPointer<OperatorWindow> self(this);
    auto asking = showOperatorJoinSheet(self.data(), m_hub);
    const bool joinedNow = co_await asking;
    if (!joinedNow || !self || self->m_closed)
        co_return;
    // Drops what an earlier host left: its script, its title and its lines. The new host's script,
    // if it is already in the hub, replaces this below.
    self->m_memberScript = PrompterScript::fromText(self->m_script.spokenText());
    self->m_remoteTitle.reset();
    self->rebuildLines(self->m_memberScript);
    self->listen();
    // What the host sent between the join and this answer is already in the
    // hub: its script and its state (a paused host sends no more of either).
    if (self->m_hub) {
        if (const auto remote = self->m_hub->currentRemoteScript())
            self->applyScript(*remote);
        if (const auto snapshot = self->m_hub->currentRemoteSnapshot())
            self->applySnapshot(*snapshot);
    }
    self->refresh();
}

// Stops listening first, so that nothing from the host lands on the local state. Leaving is done
// even on a closed page, but then nothing is redrawn. leaveSession() comes before the lines are
// rebuilt because rebuildLines() marks the active line through viewWord(), which depends on
// joined().
QCoro::Task<void> OperatorWindow::leaveHost()
{
    unlisten();
    if (m_hub)
        m_hub->leaveSession();
    if (m_closed)
        co_return;
    if (m_session) {
        rebuildLines(m_session->script());
        m_linesScript = m_session->script();
    } else {
        m_memberScript = PrompterScript::fromText(m_script.spokenText());
        m_remoteTitle.reset();
        m_memberWord = 0;
        rebuildLines(m_memberScript);
    }
    refresh();
}

// release() marks the page closed, so a second call returns early and closed() is emitted once at
// most.
void OperatorWindow::closePage()
{
    if (m_closed)
        return;
    release();
    Q_EMIT closed();
}

// Does its work once, from closePage() or the destructor, whichever comes first. m_closed is set
// before the other steps, so a signal they set off finds refresh() and the apply functions already
// returning early.
void OperatorWindow::release()
{
    if (m_closed)
        return;
    m_closed = true;
    unlisten();
    for (const QMetaObject::Connection &connection : std::as_const(m_watch))
        disconnect(connection);
    m_watch.clear();
    if (m_holdsSurface && m_session) {
        m_holdsSurface = false;
        m_session->windows().releaseSurface();
    }
    // Closing the page while joined also ends the joined session in the hub.
    if (joined())
        m_hub->leaveSession();
}

bool OperatorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed: the base class returns false, so the parent still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void OperatorWindow::listen()
{
    // Clears the old connections first, so that calling this twice does not apply each message
    // twice.
    unlisten();
    if (!m_hub)
        return;
    m_remote.append(connect(m_hub, &DesktopConnectivity::remoteScript, this,
                            [this](const SessionScriptMessage &message) {
                                applyScript(message);
                                refresh();
                            }));
    m_remote.append(connect(m_hub, &DesktopConnectivity::remoteSnapshot, this,
                            [this](const SessionSnapshot &snapshot) {
                                applySnapshot(snapshot);
                                refresh();
                            }));
}

void OperatorWindow::unlisten()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_remote))
        disconnect(connection);
    m_remote.clear();
}

void OperatorWindow::applySnapshot(const SessionSnapshot &snapshot)
{
    if (m_closed)
        return;
    // A snapshot without a position leaves the last word in place, while playing and speed are
    // still taken over.
    if (snapshot.position)
        m_memberWord = wordOfWirePosition(m_memberScript, int(*snapshot.position));
    m_memberPlaying = snapshot.playing;
    m_memberSpeed = snapshot.speed;
}

// The member script is replaced before the lines are cut from it, and later snapshots look up
// their position in it, so the lines shown and the word index stay on one text.
void OperatorWindow::applyScript(const SessionScriptMessage &message)
{
    if (m_closed)
        return;
    const Script script = scriptOfWire(message);
    m_memberScript = PrompterScript::of(script);
    m_remoteTitle = message.title;
    rebuildLines(m_memberScript);
}

void OperatorWindow::rebuildLines(const PrompterScript &script)
{
    m_lines = operatorLinesOf(script);
    // The constructor calls this before build(), when there is no view yet; build() then passes
    // m_lines on.
    if (m_ui && m_ui->lines)
        m_ui->lines->setLines(m_lines, activeOperatorLine(m_lines, viewWord()));
}

// Makes the widgets once. Texts that stay the same are set here, and labels that follow the state
// are left empty for refresh(). The header lies on top; below it the script pane with its
// transport row takes the free width beside a status pane of fixed width.
void OperatorWindow::build()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colors.window));
    setPalette(palette);
    Widgets &ui = *m_ui;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ui.header = new OperatorHeader(m_engine.plugins().windowManager, this);
    ui.header->setObjectName(u"operator-header"_s);
    ui.header->setFixedHeight(headerHeight);
    ui.header->setAutoFillBackground(true);
    QPalette bar = ui.header->palette();
    bar.setColor(QPalette::Window, QColor::fromRgba(colors.titlebar));
    ui.header->setPalette(bar);
    auto *head = new QHBoxLayout(ui.header);
    head->setContentsMargins(16, 0, 0, 0);
    head->setSpacing(10);
    ui.title = new OneLineLabel(ui.header);
    ui.title->setObjectName(u"operator-title"_s);
    ui.title->setFont(pixelFont(this, 13.5, QFont::DemiBold));
    paintLabel(ui.title, colors.text);
    // The title is part of the drag area: its presses reach the header.
    ui.title->setAttribute(Qt::WA_TransparentForMouseEvents);
    head->addWidget(ui.title, 1);
    ui.live = new QWidget(ui.header);
    auto *live = new QHBoxLayout(ui.live);
    live->setContentsMargins(0, 0, 0, 0);
    live->setSpacing(6);
    ui.liveDot = new StatusDot(operatorGreen, 8, true, ui.live);
    ui.liveText = label(QString(), ui.live);
    ui.liveText->setObjectName(u"operator-live"_s);
    ui.liveText->setFont(pixelFont(this, 12, QFont::DemiBold));
    paintLabel(ui.liveText, operatorGreen);
    live->addWidget(ui.liveDot);
    live->addWidget(ui.liveText);
    head->addWidget(ui.live);
    if (m_hub) {
        // One button serves for joining and leaving; it asks joined() when pressed, not when made.
        ui.hostButton = new DeskIconButton(
            u"wifi"_s,
            [this] {
                if (joined())
                    detach(leaveHost(), u"leaving a host"_s);
                else
                    detach(joinHost(), u"joining a host"_s);
            },
            {.tooltip = texts.operatorJoinHost()}, ui.header);
        ui.hostButton->setObjectName(u"operator-host"_s);
        head->addWidget(ui.hostButton);
    }
    auto *keys = new DeskIcon(DeskIconSpec{.name = u"command"_s, .size = 13, .color = colors.text3},
                              ui.header);
    head->addWidget(keys);
    auto *keysNote = label(texts.globalHotkeysActive(), ui.header);
    keysNote->setFont(pixelFont(this, 11.5));
    paintLabel(keysNote, colors.text3);
    head->addWidget(keysNote);
    auto *close = new DeskIconButton(
        u"close"_s, [this] { closePage(); }, {.tooltip = texts.windowClose()}, ui.header);
    close->setObjectName(u"operator-close"_s);
    head->addWidget(close);
    auto *divider = new QWidget(ui.header);
    divider->setFixedSize(1, 24);
    divider->setAutoFillBackground(true);
    QPalette line = divider->palette();
    line.setColor(QPalette::Window, QColor::fromRgba(colors.line));
    divider->setPalette(line);
    head->addWidget(divider);
    head->addWidget(new WindowCaptionButtons(m_engine.plugins().windowManager, headerHeight, ui.header));
    column->addWidget(ui.header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    auto *scriptPane = new QVBoxLayout;
    scriptPane->setContentsMargins(24, 12, 24, 16);
    scriptPane->setSpacing(12);
    ui.scroll = new QScrollArea(this);
    ui.scroll->setFrameShape(QFrame::NoFrame);
    // The view takes the viewport's width and wraps its text to it, with no sideways scrolling;
    // its height then comes from heightForWidth().
    ui.scroll->setWidgetResizable(true);
    ui.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.scroll->viewport()->setAutoFillBackground(false);
    ui.lines = new LinesView(
        [this](int index) {
            if (index >= 0 && index < m_lines.size())
                seekTo(m_lines[index].firstWord);
        },
        ui.scroll);
    ui.lines->setAutoFillBackground(false);
    ui.scroll->setWidget(ui.lines);
    scriptPane->addWidget(ui.scroll, 1);

    auto *transport = new QHBoxLayout;
    transport->setSpacing(10);
    ui.percent = label(QString(), this);
    ui.percent->setFont(DeskType::mono(colors.text2, 13).font);
    ui.percent->setMinimumWidth(44);
    paintLabel(ui.percent, colors.text2);
    transport->addWidget(ui.percent);
    auto *back = new DeskIconButton(
        u"undo"_s, [this] { rewind(); }, {.tooltip = texts.tipRewindLines()}, this);
    back->setObjectName(u"operator-rewind"_s);
    transport->addWidget(back);
    auto *again = new DeskIconButton(
        u"rotate"_s, [this] { reset(); }, {.tooltip = texts.tipReset()}, this);
    again->setObjectName(u"operator-reset"_s);
    transport->addWidget(again);
    ui.play = new PlayButton([this] { playPause(); }, this);
    transport->addWidget(ui.play);
    // Made with no label and no actions: refresh() supplies both, since they depend on the current
    // speed.
    ui.speed = new DeskStepper(QString(), {}, {}, this);
    ui.speed->setObjectName(u"operator-speed"_s);
    transport->addWidget(ui.speed);
    // The mode is that of a local session, so a page opened without one has no mode switch;
    // refresh() hides it while joined.
    if (m_session) {
        ui.mode = new DeskSegmented<FollowMode>(
            {{FollowMode::rirurOzari, texts.modeRirurOzari(), std::nullopt},
             {FollowMode::autoScroll, texts.prompterModeAuto(), std::nullopt}},
            m_session->mode(), [this](FollowMode mode) { chooseMode(mode); }, true, false, this);
        ui.mode->setObjectName(u"operator-mode"_s);
        transport->addWidget(ui.mode);
    }
    transport->addStretch(1);
    scriptPane->addLayout(transport);
    body->addLayout(scriptPane, 1);

    auto *statusPane = new QWidget(this);
    statusPane->setObjectName(u"operator-status-pane"_s);
    statusPane->setFixedWidth(statusPaneWidth);
    statusPane->setAutoFillBackground(true);
    QPalette side = statusPane->palette();
    side.setColor(QPalette::Window, QColor::fromRgba(colors.sidebar));
    statusPane->setPalette(side);
    auto *status = new QVBoxLayout(statusPane);
    status->setContentsMargins(18, 18, 18, 18);
    status->setSpacing(10);
    auto *clocks = new QHBoxLayout;
    clocks->setSpacing(8);
    const auto makeTimer = [&](const QString &caption) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        Timer timer{label(upperCaseIn(this, caption), statusPane), label(QString(), statusPane)};
        timer.caption->setFont(pixelFont(this, 10.5, QFont::DemiBold));
        paintLabel(timer.caption, colors.text3);
        timer.value->setFont(DeskType::mono(colors.text, 17).font);
        paintLabel(timer.value, colors.text);
        box->addWidget(timer.caption);
        box->addWidget(timer.value);
        clocks->addLayout(box, 1);
        return timer;
    };
    ui.elapsed = makeTimer(texts.opElapsed());
    ui.remaining = makeTimer(texts.opRemaining());
    ui.target = makeTimer(texts.opTarget());
    status->addLayout(clocks);
    status->addSpacing(8);
    const auto section = [&](const QString &title) {
        status->addWidget(new SectionLabel(title, nullptr, statusPane));
    };
    section(texts.opStatus());
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    ui.statusDot = new StatusDot(operatorGreen, 8, true, statusPane);
    ui.statusDot->setObjectName(u"operator-status-dot"_s);
    ui.statusText = label(QString(), statusPane);
    ui.statusText->setObjectName(u"operator-status"_s);
    ui.statusText->setFont(pixelFont(this, 13, QFont::DemiBold));
    statusRow->addWidget(ui.statusDot);
    statusRow->addWidget(ui.statusText, 1);
    status->addLayout(statusRow);
    status->addSpacing(8);
    section(texts.opDevices());
    ui.devicesBox = new QWidget(statusPane);
    ui.devices = new QVBoxLayout(ui.devicesBox);
    ui.devices->setContentsMargins(0, 0, 0, 0);
    ui.devices->setSpacing(8);
    status->addWidget(ui.devicesBox);
    status->addStretch(1);
    body->addWidget(statusPane);
    ui.lines->setLines(m_lines, activeOperatorLine(m_lines, viewWord()));
}

// Copies the whole state into the widgets. It returns early once the page is closed or while
// build() has not made the title yet, so signal handlers can call it without checking first.
void OperatorWindow::refresh()
{
    if (m_closed || !m_ui->title)
        return;
    // The lines are cut again only when the session's script differs by value. A mere move of the
    // position goes through setActive() below and keeps the layout. Host scripts are handled in
    // applyScript() instead.
    if (local() && (!m_linesScript || !m_linesScript->isSameValue(m_session->script()))) {
        m_linesScript = m_session->script();
        rebuildLines(*m_linesScript);
    }
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    Widgets &ui = *m_ui;
    ui.title->setFullText(title());
    // On air means that this page's own read is being hosted; being joined to another host is
    // shown as connected.
    const bool hosting = m_session && m_hub && !joined() && m_hub->isHosting();
    ui.live->setVisible(joined() || hosting);
    // A hidden dot does not breathe.
    ui.liveDot->pulse()->setActive(joined() || hosting);
    ui.liveText->setText(joined() ? texts.operatorConnected() : texts.onAir());
    if (ui.hostButton) {
        ui.hostButton->setIcon(joined() ? u"link"_s : u"wifi"_s);
        ui.hostButton->setOn(joined());
        ui.hostButton->setTooltip(joined() ? texts.operatorLeaveHost() : texts.operatorJoinHost());
    }

    ui.lines->setActive(activeOperatorLine(m_lines, viewWord()));
    const OperatorTimers clocks = timers();
    ui.percent->setText(clocks.percent);
    ui.play->setPlaying(viewPlaying());
    const double speed = viewSpeed();
    ui.speed->setLabel(operatorSpeedText(speed));
    // At a limit the stepper gets an empty function instead of one that would step past it: at a
    // speed of 0.5 the minus side has no action.
    ui.speed->setOnMinus(canSlowDown(speed)
                             ? std::function<void()>([this] { nudgeSpeed(-operatorSpeedStep); })
                             : std::function<void()>());
    ui.speed->setOnPlus(canSpeedUp(speed) ? std::function<void()>([this] { nudgeSpeed(operatorSpeedStep); })
                                          : std::function<void()>());
    if (ui.mode) {
        ui.mode->setVisible(local());
        if (local())
            ui.mode->setValue(m_session->mode());
    }
    ui.elapsed.value->setText(clocks.elapsed);
    ui.remaining.value->setText(clocks.remaining);
    ui.target.value->setText(clocks.target);
    const OperatorStatus now = status();
    ui.statusDot->setColor(now.color);
    ui.statusDot->pulse()->setActive(now.pulses);
    ui.statusText->setText(statusTextOf(now.kind, texts));
    paintLabel(ui.statusText, now.color);

    const QList<OperatorDevice> shown = devices();
    // shownDevices starts without a value, which differs even from an empty list, so the first
    // refresh always builds the rows or the note that there are none.
    if (shown != ui.shownDevices)
        showDevices(shown);
}

void OperatorWindow::showDevices(const QList<OperatorDevice> &devices)
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    Widgets &ui = *m_ui;
    ui.shownDevices = devices;
    // takeAt() hands over the layout item, but deleting the item leaves its widget alive, so both
    // are deleted. They can go at once, unlike the rows in rebuildHosts(), because these rows are
    // given no click handler.
    while (QLayoutItem *item = ui.devices->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (devices.isEmpty()) {
        auto *none = label(texts.opNoDevices(), ui.devicesBox);
        none->setObjectName(u"operator-no-devices"_s);
        none->setFont(pixelFont(this, 12.5));
        paintLabel(none, colors.text3);
        ui.devices->addWidget(none);
    }
    for (const OperatorDevice &device : devices) {
        auto *row = new QWidget(ui.devicesBox);
        row->setObjectName(u"operator-device"_s);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new DeskIcon(DeskIconSpec{.name = device.icon, .size = 18, .color = colors.text2},
                                     row));
        auto *words = new QVBoxLayout;
        words->setSpacing(0);
        auto *name = new OneLineLabel(row);
        name->setFont(pixelFont(this, 13, QFont::Medium));
        name->setFullText(device.name);
        paintLabel(name, colors.text);
        auto *state = label(device.online ? texts.operatorConnected() : texts.opDeviceOffline(), row);
        state->setFont(pixelFont(this, 11.5));
        paintLabel(state, colors.text3);
        words->addWidget(name);
        words->addWidget(state);
        line->addLayout(words, 1);
        auto *dot = new StatusDot(device.online ? operatorGreen : colors.text3, 7, false, row);
        dot->setObjectName(u"operator-device-dot"_s);
        line->addWidget(dot);
        ui.devices->addWidget(row);
    }
}

// The parameters are taken by value because they have to last through the waits below. The hub's
// shared pointer also stays in this frame until the page has closed.
QCoro::Task<void> showOperatorWindow(QPointer<QWidget> context, QStringList presentTargets, Script script)
{
    const QPointer<AppEngine> engine = context ? AppEngine::of(context) : nullptr;
    if (!engine)
        co_return;
    const std::shared_ptr<DesktopConnectivity> hub = engine->services().find<DesktopConnectivity>();
    std::shared_ptr<PrompterSession> session;
    // A joined page is driven by the host, so no read of its own is started. Otherwise the read
    // comes first, and context and engine are checked again because either may go during the wait.
    if (!hub || !hub->isJoined()) {
        auto starting = startReadForOperator(*engine, script, std::move(presentTargets));
        session = co_await starting;
        if (!context || !engine)
            co_return;
    }
    QWidget *host = deskModalHost(context);
    auto *page = new OperatorWindow(*engine, std::move(script), std::move(session), hub.get(), host);
    page->setGeometry(host->rect());
    page->show();
    page->raise();
    // The page comes over the main window and goes the way the desk's modals do.
    auto *motion = new DeskModalMotion(page);
    motion->setWidget(page);
    motion->enter();
    const auto closed = InlineOneShot<bool>::make();
    // The page stops taking the mouse first, so clicks during the motion do not reach it, and it
    // is deleted only when the motion ends. The waiter is told at once and does not wait for the
    // motion.
    QObject::connect(page, &OperatorWindow::closed, page, [closed, page, motion] {
        page->setAttribute(Qt::WA_TransparentForMouseEvents);
        motion->leave([page] { page->deleteLater(); });
        closed->complete(true);
    });
    // Covers a page destroyed without closed(), for example together with its host window. The
    // handler holds only the one-shot and not the page, which is half gone by then. After an
    // ordinary close it completes the one-shot a second time.
    QObject::connect(page, &QObject::destroyed, [closed] { closed->complete(true); });
    auto waiting = closed->wait();
    co_await waiting;
}

// onDone gets false from the close button and true after a successful join; a failed join keeps
// the sheet open. rebuildHosts() is called last because it fills the list and ends in restyle(),
// which writes to the error label and the join button.
OperatorJoinSheet::OperatorJoinSheet(DesktopConnectivity *hub, std::function<void(bool)> onDone,
                                     QWidget *parent)
    : QWidget(parent), m_hub(hub), m_onDone(std::move(onDone))
{
    setObjectName(u"operator-join-sheet"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    const DeskColors &colors = desk(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 18, 22, 22);
    column->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new DeskIcon(DeskIconSpec{.name = u"monitor"_s, .size = 18, .color = colors.accent},
                                 this));
    auto *title = label(texts.operatorJoinAsOperator(), this);
    title->setFont(pixelFont(this, 15, QFont::DemiBold));
    paintLabel(title, colors.text);
    head->addWidget(title, 1);
    auto *close = new DeskIconButton(
        u"close"_s,
        [this] {
            if (m_onDone)
                m_onDone(false);
        },
        {.tooltip = texts.windowClose()}, this);
    head->addWidget(close);
    column->addLayout(head);

    m_list = new QWidget(this);
    m_list->setObjectName(u"operator-hosts"_s);
    new QVBoxLayout(m_list);
    m_list->layout()->setContentsMargins(0, 0, 0, 0);
    m_list->layout()->setSpacing(4);
    column->addWidget(m_list);

    m_pin = new DeskField({.icon = u"lock"_s,
                           .placeholder = texts.operatorEnterPin(),
                           .onChanged = [this](const QString &) { restyle(); },
                           .onSubmitted = [this](const QString &) { detach(join(), u"joining a host"_s); },
                           .mono = true},
                          this);
    m_pin->setObjectName(u"operator-pin"_s);
    column->addWidget(m_pin);
    m_errorLabel = label(QString(), this);
    m_errorLabel->setFont(pixelFont(this, 12.5, QFont::Medium));
    paintLabel(m_errorLabel, operatorOrange);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    m_join = new DeskButton(
        texts.operatorJoinHost(), [this] { detach(join(), u"joining a host"_s); },
        {.size = DeskButtonSize::lg, .expand = true, .disabled = true}, this);
    m_join->setObjectName(u"operator-join"_s);
    column->addWidget(m_join);
    if (m_hub)
        connect(m_hub, &DesktopConnectivity::changed, this, &OperatorJoinSheet::rebuildHosts);
    rebuildHosts();
}

OperatorJoinSheet::~OperatorJoinSheet() = default;

std::optional<QString> OperatorJoinSheet::selected() const
{
    return m_selected;
}

void OperatorJoinSheet::select(const QString &deviceId)
{
    m_selected = deviceId;
    restyle();
}

void OperatorJoinSheet::setPin(const QString &pin)
{
    m_pin->setValue(pin);
    restyle();
}

// A selection outlives its host's row: if the host drops out of the list the button turns off, and
// it turns on again when the same id comes back. A join under way also blocks a second one.
bool OperatorJoinSheet::canJoin() const
{
    if (m_joining || !m_selected)
        return false;
    return std::any_of(m_hosts.begin(), m_hosts.end(),
                       [this](const KnownDevice &device) { return device.id == *m_selected; });
}

QCoro::Task<void> OperatorJoinSheet::join()
{
    // Enter in the PIN field gets here without the button, so the button's disabled state is not
    // enough. canJoin() also ensures that the search below finds a device and chosen can be
    // dereferenced.
    if (!canJoin() || !m_hub)
        co_return;
    const auto chosen = std::find_if(m_hosts.begin(), m_hosts.end(),
                                     [this](const KnownDevice &device) { return device.id == *m_selected; });
    const std::optional<QString> address = joinAddressOf(*chosen);
    if (!address)
        co_return;
    const QPointer<OperatorJoinSheet> self(this);
    m_joining = true;
    m_error.reset();
    restyle();
    // chosen points into m_hosts, which rebuildHosts() can replace during the wait, so it is not
    // used after this call.
    auto joining = m_hub->joinSession(*address, chosen->name, m_pin->text().trimmed());
    const bool joined = co_await joining;
    if (!self)
        co_return;
    // After a success m_joining stays true, which keeps the button off while the sheet goes.
    // Nothing is touched after m_onDone(), since it may close the sheet.
    if (joined) {
        if (m_onDone)
            m_onDone(true);
        co_return;
    }
    m_joining = false;
    // Any refusal ends in the same message, and the chosen host and the PIN stay in place for
    // another try.
    m_error = l10n::l10n(this).operatorRejected();
    restyle();
}

void OperatorJoinSheet::rebuildHosts()
{
    QList<KnownDevice> hosts;
    if (m_hub)
        for (const KnownDevice &device : m_hub->knownDevices())
            if (isJoinableHost(device))
                hosts.append(device);
    // The registry notifies often; the rows are remade only when the hosts
    // change, so that a row is never deleted under the pointer that taps it.
    if (hosts == m_hosts && m_rowsShown) {
        restyle();
        return;
    }
    m_hosts = std::move(hosts);
    // Without this flag the first run with no hosts would match the empty m_hosts, and the note
    // about having none would not be made.
    m_rowsShown = true;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    QLayout *rows = m_list->layout();
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            // The row may be handling the very event that led here, so its deletion waits for the
            // event loop. Hiding it keeps it from showing beside the new rows.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    // These entries point to the rows just discarded, and restyle() below walks the list.
    m_rows.clear();
    if (m_hosts.isEmpty()) {
        auto *none = label(texts.operatorNoHosts(), m_list);
        none->setObjectName(u"operator-no-hosts"_s);
        none->setFont(pixelFont(this, 13));
        paintLabel(none, colors.text3);
        rows->addWidget(none);
    }
    for (const KnownDevice &device : std::as_const(m_hosts)) {
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto *icon = new DeskIcon(DeskIconSpec{.name = device.kind == DeviceKind::tablet ? u"monitor"_s
                                                                                         : u"handsfree"_s,
                                               .size = 17,
                                               .color = colors.text2},
                                  content);
        line->addWidget(icon);
        auto *name = new OneLineLabel(content);
        name->setFont(pixelFont(this, 13.5, QFont::Medium));
        name->setFullText(device.name);
        paintLabel(name, colors.text);
        line->addWidget(name, 1);
        auto *dot = new StatusDot(operatorGreen, 7, false, content);
        dot->setObjectName(u"operator-host-dot"_s);
        line->addWidget(dot);
        // The id is copied into the handler because device is only a reference into m_hosts, which
        // a later rebuild replaces.
        auto *row = new HoverRow(content, {.onTap = [this, id = device.id] { select(id); }, .height = 40},
                                 m_list);
        row->setObjectName(u"operator-host-"_s + device.id);
        rows->addWidget(row);
        m_rows.append({device.id, row, icon});
    }
    restyle();
}

// Brings rows, button and error in line with the selection, m_joining and m_error, so the methods
// that change one of these call it afterwards. An empty m_selected equals no row's id, and then no
// row is marked.
void OperatorJoinSheet::restyle()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    for (const HostRow &row : std::as_const(m_rows)) {
        const bool chosen = m_selected == row.deviceId;
        row.row->setSelected(chosen);
        row.icon->setColor(chosen ? colors.accent : colors.text2);
    }
    m_join->setLabel(m_joining ? texts.displayConnecting() : texts.operatorJoinHost());
    m_join->setDisabledState(!canJoin());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
}

QCoro::Task<bool> showOperatorJoinSheet(QPointer<QWidget> context, DesktopConnectivity *hub)
{
    if (!context)
        co_return false;
    // Answered from the event loop, once the pressed button is done; a
    // layer that goes without closing (its window went) joined nothing.
    const auto answer = QueuedOneShot<bool>::make(QCoreApplication::instance());
    // route.close() carries the sheet's result to the last handler, where an empty value, from a
    // layer closed without an answer, becomes false.
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [hub](const DeskModalRoute<bool> &route) -> QWidget * {
            auto *sheet = new OperatorJoinSheet(
                hub, [route](bool joined) { route.close(joined); }, route.overlay());
            return new DeskModalCard(sheet, 460);
        },
        [answer](std::optional<bool> joined) { answer->complete(joined.value_or(false)); });
    // Answers false if the overlay is destroyed before any answer was given. After a normal close
    // this runs as well, and the first answer has to stand.
    QObject::connect(overlay, &QObject::destroyed, [answer] { answer->complete(false); });
    auto waiting = answer->wait();
    co_return co_await waiting;
}

} // namespace kestrovale
