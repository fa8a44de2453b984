/*
 * Draws the reading screen of a prompter session and keeps its controls in step with it.
 * PrompterSurface owns a stack of layers (mirrored text, scrims, bars, notice) and a Private that
 * fills them through refresh methods. Session, model and engine changes call those refreshes,
 * while a change of display settings goes through persist, which stores it, hands it to the
 * session and reapplies it in applySettings. Swapping the read goes through attach, which rebuilds
 * what points at the old session or model. The layers must be built before a session is attached,
 * and stored settings arrive later through a coroutine.
 */
#include "kestrovale/prompter_screen/prompter_surface.h"

#include "kestrovale/connectivity/standing_ticks.h"
#include "kestrovale/consent_ask/report_in_hand_answer.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/prompter/controls/prompter_mode_control.h"
#include "kestrovale/prompter/controls/prompter_play_button.h"
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"
#include "kestrovale/prompter/controls/prompter_status_pill.h"
#include "kestrovale/prompter/controls/status_glyph.h"
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "kestrovale/prompter/reading_line_handle.h"
#include "kestrovale/prompter/reading_surface_theme.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "kestrovale/prompter/theme/reading_theme.h"
#include "kestrovale/prompter/version/screen_version.h"
#include "kestrovale/prompter/version/version_blocks_view.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/shell/operator_door.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_lock/veziz_avor_glyph.h"
#include "kestrovale/voice_trouble/voice_remedy_actions.h"
#include "kestrovale/prompter_screen/chrome_folding.h"
#include "kestrovale/prompter_screen/desktop_prompter_model.h"
#include "kestrovale/editor_station/station_load.h"
#include "kestrovale/speech/engine_read_scope.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/prompter_screen/reading_controls/centered_bar.h"
#include "kestrovale/prompter_screen/reading_controls/hanging_end.h"
#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"
#include "kestrovale/prompter_screen/reading_controls/reading_touch_transport.h"
#include "kestrovale/prompter_screen/reading_controls/reading_voice_chip.h"
#include "kestrovale/prompter_screen/reading_voice_sheet_opener.h"
#include "kestrovale/read/prompter_display_store.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"
#include "kestrovale/prompter_screen/main_window/prompter_keys.h"
#include "kestrovale/prompter_screen/operator/operator_window.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/prompter_screen/prompter_strings.h"
#include "kestrovale/prompter_screen/reading_options_sheet.h"
#include "kestrovale/prompter_screen/surface_voice_notice.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int fadeMs = 300;
constexpr QRgb scrimColor = 0xFF08090B;
constexpr int topScrimHeight = 200;
constexpr int bottomScrimHeight = 220;
constexpr QRgb white = 0xFFFFFFFF;

/// A gradient that keeps the controls readable over the text; it never takes
/// the pointer.
class Scrim final : public QWidget
{
public:
    Scrim(bool top, QWidget *parent) : QWidget(parent), m_top(top)
    {
        setObjectName(top ? u"reading-top-scrim"_s : u"reading-bottom-scrim"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The gradient runs from the window edge inwards, so stop 0 is at the edge for both kinds.
        // A bottom scrim 220 high runs from y 220 to y 0, a top scrim 200 high from y 0 to y 200.
        QLinearGradient gradient(0, m_top ? 0 : height(), 0, m_top ? height() : 0);
        gradient.setColorAt(0, QColor::fromRgba(scrimColor));
        // The same colour at zero opacity, so only the strength changes along the way, not the
        // hue.
        gradient.setColorAt(1, QColor::fromRgba(withOpacity(scrimColor, 0)));
        painter.fillRect(rect(), gradient);
    }

private:
    bool m_top;
};

/// The read's status while the chrome is folded: a small glyph in the corner.
class FoldedDot final : public QWidget
{
public:
    explicit FoldedDot(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"reading-folded-dot"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(14, 14);
    }

    // Takes the glyph and whether it is to be painted. An undrawn dot may still be a visible
    // widget, and it keeps its accessible name, so drawn() and isVisible() answer different
    // questions.
    void setGlyph(const PrompterStatusGlyph &glyph, bool drawn)
    {
        // Status refreshes come with each model change, so an equal glyph returns early and causes
        // no repaint.
        if (glyph == m_glyph && drawn == m_drawn)
            return;
        m_glyph = glyph;
        m_drawn = drawn;
        setAccessibleName(glyph.label);
        update();
    }
    bool drawn() const { return m_drawn; }
    const PrompterStatusGlyph &glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_drawn)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A calm state is painted at 55 percent opacity to stay out of the reader's way; the other
        // states keep their full colour.
        const bool calm = isCalm(m_glyph.kind);
        StatusGlyphPainter(calm ? withOpacity(m_glyph.color, 0.55) : m_glyph.color, m_glyph.shape)
            .paint(painter, size());
    }

public:
    // The states in which the read goes on or simply waits for speech. refreshStatus uses the same
    // test to leave the dot undrawn when the chrome hiding is textOnly, so a kind added here
    // becomes both fainter and, in that setting, invisible.
    static bool isCalm(PrompterStatusKind kind)
    {
        return kind == PrompterStatusKind::tracking || kind == PrompterStatusKind::waitingForSpeech
            || kind == PrompterStatusKind::autoScrolling;
    }

private:
    PrompterStatusGlyph m_glyph;
    bool m_drawn = false;
};

/// A white round reading glyph.
ReadingGlyph *makeGlyph(const QString &key, const QString &icon, const QString &tooltip,
                        std::function<void()> action, QWidget *parent)
{
    return new ReadingGlyph(key, icon, tooltip, std::move(action), false, white, parent);
}

