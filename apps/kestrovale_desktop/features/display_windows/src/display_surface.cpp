/*
 * Shows a script or a version for reading, driven by a member model, under a top bar that fades in
 * with pointer movement. Model and settings changes both end in rebuild, which pushes the current
 * values into the existing child widgets; user choices go through persist, whose settings change
 * leads back to rebuild. On a model change onSource has to run before rebuild, because the
 * microphone notice is shown for as long as its timer is pending. The timers belong to the engine
 * while their callbacks use the surface, so the destructor cancels them.
 */
#include "kestrovale/display_windows/display_surface.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/devices/voice_source_glow.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/display_windows/member_display_model.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/platform/window_host_channel.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/reading_line_handle.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "kestrovale/prompter/theme/reading_theme.h"
#include "kestrovale/prompter/version/version_blocks_view.h"
#include "kestrovale/prompter_screen/reading_options_sheet.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace kestrovale {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// Replaces the alpha of a color and keeps its RGB. The alpha is a fraction from 0 to 1: 0.55 gives
// qRound(140.25) = 140.
QRgb withAlpha(QRgb color, double alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), qRound(alpha * 255));
}

// Starts from the widget's own font, so the family is kept and only size and weight change.
QFont pixelFont(const QWidget *widget, int pixels, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

/// Stands in for the text until a script with words arrived.
class WaitingCover : public QWidget
{
public:
    explicit WaitingCover(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"display-waiting"_s);
        auto *column = new QVBoxLayout(this);
        // This stretch and the one after the hint share the spare height, which keeps the icon and
        // both labels centered vertically.
        column->addStretch();
        m_icon = new DeskIcon(DeskIconSpec{.name = u"monitor"_s, .size = 40}, this);
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
        column->addSpacing(20);
        m_title = new QLabel(this);
        m_title->setObjectName(u"display-waiting-title"_s);
        m_title->setFont(pixelFont(this, 20, QFont::Bold));
        column->addWidget(m_title, 0, Qt::AlignHCenter);
        column->addSpacing(8);
        m_hint = new QLabel(this);
        m_hint->setObjectName(u"display-waiting-hint"_s);
        m_hint->setFont(pixelFont(this, 15, QFont::Normal));
        column->addWidget(m_hint, 0, Qt::AlignHCenter);
        column->addStretch();
    }

    void setTheme(const ReadingTheme &theme)
    {
        // Every snapshot rebuilds the surface: restyle only for another theme.
        if (m_styled && theme == m_theme)
            return;
        m_styled = true;
        m_theme = theme;
        m_background = theme.bg;
        m_icon->setColor(withAlpha(theme.fg, 0.55));
        const auto &texts = l10n::l10n(this);
        m_title->setText(texts.displayWaitingTitle());
        m_hint->setText(texts.displayWaitingHint());
        m_title->setStyleSheet(u"color: %1"_s.arg(QColor::fromRgba(theme.fg).name(QColor::HexArgb)));
        m_hint->setStyleSheet(
            u"color: %1"_s.arg(QColor::fromRgba(withAlpha(theme.fg, 0.65)).name(QColor::HexArgb)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor::fromRgba(m_background));
    }

private:
    DeskIcon *m_icon;
    QLabel *m_title;
    QLabel *m_hint;
    QRgb m_background = 0xFF000000;
    ReadingTheme m_theme;
    // Lets the first setTheme call through even when its theme equals the default-constructed
    // m_theme; otherwise the labels would stay empty.
    bool m_styled = false;
};

/// The band that keeps the top bar legible over bright text.
class TopFade : public QWidget
{
public:
    explicit TopFade(QWidget *parent) : QWidget(parent)
    {
        // The band lies over the upper part of the text, so pointer events have to pass through it
        // to the widgets below. placeLayers reads the fixed height back when it stretches the band
        // to the full width.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        // Both stops share one RGB value and differ in alpha only, opaque at the top edge and
        // fully clear at the bottom.
        gradient.setColorAt(0, QColor::fromRgba(0xFF08090B));
        gradient.setColorAt(1, QColor::fromRgba(0x0008090B));
        painter.fillRect(rect(), gradient);
    }
};

/// The connection to the leader: a dot and a line of text.
class StatusPill : public QWidget
{
public:
    explicit StatusPill(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"display-status-pill"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        m_dot = new QWidget(this);
        // An 8 pixel square with the 4px radius from set() comes out as a circle.
        m_dot->setFixedSize(8, 8);
        row->addWidget(m_dot, 0, Qt::AlignVCenter);
        m_label = new QLabel(this);
        m_label->setObjectName(u"display-status-text"_s);
        m_label->setFont(pixelFont(this, 13, QFont::Medium));
        m_label->setStyleSheet(
            u"color: %1"_s.arg(QColor::fromRgba(withAlpha(0xFFFFFFFF, 0.7)).name(QColor::HexArgb)));
        row->addWidget(m_label, 0, Qt::AlignVCenter);
    }

    void set(QRgb color, const QString &text)
    {
        // rebuild calls this on each model change, so unchanged values return before a style sheet
        // is set again. The initial color 0 equals none of the dot colors rebuild passes, so the
        // first call gets through.
        if (color == m_color && text == m_label->text())
            return;
        m_color = color;
        m_label->setText(text);
        m_dot->setStyleSheet(
            u"background: %1; border-radius: 4px"_s.arg(QColor::fromRgba(color).name(QColor::HexArgb)));
    }
    QRgb color() const { return m_color; }
    QString text() const { return m_label->text(); }

private:
    QWidget *m_dot;
    QLabel *m_label;
    QRgb m_color = 0;
};

} // namespace