/// The operator pill: a white capsule that opens the operator view.
class OperatorPill final : public QWidget
{
public:
    OperatorPill(const QString &text, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_text(text), m_onTap(std::move(onTap))
    {
        setObjectName(u"reading-operator"_s);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        QFont label = font();
        label.setPointSizeF(13);
        label.setWeight(QFont::DemiBold);
        setFont(label);
        // Left padding 12, icon 16, gap 6, the text, right padding 12. A text 60 wide gives a pill
        // 106 wide. The font has to be set before this line, because the width is measured with it
        // and fixed from then on.
        setFixedSize(12 + 16 + 6 + fontMetrics().horizontalAdvance(text) + 12, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(withOpacity(white, 0.16)));
        // A radius of 24 is half the fixed height of 48, which turns the ends into half circles.
        painter.drawRoundedRect(QRectF(rect()), 24, 24);
        painter.setPen(QColor::fromRgba(white));
        // The text starts at 34, the sum of padding, icon and gap used in the constructor. The two
        // places have to change together, or the text runs over the icon or out of the pill.
        painter.drawText(QRect(12 + 16 + 6, 0, width() - 34, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_text);
        // The monitor icon.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(white), 1.5));
        painter.drawRoundedRect(QRectF(12.5, 17.5, 15, 10), 2, 2);
        painter.drawLine(QPointF(17, 31), QPointF(23, 31));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts as a tap only when the button is let go inside the pill, so dragging off it
        // cancels.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QString m_text;
    std::function<void()> m_onTap;
};

/// Whether a top sheet or a modal lies open over the window.
bool sheetOver(const QWidget *surface)
{
    const QWidget *window = surface->window();
    // Only direct children of the window are looked at, so a sheet or modal parented deeper would
    // not count as covering the surface.
    for (QObject *child : window->children()) {
        // A sheet that is already closing no longer counts, so the chrome is not held by a closing
        // animation.
        if (const auto *sheet = qobject_cast<TopSheet *>(child);
            sheet && sheet->isVisible() && !sheet->isClosing())
            return true;
        if (const auto *modal = dynamic_cast<DeskModalOverlay *>(child);
            modal && modal->isVisible() && !modal->isClosing())
            return true;
    }
    return false;
}

} // namespace

// The state behind the surface. After attach has finished, model exists exactly while
// inputs.session is set; methods that check just one of the two rely on this.
struct PrompterSurface::Private {
    PrompterSurface *q;
    // The session in here is changed by attach alone once the constructor has taken the first one
    // out. Callbacks read it at the time of the call, so they follow a swap.
    PrompterSurfaceInputs inputs;
    std::unique_ptr<PrompterDisplayStore> store;
    std::unique_ptr<DesktopPrompterModel> model;
    // Holds default values until load() brings the stored ones; loaded tells the two apart.
    PrompterDisplaySettingsHolder settings{PrompterDisplaySettings()};
    std::unique_ptr<ChromeFolding> chrome;
    std::shared_ptr<SystemSettingsLauncher> launcher;
    bool loaded = false;
    // Shared with the running save coroutines, which may finish after the surface is gone and
    // still have to count down.
    std::shared_ptr<int> pendingSaves = std::make_shared<int>(0);
    // The fallback state last handled by checkMicFallback, kept so that a notice appears on the
    // change and not on each session update.
    bool lastMicFellBack = false;
    // False until the first show has passed through the event loop. Until then checkMicFallback
    // leaves lastMicFellBack untouched, so a fallback present from the start is still announced
    // later.
    bool mayAnnounceFallback = false;

    ScopedConnection modelChanges;
    ScopedConnection sessionChanges;
    ScopedConnection ticksChanges;
    ScopedConnection doorChanges;
    ScopedConnection fullScreenChanges;
    ScopedConnection reportOfferChanges;
    ReportOffered reportOffered;
    // Holds plain pointers to the session and the full-screen object, so attach makes a new one
    // for each session and the destructor deletes it early.
    QPointer<PrompterKeyFocus> keys;

    // Layers, back to front.
    PrompterMirror *mirror = nullptr;
    // Text and version take turns: refreshText removes one before it shows the other, so at most
    // one of them is set.
    PrompterText *text = nullptr;
    ScreenVersionSurface *version = nullptr;
    ReadingLineHandle *readingLine = nullptr;
    Scrim *topScrim = nullptr;
    Scrim *bottomScrim = nullptr;
    FoldedDot *dot = nullptr;
    QWidget *transport = nullptr;
    QWidget *topBar = nullptr;
    VoiceNoticeView *notice = nullptr;

    QGraphicsOpacityEffect *barFade = nullptr;
    QGraphicsOpacityEffect *transportFade = nullptr;
    QVariantAnimation fade;

    // Parts of the bar that come and go.
    QHBoxLayout *leading = nullptr;
    QHBoxLayout *trailing = nullptr;
    CenteredBar *bar = nullptr;
    ReadingTouchTransport *touchTransport = nullptr;
    // The opacity the transport was built with. applySettings compares it with the setting to
    // decide on a rebuild.
    double shownControlOpacity = 0;
    ReadingVoiceChip *voiceChip = nullptr;
    StationLoad *stationLoad = nullptr;
    // The load the station view was built over, compared by address in refreshMiddle to notice
    // that the voice has moved to another one.
    RirurOzariingLoad *shownLoad = nullptr;
    // Whether the middle of the bar currently carries the load view beside the status pill.
    bool middleHangs = false;
    ReadingGlyph *mirrorGlyph = nullptr;
    QWidget *operatorPill = nullptr;
    QWidget *statusPill = nullptr;
    ReadingGlyph *fullScreenGlyph = nullptr;
    QWidget *detachGlyph = nullptr;
    VezizAvorGlyph *vezizAvorGlyph = nullptr;

    // The text shown: kept so the tokenized script the text holds stays alive.
    std::shared_ptr<const PrompterScript> keptScript;
    // Points into the tokenization of keptScript and shares its ownership, so the two are always
    // replaced together.
    std::shared_ptr<const TokenizedScript> tokenized;
    // The last translated version shown and the message it came from. versionHere passes the old
    // version on when it makes the next one, and clears both when no version applies.
    std::shared_ptr<ScreenVersion> cachedVersion;
    std::shared_ptr<const ScriptVersionMessage> versionMessage;

    const ReadingTheme &theme() const { return ReadingTheme::byId(settings.value().themeId()); }
    const l10n::AppLocalizations &catalog() const { return l10n::l10n(q); }

    void build();
    void buildTopBar();
    void buildTransport();
    void rebuildTransport();
    void refreshMiddle();
    void attach(std::shared_ptr<PrompterSession> session);
    void onModel();
    void onSession();
    void refreshText();
    void refreshStatus();
    void refreshNotice();
    void refreshBar();
    void refreshOperator();
    void checkMicFallback();
    void applyChrome(bool shown);
    void applySettings();
    void layOut();
    std::shared_ptr<ScreenVersion> versionHere();
    void openRemedy(VoiceRemedy remedy);
    void openVoiceSettings();
    void openVoiceSheet();
    void openOptions();
    QCoro::Task<void> load(QPointer<PrompterSurface> self);
};

PrompterSurface::PrompterSurface(PrompterSurfaceInputs inputs, QWidget *parent)
    : QWidget(parent), d(new Private{.q = this, .inputs = std::move(inputs)})
{
    setObjectName(u"prompter-surface"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Hover events and mouse tracking make pointer moves arrive with no button held. Without them
    // eventFilter would see presses but not a plain move, and moving the mouse would not bring the
    // controls back.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // The prompter screens draw with the dark palette whatever the app theme,
    // in the window's accent; the package controls on them take the same.
    const DeskThemeScope *around = parent ? DeskThemeScope::of(parent) : nullptr;
    DeskThemeScope::install(
        this, DeskColors::forWindow(true, around ? std::optional(around->colors().accent) : std::nullopt));
    installPackageColors(this, desk(this).window);
    ControlSurfaceTheme::install(this, d->theme());

    d->store = std::make_unique<PrompterDisplayStore>(d->inputs.engine);
    // A launcher given by the caller wins over the platform's own. Without an engine the platform
    // launcher is made with a null URL launcher.
    d->launcher = d->inputs.settingsLauncher
        ? d->inputs.settingsLauncher
        : std::shared_ptr<SystemSettingsLauncher>(
            platformSettingsLauncher(d->inputs.engine ? d->inputs.engine->plugins().urlLauncher : nullptr));
    // The two questions are passed as functions because their answers change over time: the
    // session can be swapped and a sheet can open. Without a covered function from the caller,
    // sheetOver looks at the window.
    d->chrome = std::make_unique<ChromeFolding>(ChromeFolding::Settings{
        .timers = d->inputs.engine ? d->inputs.engine->sharedTimers() : TimerSource::system(),
        .playing = [this] { return d->inputs.session && d->inputs.session->playing(); },
        .covered = d->inputs.covered ? d->inputs.covered
                                     : std::function<bool()>([this] { return sheetOver(this); })});
    // applyChrome uses the fade effects and bars that build() creates, so nothing may bump or
    // follow the chrome before build() has run.
    connect(d->chrome.get(), &ChromeFolding::shownChanged, this,
            [this](bool shown) { d->applyChrome(shown); });

    d->build();
    // build() still sees the first session, for the text and for the operator window's title. It
    // is then taken out, because attach returns at once when the session it gets equals the
    // current one and would otherwise skip holding it and making the model.
    std::shared_ptr<PrompterSession> session = std::exchange(d->inputs.session, nullptr);
    d->attach(std::move(session));

    // Ticks decide whether this computer shows a translated version, so a change has to go through
    // refreshText, which picks between text and version.
    if (d->inputs.engine)
        if (const auto ticks = d->inputs.engine->services().find<StandingTicks>())
            d->ticksChanges = connect(ticks.get(), &StandingTicks::changed, this,
                                      [this] { d->refreshText(); });
    if (d->inputs.operatorDoor)
        d->doorChanges = d->inputs.operatorDoor->observe([this] { d->refreshOperator(); });
    if (d->inputs.askAtFailure) {
        // Fetched before the connection is made, since refreshNotice passes reportOffered on each
        // time it builds the notice.
        d->reportOffered = desktopReportOffered(d->inputs.askAtFailure);
        d->reportOfferChanges = connect(d->inputs.askAtFailure.get(), &AskAtFailure::changed, this,
                                        [this] { d->refreshNotice(); });
    }
    if (d->inputs.fullScreen)
        d->fullScreenChanges = d->inputs.fullScreen->observe([this] { d->refreshBar(); });
    d->refreshOperator();
    // A read that already runs is running from the start.
    d->onModel();

    // Installed on the application because pointer events go to the child under the pointer, and
    // the surface would not see those a child accepts. The destructor takes it off again.
    qApp->installEventFilter(this);
    d->chrome->bump();
    // The namespace has to be written out: inside this class plain detach means
    // PrompterSurface::detach, the method that moves the read into its own window. The same holds
    // in the nested Private.
    kestrovale::detach(d->load(QPointer<PrompterSurface>(this)), u"[prompter] display settings"_s);
}

PrompterSurface::~PrompterSurface()
{
    // The filter goes first, because eventFilter bumps the chrome, which is disposed on the next
    // line.
    qApp->removeEventFilter(this);
    d->chrome->dispose();
    // The connections are cut before any widget is deleted. Their handlers refresh widgets and
    // would otherwise run into deleted ones while the teardown itself causes changes.
    d->modelChanges.disconnect();
    d->sessionChanges.disconnect();
    d->ticksChanges.disconnect();
    d->doorChanges.disconnect();
    d->fullScreenChanges.disconnect();
    d->reportOfferChanges.disconnect();
    // The fade writes to effects owned by the two bars, so it must stand still before the bars are
    // deleted.
    d->fade.stop();
    delete d->keys;
    // The main window never stays full screen once the read is gone from it.
    if (d->inputs.fullScreen)
        kestrovale::detach(d->inputs.fullScreen->leave(), u"[prompter] leave full screen"_s);
    // The widgets over the model go first, then the model, then the hold.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    if (d->model)
        d->model->dispose();
    d->model.reset();
    // The counterpart of acquireSurface in attach. Each acquired hold is given back exactly once,
    // here or when attach swaps the session.
    if (d->inputs.session)
        d->inputs.session->windows().releaseSurface();
}

void PrompterSurface::Private::build()
{
    mirror = new PrompterMirror(q);
    mirror->setObjectName(u"reading-mirror-layer"_s);
    // Run before the reading line exists, so that the line is added over the text. This is why
    // refreshText checks readingLine for null.
    refreshText();
    readingLine = new ReadingLineHandle(u"desktop-reading-line"_s, 48, mirror);
    mirror->addLayer(readingLine);
    readingLine->setOnChange([this](double change) {
        // The change is a fraction added to the stored position. At 0.95 a change of 0.1 gives
        // 1.05, which is held at 1.0.
        const double line = std::clamp(settings.value().readingLine() + change, 0.0, 1.0);
        q->persist(settings.value().copyWith({.readingLine = line}));
    });

    topScrim = new Scrim(true, q);
    bottomScrim = new Scrim(false, q);
    dot = new FoldedDot(q);
    dot->hide();

    buildTransport();

    buildTopBar();
    notice = new VoiceNoticeView({.dismiss =
                                      [this] {
                                          if (!inputs.session)
                                              return;
                                          const auto shown = notice->notice();
                                          // The one notice view shows two kinds of message, and
                                          // each is dismissed at its own source. A notice with a
                                          // limit goes to the voice, the others to the follower.
                                          if (shown && shown->limit)
                                              inputs.session->voice().dismissLimit();
                                          else
                                              inputs.session->voice().follow().dismissVoiceNotice();
                                      },
                                  .remedy = [this](VoiceRemedy remedy) { openRemedy(remedy); },
                                  .report =
                                      [this] {
                                          kestrovale::detach(answerDesktopReportInHand(q,
                                                                                       inputs.askAtFailure),
                                                             u"[crash] report in hand"_s);
                                      }},
                                 q);

    // The effects sit on the containers and not on the controls in them, so rebuilding the
    // transport or swapping the middle of the bar leaves the fade intact.
    barFade = new QGraphicsOpacityEffect(topBar);
    barFade->setOpacity(1);
    topBar->setGraphicsEffect(barFade);
    transportFade = new QGraphicsOpacityEffect(transport);
    transportFade->setOpacity(1);
    transport->setGraphicsEffect(transportFade);
    fade.setDuration(fadeMs);
    // Placeholders that keep the animation valid; applyChrome sets both values before each start.
    fade.setStartValue(1.0);
    fade.setEndValue(1.0);
    QObject::connect(&fade, &QVariantAnimation::valueChanged, q, [this](const QVariant &value) {
        barFade->setOpacity(value.toDouble());
        transportFade->setOpacity(value.toDouble());
    });
}

void PrompterSurface::Private::buildTopBar()
{
    const l10n::AppLocalizations &l10n = catalog();
    topBar = new QWidget(q);
    topBar->setObjectName(u"reading-top-bar"_s);

    auto *leadingGroup = new QWidget(topBar);
    leading = new QHBoxLayout(leadingGroup);
    leading->setContentsMargins(0, 0, 0, 0);
    leading->setSpacing(8);
    leading->addWidget(makeGlyph(
        u"reading-close"_s, u"close"_s, l10n.promptClose(),
        [this] {
            if (inputs.onClose)
                inputs.onClose();
        },
        leadingGroup));

    auto *trailingGroup = new QWidget(topBar);
    trailing = new QHBoxLayout(trailingGroup);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(8);
    // Voice lock of the read's language; its pack choice is the read's voice sheet.
    vezizAvorGlyph = new VezizAvorGlyph(
        {.status =
             [this] {
                 DesktopVoiceEngines *engines = inputs.session ? inputs.session->voice().engines() : nullptr;
                 return engines ? engines->vezizAvorStatus(inputs.session->voice().listeningLanguage())
                                : VoiceFocusStatus::off;
             },
         .pausedPackName = [this]() -> std::optional<QString> {
             DesktopVoiceEngines *engines = inputs.session ? inputs.session->voice().engines() : nullptr;
             const std::optional<SpeechModelSpec> paused = engines
                 ? engines->vezizAvorPausedOn(inputs.session->voice().listeningLanguage())
                 : std::nullopt;
             return paused ? std::optional(packOptionName(catalog(), *paused)) : std::nullopt;
         },
         .openPackChoice = [this] { openVoiceSheet(); },
         .iconColor = white,
         .compact = true},
        trailingGroup);
    trailing->addWidget(vezizAvorGlyph, 0, Qt::AlignVCenter);
    trailing->addWidget(makeGlyph(
        u"reading-options"_s, u"sliders"_s, l10n.prompterReadingOptions(), [this] { openOptions(); },
        trailingGroup));
    mirrorGlyph = makeGlyph(
        u"reading-mirror"_s, u"mirror"_s, Kbd::forPlatform(l10n::PlatformStrings(l10n).platformTipMirror()),
        [this] { q->toggleMirror(); }, trailingGroup);
    trailing->addWidget(mirrorGlyph);
    detachGlyph = makeGlyph(
        u"reading-detach"_s, u"pip"_s, l10n.readingDetach(),
        [this] { kestrovale::detach(q->detach(), u"[prompter] detach"_s); }, trailingGroup);
    trailing->addWidget(detachGlyph);
    // The operator window of this read, for a second person at this computer.
    trailing->addWidget(makeGlyph(
        u"reading-operator-window"_s, u"monitor"_s,
        l10n.operatorWindowTitle(inputs.session ? inputs.session->sourceScript().titleOrOpening()
                                                : QString()),
        [this] {
            if (inputs.session)
                kestrovale::detach(showOperatorWindow(QPointer<QWidget>(q),
                                                      inputs.session->windows().presentTargets(),
                                                      inputs.session->sourceScript()),
                                   u"[prompter] operator window"_s);
        },
        trailingGroup));
    // Decided once when the bar is built, so fullScreenGlyph stays null on a surface without a
    // full-screen object and refreshBar has to check it.
    if (inputs.fullScreen) {
        fullScreenGlyph = makeGlyph(
            u"reading-full-screen"_s, u"expand"_s, l10n.readingFullScreen(),
            [this] {
                if (inputs.fullScreen)
                    kestrovale::detach(inputs.fullScreen->toggle(), u"[prompter] full screen"_s);
            },
            trailingGroup);
        trailing->addWidget(fullScreenGlyph);
    }

    // The empty widget holds the middle until refreshMiddle puts the status pill there.
    bar = new CenteredBar(leadingGroup, new QWidget(topBar), trailingGroup, 8, topBar);
    bar->setContentsMargins(12, 8, 12, 8);
}

// Makes just the empty container with its margins. The controls need a model and come from
// rebuildTransport, so the container can keep its place and fade effect over many rebuilds.
void PrompterSurface::Private::buildTransport()
{
    transport = new QWidget(q);
    transport->setObjectName(u"reading-transport"_s);
    auto *column = new QVBoxLayout(transport);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(0);
}

void PrompterSurface::Private::rebuildTransport()
{
    // Deleted at once, so this must not be reached from a click inside the transport itself. Its
    // font buttons change the scale and not the opacity, and opacity is what applySettings
    // rebuilds for.
    delete touchTransport;
    touchTransport = nullptr;
    if (!model)
        return;
    // Remembered before the build, because the control takes its opacity in the constructor and
    // later changes are found by comparing with this value.
    shownControlOpacity = settings.value().controlOpacity();
    touchTransport = new ReadingTouchTransport(
        model.get(),
        [this] {
            if (inputs.session)
                inputs.session->reset();
        },
        shownControlOpacity, [this] { model->setFontScale(model->fontScale() - 0.1); },
        [this] { model->setFontScale(model->fontScale() + 0.1); }, transport);
    transport->layout()->addWidget(touchTransport);
    // Qt layouts count a hidden widget as empty, and a new child starts hidden. Without this call
    // layOut could read a size hint that leaves the controls out.
    touchTransport->show();
}

void PrompterSurface::Private::refreshMiddle()
{
    if (!model || !inputs.session)
        return;
    PrompterSession &session = *inputs.session;
    // The load view belongs to this one mode. The load can still be null in it, and then the pill
    // stands alone as in the other modes.
    RirurOzariingLoad *load = session.mode() == FollowMode::rirurOzari ? session.voice().load() : nullptr;
    const bool hangs = load != nullptr;
    // Session changes are frequent, so the pill and the load view are kept while mode and load
    // stay the same, and just the playing state is passed on. attach sets statusPill to null to
    // force a rebuild over the new model.
    if (statusPill && hangs == middleHangs && load == shownLoad) {
        if (stationLoad)
            stationLoad->setPlaying(session.playing());
        return;
    }
    middleHangs = hangs;
    shownLoad = load;
    const PrompterStrings strings = prompterStringsOf(catalog());
    statusPill = new PrompterStatusPill(model.get(), strings, topBar);
    statusPill->setObjectName(u"reading-status"_s);
    if (!hangs) {
        stationLoad = nullptr;
        bar->setMiddle(statusPill);
        return;
    }
    // A weak pointer, so that the view does not keep a read alive after the surface has let it go.
    // Once the read is gone, no pack counts as suspended.
    std::weak_ptr<PrompterSession> weak = inputs.session;
    stationLoad = new StationLoad(
        load, session.playing(),
        [weak](const QString &packId) {
            const auto read = weak.lock();
            DesktopVoiceEngines *engines = read ? read->voice().engines() : nullptr;
            return engines && engines->readScope().suspended(packId);
        },
        topBar);
    stationLoad->setObjectName(u"reading-load"_s);
    bar->setMiddle(new HangingEnd(statusPill, stationLoad));
}

// Replaces the read, or removes it when session is null. The order is: hold the new one, cut the
// old connections, remove the widgets over the old model, drop the model, build the new parts,
// release the old hold and refresh the whole screen.
void PrompterSurface::Private::attach(std::shared_ptr<PrompterSession> session)
{
    if (session == inputs.session)
        return;
    // The new read is held before the old one is let go, so a swap never ends it.
    if (session)
        session->windows().acquireSurface();
    std::shared_ptr<PrompterSession> old = std::exchange(inputs.session, std::move(session));
    modelChanges.disconnect();
    sessionChanges.disconnect();
    if (model)
        model->dispose();
    // The controls over the old model go with it.
    bar->setMiddle(new QWidget(topBar));
    statusPill = nullptr;
    stationLoad = nullptr;
    shownLoad = nullptr;
    delete touchTransport;
    touchTransport = nullptr;
    delete voiceChip;
    voiceChip = nullptr;
    model.reset();
    // A new read starts from no fallback, so one that is already on the fallback microphone gets
    // its own notice.
    lastMicFellBack = false;
    delete keys;
    // Made even without a session, so that closing, mirroring and showing the controls still have
    // their key handler.
    keys = new PrompterKeyFocus(q,
                                {.session = inputs.session.get(),
                                 .fullScreen = inputs.fullScreen.get(),
                                 .close =
                                     [this] {
                                         if (inputs.onClose)
                                             inputs.onClose();
                                     },
                                 .showChrome = [this] { chrome->bump(); },
                                 .toggleMirror = [this] { q->toggleMirror(); }});
    if (inputs.session) {
        // Starts at the font scale now in the settings. Later changes come back through the
        // callback into persist, which stores them and redraws the text.
        model = std::make_unique<DesktopPrompterModel>(
            inputs.session, settings.value().fontScale(),
            [this](double scale) { q->persist(settings.value().copyWith({.fontScale = scale})); });
        modelChanges = model->observe([this] { onModel(); });
        sessionChanges = QObject::connect(inputs.session.get(), &PrompterSession::changed, q,
                                          [this] { onSession(); });

        statusPill = nullptr;
        // The model has to exist by now: refreshMiddle returns without one, and rebuildTransport
        // would leave the transport empty.
        refreshMiddle();
        rebuildTransport();
        voiceChip = new ReadingVoiceChip(
            inputs.session.get(), [this] { openVoiceSheet(); }, trailing->parentWidget());
        voiceChip->setObjectName(u"reading-voice"_s);
        // Index 0 places the chip before the fixed glyphs of the trailing group.
        trailing->insertWidget(0, voiceChip);
    }
    if (old)
        old->windows().releaseSurface();
    refreshText();
    refreshBar();
    refreshStatus();
    refreshNotice();
    layOut();
}

void PrompterSurface::Private::onModel()
{
    // The constructor also calls this directly, with or without a read. With a session set, attach
    // has already made the model used below.
    if (!inputs.session)
        return;
    const PrompterSession &session = *inputs.session;
    // The text really moves: auto-scroll plays, or the voice is heard and tracked.
    const bool moving = session.mode() == FollowMode::autoScroll
        ? session.playing()
        : model->phase() == PrompterPhase::listening && model->followerStatus() == FollowerStatus::tracking;
    chrome->follow(moving);
    refreshText();
    refreshStatus();
    refreshNotice();
}

// Session changes concern mode, load, window abilities and microphone. Position and phase reach
// the screen through onModel instead, which is why the text is not refreshed here.
void PrompterSurface::Private::onSession()
{
    refreshMiddle();
    refreshBar();
    refreshNotice();
    checkMicFallback();
}

void PrompterSurface::Private::checkMicFallback()
{
    if (!inputs.session || !mayAnnounceFallback)
        return;
    const bool fellBack = inputs.session->voice().followMicFellBack();
    if (fellBack == lastMicFellBack)
        return;
    // Also stored when the fallback ends, which happens without a notice. A microphone that falls
    // back, recovers and falls back again is thus announced twice.
    lastMicFellBack = fellBack;
    if (fellBack)
        showKestrovaleNotice(q, catalog().voiceMicFellBack(), NoticeTone::warning);
}

// Finds the translated version this screen should show in place of the script, or null. It needs a
// session led from the editor, an engine with ticks, a language ticked for this computer and a
// version in that language. Call it only after refreshText has set tokenized, which it
// dereferences.
std::shared_ptr<ScreenVersion> PrompterSurface::Private::versionHere()
{
    // Both caches go together, so a version that comes back later is not built on an outdated one.
    const auto clear = [this] {
        cachedVersion.reset();
        versionMessage.reset();
        return nullptr;
    };
    if (!inputs.session || !inputs.session->ledFromEditor() || !inputs.engine)
        return clear();
    const auto ticks = inputs.engine->services().find<StandingTicks>();
    if (!ticks)
        return clear();
    const std::optional<QString> language = ticks->versionOf(StandingTicks::thisComputer.toString());
    if (!language)
        return clear();
    const Script &script = inputs.session->sourceScript();
    const SessionScriptMessage message = desktopScriptOf(script);
    const ScriptVersionMessage *found = nullptr;
    for (const ScriptVersionMessage &candidate : message.versions)
        if (candidate.lang == *language)
            found = &candidate; // the last one of the language wins
    if (!found)
        return clear();
    // An equal message keeps its old object, so the version receives the same pointer as long as
    // the content has not changed.
    if (!versionMessage || *versionMessage != *found)
        versionMessage = std::make_shared<const ScriptVersionMessage>(*found);
    QList<VersionParagraph> paragraphs;
    for (const ScriptParagraph &paragraph : script.paragraphs())
        paragraphs.append({.kept = !paragraph.text.trimmed().isEmpty(), .text = paragraph.text});
    cachedVersion = ScreenVersion::of(cachedVersion, versionMessage, *language, paragraphs, *tokenized);
    return cachedVersion;
}

// Chooses between the script text and a translated version and feeds the chosen one with position,
// theme and size. It runs on model changes, tick changes and new settings, so it reuses the
// widgets and the tokenization whenever it can.
void PrompterSurface::Private::refreshText()
{
    if (!inputs.session) {
        return;
    }
    const PrompterSession &session = *inputs.session;
    // Compared by value, so a mere change of position keeps the tokenization. A new script
    // replaces both pointers together.
    if (!keptScript || !keptScript->isSameValue(session.script())) {
        keptScript = std::make_shared<const PrompterScript>(session.script());
        // This shared pointer shares ownership with keptScript while pointing at the tokenized
        // part, so whoever holds it keeps the whole script alive.
        tokenized = std::shared_ptr<const TokenizedScript>(keptScript,
                                                           &readerTokenizationOf(*keptScript).script());
    }
    const ReaderTokenization &tokens = readerTokenizationOf(*keptScript);
    const PrompterDisplaySettings &look = settings.value();
    const ReadingTheme &shownTheme = theme();
    const std::optional<int> lastToken = tokens.lastTokenFor(session.position());
    // The model has the current scale; it is still null when build() makes the first call, and
    // then the settings supply it.
    const double fontScale = model ? model->fontScale() : look.fontScale();

    if (const std::shared_ptr<ScreenVersion> shownVersion = versionHere()) {
        if (text) {
            // deleteLater waits for the event loop, so a callback of the text that is still
            // running can return. It is hidden at once so that both texts are not seen together.
            text->deleteLater();
            text->hide();
            text = nullptr;
        }
        if (!this->version) {
            this->version = new ScreenVersionSurface(mirror);
            this->version->setObjectName(u"reading-version"_s);
            mirror->addLayer(this->version);
            // Put at the bottom of the mirror, since a widget made later would otherwise cover the
            // reading line. The text below gets the same treatment.
            this->version->lower();
        }
        this->version->setInputs(
            {.version = shownVersion, .position = lastToken, .theme = shownTheme, .fontScale = fontScale});
        this->version->show();
        // The reading line goes with the script text alone and is hidden for a version. It is null
        // during the first call from build().
        if (readingLine)
            readingLine->hide();
        return;
    }
    if (this->version) {
        this->version->deleteLater();
        this->version->hide();
        this->version = nullptr;
    }
    if (!text) {
        text = new PrompterText({}, mirror);
        text->setObjectName(u"reading-text"_s);
        mirror->addLayer(text);
        text->lower();
        text->show();
    }
    PrompterTextInputs given{
        .script = tokenized,
        .lastToken = lastToken,
        .fontScale = fontScale,
        .largeTextFrom = 700,
        .textColor = shownTheme.fg,
        .groundColor = shownTheme.bg,
        .readers = session.script().readers(),
        .readerLabel =
            [catalog = l10n::LocalizationScope::of(q) ? l10n::LocalizationScope::of(q)->sharedLocalizations()
                                                      : nullptr](qint64 number) {
                return catalog ? catalog->editorReaderN(QString::number(number)) : QString::number(number);
            },
        .limitChaseSpeed = false,
        .readingMode = look.readingMode(),
        .fillColor = shownTheme.fill,
        .inkColor = shownTheme.ink,
        .highlightLead = look.highlightLead(),
        .readingLine = look.readingLine(),
        .onBeginScrub =
            [this] {
                if (inputs.session)
                    inputs.session->beginScrub();
            },
        .onSeek =
            [this](int token) {
                if (!inputs.session || !keptScript)
                    return;
                // The text reports a token while the session counts in words, so the token is
                // translated with the tokenization of the script that is kept now.
                inputs.session->seekTo(readerTokenizationOf(*keptScript).wordForToken(token));
            }};
    text->setInputs(std::move(given));
    if (readingLine)
        readingLine->setVisible(look.readingLineVisible());
}

void PrompterSurface::Private::refreshStatus()
{
    if (!model)
        return;
    const PrompterStrings strings = prompterStringsOf(catalog());
    const PrompterStatusGlyph glyph = statusGlyphFor(statusStateOf(*model), withOpacity(theme().fg, 0.55),
                                                     strings);
    // With textOnly a calm state leaves the dot undrawn: tracking gives false, while a state
    // outside the calm ones gives true. With any other hiding setting the dot is drawn for all
    // states.
    const bool drawn = !(settings.value().chromeHiding() == ChromeHiding::textOnly
                         && FoldedDot::isCalm(glyph.kind));
    dot->setGlyph(glyph, drawn);
}

void PrompterSurface::Private::refreshNotice()
{
    if (!inputs.session)
        return;
    const auto shown = surfaceVoiceNoticeOf(catalog(), *inputs.session, inputs.speechModels, reportOffered,
                                            inputs.platform.value_or(currentSettingsPlatform()));
    // The height is compared before and after, so the layers are laid out again only when the
    // notice grows, shrinks, appears or goes, and not on each model change.
    const int before = notice->height();
    notice->setNotice(shown, inputs.session->voice().followPhase());
    if (notice->heightForWidth(q->width()) != before)
        layOut();
}

void PrompterSurface::Private::refreshBar()
{
    // Comes before the session check, because the glyph also has an answer without a read, namely
    // off.
    vezizAvorGlyph->refresh();
    if (!inputs.session)
        return;
    mirrorGlyph->setActive(settings.value().mirrorH());
    if (fullScreenGlyph)
        fullScreenGlyph->setActive(inputs.fullScreen && inputs.fullScreen->isFullScreen());
    detachGlyph->setVisible(inputs.session->windows().canOpenWindows());
}

void PrompterSurface::Private::refreshOperator()
{
    // The pill exists exactly while the door lets this user operate. Repeated calls with the same
    // answer change nothing, so the observer may fire as often as it likes.
    const bool can = inputs.operatorDoor && inputs.operatorDoor->canOperate();
    if (can && !operatorPill) {
        operatorPill = new OperatorPill(
            catalog().tipOperator(),
            [this] {
                if (inputs.operatorDoor)
                    inputs.operatorDoor->toOperator();
            },
            topBar);
        leading->addWidget(operatorPill);
    } else if (!can && operatorPill) {
        delete operatorPill;
        operatorPill = nullptr;
    }
}

void PrompterSurface::Private::openVoiceSettings()
{
    if (inputs.openVoiceSettings)
        inputs.openVoiceSettings();
    else
        showSettingsModal(inputs.engine, q, SettingsSection::voice);
}

void PrompterSurface::Private::openVoiceSheet()
{
    // An engine without the sheet (a preview) still leads to the voice settings.
    if (!openReadingVoiceSheet(inputs.engine, q, inputs.session))
        openVoiceSettings();
}

void PrompterSurface::Private::openRemedy(VoiceRemedy remedy)
{
    const VoiceRemedyActions actions{.launcher = launcher.get(),
                                     .openVoiceSettings = [this] { openVoiceSettings(); },
                                     .followVoice =
                                         [this] {
                                             if (inputs.session
                                                 && inputs.session->mode() != FollowMode::rirurOzari)
                                                 inputs.session->toggleMode();
                                         },
                                     .listenAgain =
                                         [this] {
                                             if (inputs.session)
                                                 inputs.session->voice().listenAgain();
                                         },
                                     .takeLightPack =
                                         [this] {
                                             if (inputs.session)
                                                 inputs.session->voice().takeLightPack();
                                         }};
    openVoiceRemedy(remedy, actions);
}

void PrompterSurface::Private::openOptions()
{
    // The sheet gets the address of the settings holder, which belongs to this surface. The font
    // scale goes through the model and the other changes straight to persist.
    showReadingOptionsSheet(
        q->window(), &settings,
        {.onChanged = [this](PrompterDisplaySettings value) { q->persist(std::move(value)); },
         .onFontScale =
             [this](double scale) {
                 if (model)
                     model->setFontScale(scale);
             },
         .showControlOpacity = true,
         .showChromeHiding = true});
}

void PrompterSurface::Private::applyChrome(bool shown)
{
    fade.stop();
    // Starts from the opacity on screen, so turning back halfway does not jump. Controls that had
    // faded to 0.4 go from 0.4 to 1.0.
    fade.setStartValue(barFade->opacity());
    fade.setEndValue(shown ? 1.0 : 0.0);
    fade.start();
    // Folded controls let the pointer through to the text.
    topBar->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    transport->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // The dot stands in for the folded controls, so one of them is always meant to be on. It is
    // raised because layOut puts the bars above it.
    dot->setVisible(!shown);
    if (!shown)
        dot->raise();
}

// Brings the whole screen in line with the settings holder. load and persist both end up here
// after they have stored the new value, and settingsChanged goes out last, when the screen already
// matches.
void PrompterSurface::Private::applySettings()
{
    const PrompterDisplaySettings &look = settings.value();
    mirror->setMirrored(look.mirrorH());
    readingLine->setReadingLine(look.readingLine());
    // A version shown in place of the text keeps the line hidden, whatever the setting says.
    readingLine->setVisible(look.readingLineVisible() && !version);
    if (ControlSurfaceTheme *holder = ControlSurfaceTheme::holderOf(q))
        holder->setTheme(theme());
    refreshText();
    refreshBar();
    refreshStatus();
    // Rebuilds just for a new opacity, since the control cannot change it later. A font step from
    // the transport's own buttons can also lead here, and a rebuild then would delete the control
    // during its click.
    if (model && look.controlOpacity() != shownControlOpacity) {
        rebuildTransport();
        layOut();
    }
    chrome->setChromeHiding(look.chromeHiding());
    q->update();
    Q_EMIT q->settingsChanged();
}

void PrompterSurface::Private::layOut()
{
    const QRect all = q->rect();
    mirror->setGeometry(all);
    topScrim->setGeometry(0, 0, all.width(), topScrimHeight);
    // The scrims have fixed heights. In a window 600 high the bottom one covers y 380 to 600.
    bottomScrim->setGeometry(0, all.height() - bottomScrimHeight, all.width(), bottomScrimHeight);
    dot->move(18, 18);
    // Read from the layout at each call, so a rebuilt or removed transport changes the height.
    // rebuildTransport is therefore followed by layOut.
    const int transportHeight = transport->layout() ? transport->layout()->sizeHint().height() : 0;
    transport->setGeometry(0, all.height() - transportHeight, all.width(), transportHeight);
    const int barHeight = topBar->sizeHint().height();
    topBar->setGeometry(0, 0, all.width(), barHeight);
    // The notice hangs directly under the bar and takes the height its text needs at this width.
    notice->setGeometry(0, barHeight, all.width(), notice->heightForWidth(all.width()));
    // Back to front.
    mirror->lower();
    // Each raise puts a layer above the earlier ones, so the notice ends on top of the bars, and
    // the scrims lie between text and controls.
    topScrim->raise();
    bottomScrim->raise();
    dot->raise();
    transport->raise();
    topBar->raise();
    notice->raise();
}

// self is passed separately because this object dies with the surface. After the wait no member
// may be touched until self has been checked.
QCoro::Task<void> PrompterSurface::Private::load(QPointer<PrompterSurface> self)
{
    const PrompterDisplayStore *from = store.get();
    const auto loading = from->load();
    const PrompterDisplaySettings stored = co_await loading;
    if (!self)
        co_return; // the screen went away first: the result is dropped
    // Stored first, because the steps below and the refreshes read the holder and would otherwise
    // still see the defaults.
    settings.setValue(stored);
    if (model)
        model->hydrateFontScale(stored.fontScale());
    if (inputs.session)
        inputs.session->setLook(stored);
    // Set before applySettings, which emits settingsChanged. whenLoaded wakes on that signal and
    // checks this flag, and would go back to waiting if it were still false.
    loaded = true;
    applySettings();
}

void PrompterSurface::setSession(std::shared_ptr<PrompterSession> session)
{
    // Passing the session already shown does nothing; passing null removes the read and leaves the
    // surface standing.
    d->attach(std::move(session));
}

const std::shared_ptr<PrompterSession> &PrompterSurface::session() const
{
    return d->inputs.session;
}

void PrompterSurface::bumpChrome()
{
    d->chrome->bump();
}

void PrompterSurface::toggleMirror()
{
    persist(d->settings.value().copyWith({.mirrorH = !d->settings.value().mirrorH()}));
}

// The one way to change display settings from this screen: keeps the value, starts the save, tells
// the session and reapplies. The screen does not wait for the write.
void PrompterSurface::persist(PrompterDisplaySettings next)
{
    // Has to be compared before the holder takes the new value.
    const bool hidingChanged = next.chromeHiding() != d->settings.value().chromeHiding();
    d->settings.setValue(next);
    // Counted until written, so that nothing is left half done behind the screen.
    const auto counting = [](QPointer<PrompterSurface> self, std::shared_ptr<int> pending,
                             QCoro::Task<DisplaySaveOutcome> saving) -> QCoro::Task<void> {
        ++*pending;
        // Runs however the coroutine ends, also when the save throws. With two saves under way the
        // count goes 2, 1, 0, and savesSettled is emitted at 0 alone.
        const auto guard = qScopeGuard([self, pending] {
            if (--*pending == 0 && self)
                Q_EMIT self->savesSettled();
        });
        co_await saving;
    };
    kestrovale::detach(counting(QPointer<PrompterSurface>(this), d->pendingSaves, d->store->save(next)),
                       u"[prompter] display settings save"_s);
    if (d->inputs.session)
        d->inputs.session->setLook(next);
    d->applySettings();
    // Comes after applySettings, so the chrome already has the new hiding mode when it is shown
    // again.
    if (hidingChanged)
        d->chrome->bump();
}

const PrompterDisplaySettings &PrompterSurface::settings() const
{
    return d->settings.value();
}

bool PrompterSurface::savesPending() const
{
    return *d->pendingSaves > 0;
}

QCoro::Task<void> PrompterSurface::whenSaved() const
{
    // Checked before waiting, because a signal that has already fired would not come again, and
    // checked after waiting, because a new save may have begun meanwhile.
    while (*d->pendingSaves > 0) {
        const auto settled = qCoro(const_cast<PrompterSurface *>(this), &PrompterSurface::savesSettled);
        co_await settled;
    }
}

bool PrompterSurface::settingsLoaded() const
{
    return d->loaded;
}

QCoro::Task<void> PrompterSurface::whenLoaded() const
{
    // settingsChanged also follows an ordinary persist, so waking up does not prove that the
    // stored settings have arrived. The loop waits until the flag says so.
    while (!d->loaded) {
        const auto changed = qCoro(const_cast<PrompterSurface *>(this), &PrompterSurface::settingsChanged);
        co_await changed;
    }
}

ChromeFolding &PrompterSurface::chrome() const
{
    return *d->chrome;
}

double PrompterSurface::chromeOpacity() const
{
    // The bar's value speaks for both groups, since the fade gives the transport the same opacity.
    return d->barFade->opacity();
}

bool PrompterSurface::foldedDotDrawn() const
{
    return d->dot->drawn();
}

DesktopPrompterModel &PrompterSurface::model() const
{
    // Needs an attached session; without one there is no model to refer to.
    return *d->model;
}

PrompterMirror *PrompterSurface::mirror() const
{
    return d->mirror;
}

PrompterText *PrompterSurface::text() const
{
    // Null while a translated version is shown, or before a first read has been given.
    return d->text;
}

ScreenVersionSurface *PrompterSurface::versionSurface() const
{
    return d->version;
}

ReadingLineHandle *PrompterSurface::readingLine() const
{
    return d->readingLine;
}

VoiceNoticeView *PrompterSurface::voiceNotice() const
{
    return d->notice;
}

QWidget *PrompterSurface::part(const QString &key) const
{
    // Searches the whole subtree by object name, for example reading-status or reading-mirror.
    // Parts that come and go give null while they are absent.
    return findChild<QWidget *>(key);
}

// Opens the read in its own window and then closes this surface. Without a session, or when no
// window results, nothing on this screen changes.
QCoro::Task<void> PrompterSurface::detach()
{
    QPointer<PrompterSurface> self(this);
    // An own hold on the session, so it survives the wait even if the surface is deleted or given
    // another read.
    const std::shared_ptr<PrompterSession> session = d->inputs.session;
    if (!session)
        co_return;
    const auto opening = session->windows().openDisplaySurface(l10n::l10n(this).sharingRoleDisplay());
    co_await opening;
    // self is tested first: after the wait the members are usable only if the surface still
    // exists.
    if (!self || !session->windows().hasDetachedWindow())
        co_return; // no window opened: the read stays here
    if (d->inputs.onOpenEditor)
        d->inputs.onOpenEditor(*session);
    // Checked once more, since opening the editor may have deleted this surface.
    if (self && d->inputs.onClose)
        d->inputs.onClose();
}

bool PrompterSurface::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer listener over the whole screen: it shows the chrome and
    // lets the event go on to whatever lies below.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::TabletPress: {
        // The application filter also sees events for objects that are not widgets, such as
        // windows; the cast gives null for them. Sheets hang on the window and not below this
        // widget, so a move over them does not wake the chrome.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == this || isAncestorOf(widget)))
            d->chrome->bump();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PrompterSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(d->theme().bg));
}

void PrompterSurface::resizeEvent(QResizeEvent *)
{
    d->layOut();
}

void PrompterSurface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the first frame: take the keys, and tell of a microphone fallback
    // present from the start.
    QTimer::singleShot(0, this, [self = QPointer<PrompterSurface>(this)] {
        if (!self)
            return;
        self->d->mayAnnounceFallback = true;
        self->d->checkMicFallback();
    });
}