// The raw widget pointers do not own anything: the widgets are deleted through their Qt parents.
// The settings holder and the fade animation are held by value and end with this struct.
struct DisplaySurface::Private {
    PrompterDisplaySettingsHolder settings;
    PrompterText *text = nullptr;
    ScreenVersionSurface *version = nullptr;
    ReadingLineHandle *line = nullptr;
    WaitingCover *waiting = nullptr;
    TopFade *fade = nullptr;
    StatusPill *pill = nullptr;
    DeskIconButton *closeButton = nullptr;
    DeskIconButton *optionsButton = nullptr;
    DeskIconButton *mirrorButton = nullptr;
    QGraphicsOpacityEffect *barOpacity = nullptr;
    QVariantAnimation barFade;
    QWidget *sourceLayer = nullptr;
    QLabel *micNotice = nullptr;
    VoiceSourceGlow *glow = nullptr;
    // Each id is set only while its timer is pending. The callbacks clear it before doing anything
    // else, so an id that has already fired is not cancelled later.
    std::optional<TimerId> chromeTimer;
    std::optional<TimerId> noticeTimer;
    // The fallback state at the previous model change, kept so that onSource reacts to the moment
    // it begins and not to each change during it.
    bool lastFallen = false;
    // The tokenized script handed to the text: one object per script value,
    // since the text tells scripts apart by identity.
    PrompterScript tokenizedFor;
    std::shared_ptr<const TokenizedScript> tokenized;
    ScopedConnection modelWatch;
};

DisplaySurface::DisplaySurface(AppEngine &engine, DisplaySurfaceInputs inputs, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_inputs(std::move(inputs)), m_store(&engine, m_inputs.displayScope),
      d(std::make_unique<Private>())
{
    Q_ASSERT(m_inputs.model);
    setObjectName(u"display-surface"_s);
    // keyPressEvent needs the keyboard focus, which showEvent asks for. Mouse tracking, here and
    // on the layers below, reports moves without a pressed button; the appearance of the top bar
    // depends on them.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The prompter's screens are dark whatever the app's theme; the package
    // controls on them take the same palette.
    DeskThemeScope::install(this, DeskColors::forWindow(true, std::nullopt));
    // Reads the desk theme of this widget, so the scope has to be installed first.
    installPackageColors(this, desk(this).window);
    ControlSurfaceTheme::install(this, ReadingTheme::classic());

    // Text, version and reading line are layers of the mirror and flip together. The cover, the
    // fade, the top bar and the voice-source layer are children of the surface itself, so
    // mirroring leaves them readable.
    m_mirror = new PrompterMirror(this);
    m_mirror->setMouseTracking(true);
    d->text = new PrompterText({}, m_mirror);
    d->text->setMouseTracking(true);
    m_mirror->addLayer(d->text);
    d->version = new ScreenVersionSurface(m_mirror);
    d->version->hide();
    m_mirror->addLayer(d->version);
    d->line = new ReadingLineHandle(u"desktop-display-reading-line"_s, 44, m_mirror);
    d->line->setOnChange([this](double change) { moveReadingLine(change); });
    m_mirror->addLayer(d->line);

    d->waiting = new WaitingCover(this);
    d->fade = new TopFade(this);

    m_topBar = new QWidget(this);
    m_topBar->setObjectName(u"display-top-bar"_s);
    m_topBar->setFixedHeight(56);
    auto *bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(6);
    const DeskIconButtonOptions white{.iconSize = 19, .boxSize = 34, .color = 0xFFFFFFFF};
    const auto &texts = l10n::l10n(this);
    DeskIconButtonOptions closeLook = white;
    closeLook.iconSize = 20;
    closeLook.tooltip = texts.promptClose();
    d->closeButton = new DeskIconButton(
        u"close"_s, [this] { requestClose(); }, closeLook, m_topBar);
    d->closeButton->setObjectName(u"display-close"_s);
    bar->addWidget(d->closeButton);
    bar->addStretch();
    d->pill = new StatusPill(m_topBar);
    bar->addWidget(d->pill);
    bar->addStretch();
    DeskIconButtonOptions optionsLook = white;
    optionsLook.tooltip = texts.prompterReadingOptions();
    d->optionsButton = new DeskIconButton(
        u"sliders"_s, [this] { openReadingOptions(); }, optionsLook, m_topBar);
    d->optionsButton->setObjectName(u"display-reading-options"_s);
    bar->addWidget(d->optionsButton);
    DeskIconButtonOptions mirrorLook = white;
    mirrorLook.tooltip = Kbd::forPlatform(l10n::PlatformStrings(texts).platformTipMirror());
    d->mirrorButton = new DeskIconButton(
        u"mirror"_s, [this] { toggleMirror(); }, mirrorLook, m_topBar);
    d->mirrorButton->setObjectName(u"display-mirror"_s);
    bar->addWidget(d->mirrorButton);
    d->barOpacity = new QGraphicsOpacityEffect(m_topBar);
    // The bar starts invisible and click-through. Opacity does not stop input, so without the
    // mouse attribute the unseen buttons would still take clicks.
    d->barOpacity->setOpacity(0);
    m_topBar->setGraphicsEffect(d->barOpacity);
    m_topBar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    d->barFade.setDuration(chromeFadeMs);
    connect(&d->barFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { d->barOpacity->setOpacity(value.toDouble()); });

    d->sourceLayer = new QWidget(this);
    d->sourceLayer->setObjectName(u"display-voice-source"_s);
    d->sourceLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *source = new QVBoxLayout(d->sourceLayer);
    source->setContentsMargins(0, 0, 0, 0);
    source->setSpacing(10);
    d->micNotice = new QLabel(texts.voiceMicFellBack(), d->sourceLayer);
    d->micNotice->setObjectName(u"display-mic-fell-back"_s);
    d->micNotice->setWordWrap(true);
    d->micNotice->setMaximumWidth(360);
    d->micNotice->setFont(pixelFont(this, 13, QFont::Normal));
    d->micNotice->setStyleSheet(u"color: white; background: rgba(0, 0, 0, 178); border-radius: 10px;"
                                " padding: 8px 12px"_s);
    source->addWidget(d->micNotice, 0, Qt::AlignRight);
    d->glow = new VoiceSourceGlow(texts.voiceSourceListening(), d->sourceLayer);
    source->addWidget(d->glow, 0, Qt::AlignRight);

    // onSource first: it starts the notice timer, and rebuild decides from that timer whether the
    // notice is visible. In the other order the notice would be missing until the next rebuild.
    d->modelWatch = m_inputs.model->observe([this] {
        onSource();
        rebuild();
    });
    connect(&d->settings, &PrompterDisplaySettingsHolder::changed, this, [this] { rebuild(); });
    // Moves over the text or the buttons are delivered to those children, so the filter sits on
    // the application to see them as well.
    qApp->installEventFilter(this);

    // Fills the widgets from the default settings, so the surface is complete before the stored
    // settings arrive.
    rebuild();

    // The stored settings replace the defaults once they are read; a load
    // that fails leaves the defaults.
    const QPointer<DisplaySurface> self = this;
    // The lambda captures nothing: the surface pointer and the store are parameters, which live in
    // the coroutine's frame across the wait. The surface may be gone by the time the load ends,
    // hence the check before its settings are touched.
    detach(
        [](QPointer<DisplaySurface> surface, PrompterDisplayStore store) -> QCoro::Task<void> {
            const auto loading = store.load();
            PrompterDisplaySettings loaded = co_await loading;
            if (surface)
                surface->d->settings.setValue(std::move(loaded));
        }(self, m_store),
        u"DisplaySurface.load"_s);
}

std::function<void()> DisplaySurface::closeThroughWindowHost(AppEngine &engine)
{
    // Captures the endpoint and not the engine, so calling the returned function does not need the
    // engine reference to be valid still.
    return [endpoint = engine.endpoint()] {
        detach(WindowHostChannel::closeSelf(endpoint), u"DisplaySurface.close"_s);
    };
}

DisplaySurface::~DisplaySurface()
{
    qApp->removeEventFilter(this);
    // Both callbacks capture this, and the engine's timers can outlive the surface; a timer left
    // pending would run on a destroyed object.
    for (auto *timer : {&d->chromeTimer, &d->noticeTimer})
        if (*timer)
            m_engine.timers().cancel(**timer);
    // The sheet holds a pointer to the settings inside d and callbacks into this object, so it is
    // deleted here, while both still exist.
    if (m_sheet)
        delete m_sheet.data();
}

const PrompterDisplaySettings &DisplaySurface::settings() const
{
    return d->settings.value();
}

// The holder is part of this surface: the pointer is valid only as long as the surface lives.
PrompterDisplaySettingsHolder *DisplaySurface::settingsHolder() const
{
    return &d->settings;
}

QRgb DisplaySurface::statusColor() const
{
    return d->pill->color();
}

QString DisplaySurface::statusText() const
{
    return d->pill->text();
}

PrompterText *DisplaySurface::text() const
{
    // isHidden tells whether rebuild hid the widget, not whether the window is on screen. The
    // accessor therefore answers correctly even before the surface is first shown; the ones below
    // work the same way.
    return d->text->isHidden() ? nullptr : d->text;
}

ScreenVersionSurface *DisplaySurface::versionSurface() const
{
    return d->version->isHidden() ? nullptr : d->version;
}

ReadingLineHandle *DisplaySurface::readingLineHandle() const
{
    return d->line->isHidden() ? nullptr : d->line;
}

QWidget *DisplaySurface::waitingCover() const
{
    return d->waiting->isHidden() ? nullptr : d->waiting;
}

QWidget *DisplaySurface::micNotice() const
{
    // A label keeps its own shown state while its parent layer is hidden, so both have to be
    // checked.
    return d->sourceLayer->isHidden() || d->micNotice->isHidden() ? nullptr : d->micNotice;
}

QWidget *DisplaySurface::voiceSourceGlow() const
{
    return d->sourceLayer->isHidden() ? nullptr : d->glow;
}

// Brings the children in line with the model and the settings. It updates widgets and does not
// recreate them, so it can run for each change; the constructor, the model watch, the settings
// holder and the notice timer all call it.
void DisplaySurface::rebuild()
{
    const MemberDisplayModel &model = *m_inputs.model;
    const PrompterDisplaySettings &look = d->settings.value();
    const ReadingTheme &theme = ReadingTheme::byId(look.themeId());
    ControlSurfaceTheme::install(this, theme);
    m_mirror->setMirrored(look.mirrorH());

    const PrompterScript &script = model.script();
    // There is no tokenized script on the first run. Afterwards the same object is kept while the
    // script is the same value, so a mere change of position does not look like a new script to
    // the text.
    if (!d->tokenized || !script.isSameValue(d->tokenizedFor)) {
        d->tokenizedFor = script;
        d->tokenized = std::make_shared<const TokenizedScript>(readerTokenizationOf(script).script());
    }
    const std::shared_ptr<ScreenVersion> version = model.versionOnScreen();
    // A version takes the place of the running text: one of the two is shown and the other hidden,
    // and the reading line is hidden along with the text. The version gets the raw position, while
    // the text gets the last token for the position.
    if (version) {
        d->version->setInputs({.version = version,
                               .position = model.rawPosition(),
                               .theme = theme,
                               .fontScale = look.fontScale(),
                               .largeTextFrom = 700});
        d->text->hide();
        d->version->show();
    } else {
        // Most of the look comes from this screen's own settings. The highlight lead is the
        // exception: a value from the model wins, and the local setting applies only when the
        // model has none.
        PrompterTextInputs inputs{
            .script = d->tokenized,
            .lastToken = readerTokenizationOf(script).lastTokenFor(model.position()),
            .fontScale = look.fontScale(),
            .largeTextFrom = 700,
            .textColor = theme.fg,
            .groundColor = theme.bg,
            .readers = script.readers(),
            .readerLabel = [this](qint64 number) { return l10n::l10n(this).editorReaderN(number); },
            .limitChaseSpeed = true,
            .readingMode = look.readingMode(),
            .fillColor = theme.fill,
            .inkColor = theme.ink,
            .highlightLead = model.highlightLead().value_or(look.highlightLead()),
            .readingLine = look.readingLine(),
        };
        d->text->setInputs(std::move(inputs));
        d->version->hide();
        d->text->show();
    }
    d->line->setVisible(look.readingLineVisible() && !version);
    d->line->setReadingLine(look.readingLine());

    d->waiting->setVisible(script.totalWords() == 0);
    d->waiting->setTheme(theme);
    d->mirrorButton->setOn(look.mirrorH());

    // The connection pill.
    const auto &texts = l10n::l10n(this);
    // These defaults serve the connected state; the other cases below replace both the color and
    // the text.
    QRgb dot = 0xFFFF453A;
    QString status = texts.sharingRoleDisplay();
    switch (model.connectionState()) {
    case SessionConnectionState::connected:
        break;
    case SessionConnectionState::disconnected:
        dot = 0xFFFF9F0A;
        status = texts.displayReconnecting();
        break;
    case SessionConnectionState::ended:
    case SessionConnectionState::rejected:
        dot = 0xFF8E8E93;
        status = texts.displayReconnecting();
        break;
    case SessionConnectionState::peerOutdated:
    case SessionConnectionState::selfOutdated:
        dot = 0xFF8E8E93;
        status = texts.displayNeedsUpdate();
        break;
    case SessionConnectionState::connecting:
    case SessionConnectionState::noRoom:
        dot = 0xFFFF9F0A;
        status = texts.displayConnecting();
        break;
    }
    // The follow mode is appended only when connected and a script hash is known, giving the
    // display role, a middle dot and then the voice or the automatic mode text.
    // FollowMode::rirurOzari selects the voice text, any other mode the automatic one.
    if (model.connectionState() == SessionConnectionState::connected && model.scriptHash())
        status += u" · "_s
            + (model.followMode() == FollowMode::rirurOzari ? texts.prompterModeVoice()
                                                            : texts.prompterModeAuto());
    d->pill->set(dot, status);

    // The voice-source layer.
    d->sourceLayer->setVisible(model.listeningForShow());
    // The pending timer is itself the flag for the notice. When it fires it clears the id and
    // calls rebuild, which hides the label here.
    d->micNotice->setVisible(d->noticeTimer.has_value());
    // The notice and the layer may just have changed visibility, which changes the size the layer
    // needs in its corner.
    placeLayers();
    update();
}

// Starts the notice on the step from not fallen to fallen. With false, true, true, false, true
// over five model changes, the timer starts at the second and the fifth; if the first one is still
// pending at the fifth, it is cancelled so that it cannot cut the new notice short.
void DisplaySurface::onSource()
{
    const MemberDisplayModel &model = *m_inputs.model;
    const bool fallen = model.listeningForShow() && model.micFellBack();
    if (fallen && !d->lastFallen) {
        if (d->noticeTimer)
            m_engine.timers().cancel(*d->noticeTimer);
        d->noticeTimer = m_engine.timers().singleShot(milliseconds(micNoticeMs), [this] {
            d->noticeTimer.reset();
            rebuild();
        });
    }
    d->lastFallen = fallen;
}

// Positions the children by hand, since the surface has no layout, and then fixes their stacking.
// Later raises end up higher: cover, fade, top bar, voice source and finally the sheet, with the
// mirror below them all.
void DisplaySurface::placeLayers()
{
    m_mirror->setGeometry(rect());
    d->waiting->setGeometry(rect());
    d->fade->setGeometry(0, 0, width(), d->fade->height());
    m_topBar->setGeometry(0, 0, width(), m_topBar->height());
    d->sourceLayer->adjustSize();
    const QSize source = d->sourceLayer->sizeHint();
    const int inset = 24;
    // The end corner: right in left-to-right languages, left otherwise.
    const int x = layoutDirection() == Qt::RightToLeft ? inset : width() - source.width() - inset;
    d->sourceLayer->setGeometry(x, height() - source.height() - inset, source.width(), source.height());
    d->waiting->raise();
    d->fade->raise();
    m_topBar->raise();
    d->sourceLayer->raise();
    if (m_sheet)
        m_sheet->raise();
}

void DisplaySurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void DisplaySurface::paintEvent(QPaintEvent *)
{
    // Fills the ground with the background of the chosen theme, the same theme that rebuild hands
    // to the layers.
    QPainter(this).fillRect(rect(), QColor::fromRgba(ReadingTheme::byId(settings().themeId()).bg));
}

void DisplaySurface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
    // A secondary window's engine is not told it came to the foreground by
    // the application (it may never be the active one): each time the
    // surface shows, it says so once. Nothing keeps forcing it afterwards, so
    // a window that really goes to the background is let go.
    EngineLifecycle &lifecycle = EngineLifecycle::of(m_engine);
    if (!lifecycle.foreground())
        lifecycle.applicationStateChanged(Qt::ApplicationActive);
}