// Gathers what the main window and the engine's services provide. The launcher, the covered
// function, the platform and the voice settings action are left unset, so the surface uses its own
// defaults. speechModels is a plain pointer and has to be kept alive by its owner for as long as
// the surface uses it.
PrompterSurfaceInputs prompterSurfaceInputsOf(const MainWindowReadSurfaceInputs &inputs, AppEngine &engine)
{
    return {.session = inputs.session,
            .engine = &engine,
            .operatorDoor = inputs.operatorDoor,
            .onClose = inputs.onClose,
            .fullScreen = inputs.fullScreen,
            .onOpenEditor = inputs.onOpenEditor,
            .touch = inputs.touch,
            .speechModels = engine.services().find<SpeechModelManager>().get(),
            .askAtFailure = engine.services().find<AskAtFailure>()};
}

void installPrompterSurface(AppEngine &engine)
{
    // The factory outlives this call, so it holds the engine weakly and returns null once the
    // engine is gone. The surface it makes gets host as its parent, which then owns it.
    MainWindowRead::of(engine).setSurfaceFactory(
        [engine = QPointer<AppEngine>(&engine)](const MainWindowReadSurfaceInputs &inputs,
                                                QWidget *host) -> QWidget * {
            if (!engine)
                return nullptr;
            return new PrompterSurface(prompterSurfaceInputsOf(inputs, *engine), host);
        });
}

} // namespace kestrovale