bool DisplaySurface::event(QEvent *event)
{
    // A change of direction moves the voice-source layer to the opposite corner without any
    // resize, so it needs its own trigger.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeLayers();
    return QWidget::event(event);
}

bool DisplaySurface::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::HoverMove) {
        // An application filter also sees events for objects that are not widgets; the cast gives
        // null for those and they are skipped.
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only pointers over this surface, not over a sheet above it.
        if (widget && (widget == this || isAncestorOf(widget)) && !(m_sheet && m_sheet->isAncestorOf(widget)))
            bumpChrome();
    }
    // The filter only watches. Returning true would swallow the event for the widget it was meant
    // for.
    return false;
}

void DisplaySurface::keyPressEvent(QKeyEvent *event)
{
    PrompterFullScreen *fullScreen = m_inputs.fullScreen;
    if (event->key() == Qt::Key_F11 && fullScreen) {
        kestrovale::detach(fullScreen->toggle(), QStringLiteral("[display] full screen"));
        event->accept();
        return;
    }
    // Escape works in two steps: in full screen the first press only leaves it, and the next
    // press, once isFullScreen is false, closes the display.
    if (event->key() == Qt::Key_Escape) {
        if (fullScreen && fullScreen->isFullScreen())
            kestrovale::detach(fullScreen->leave(), QStringLiteral("[display] full screen"));
        else
            requestClose();
        event->accept();
        return;
    }
    // An ignored key goes on to the parent widget. This includes F11 when no full-screen object
    // was given.
    event->ignore();
}

void DisplaySurface::bumpChrome()
{
    // Pointer moves arrive in quick succession; the check keeps each of them from restarting the
    // fade, while the hide timer below is restarted every time.
    if (!m_chromeVisible)
        setChromeShown(true);
    if (d->chromeTimer)
        m_engine.timers().cancel(*d->chromeTimer);
    d->chromeTimer = m_engine.timers().singleShot(milliseconds(chromeHideMs), [this] {
        d->chromeTimer.reset();
        hideChrome();
    });
}

void DisplaySurface::hideChrome()
{
    // The chrome stays marked as shown here and no timer is pending; the next pointer move over
    // the surface starts a new one.
    if (!isVisible())
        return;
    // A sheet that is already closing no longer holds the chrome, so the bar can fade while the
    // sheet goes away.
    if (m_sheet && !m_sheet->isClosing()) {
        // The sheet is over the screen: keep the chrome and look again later.
        d->chromeTimer = m_engine.timers().singleShot(milliseconds(chromeHideMs), [this] {
            d->chromeTimer.reset();
            hideChrome();
        });
        return;
    }
    setChromeShown(false);
}

// Clicks follow the new state at once, not at the end of the fade: a bar fading out no longer
// takes them, and one fading in already does.
void DisplaySurface::setChromeShown(bool shown)
{
    m_chromeVisible = shown;
    m_topBar->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    d->barFade.stop();
    // Starts from the current opacity, so a reversal in mid-fade does not jump: a bar caught at
    // 0.4 while fading out goes from 0.4 to 1.
    d->barFade.setStartValue(d->barOpacity->opacity());
    d->barFade.setEndValue(shown ? 1.0 : 0.0);
    d->barFade.start();
}

void DisplaySurface::requestClose()
{
    // Without a close callback the request has no effect.
    if (m_inputs.onClose)
        m_inputs.onClose();
}

void DisplaySurface::persist(PrompterDisplaySettings settings)
{
    // The holder is updated before the save, so the screen changes without waiting for storage. It
    // also has to come first because the next line moves the settings away.
    d->settings.setValue(settings);
    detach(m_store.save(std::move(settings)), u"DisplaySurface.persist"_s);
}

void DisplaySurface::toggleMirror()
{
    persist(settings().copyWith({.mirrorH = !settings().mirrorH()}));
}

void DisplaySurface::setFontScale(double scale)
{
    persist(settings().copyWith({.fontScale = std::clamp(scale, minFontScale, maxFontScale)}));
}

void DisplaySurface::moveReadingLine(double change)
{
    // The handle reports a change, not a position, and the sum is held between 0 and 1: a line at
    // 0.95 moved by 0.1 stops at 1.0.
    persist(settings().copyWith({.readingLine = std::clamp(settings().readingLine() + change, 0.0, 1.0)}));
}

void DisplaySurface::openReadingOptions()
{
    // Only one options sheet at a time; a second click while it is open does nothing.
    if (optionsSheet())
        return;
    // The sheet is given the live settings holder, but its changes come back through the
    // callbacks, so they are saved like those made on the surface itself.
    m_sheet = showReadingOptionsSheet(
        this, &d->settings,
        {.onChanged = [this](PrompterDisplaySettings s) { persist(std::move(s)); },
         .onFontScale = [this](double scale) { setFontScale(scale); },
         .showControlOpacity = false,
         .showChromeHiding = false});
    // The chrome rests 3200 ms after the sheet has gone.
    connect(m_sheet, &TopSheet::closed, this, [this] { bumpChrome(); });
    // Shows the bar and starts its timer; while the sheet is open, hideChrome keeps renewing that
    // timer instead of hiding.
    bumpChrome();
}

} // namespace kestrovale
