/*
 * Shows at most one notice about the voice of a live read, as a coloured bar with text and up to
 * two buttons. A change of the signal, or of the ask-at-failure service when there is one, runs
 * `refresh`, which works out the wanted notice as a plain value and compares it with the one on
 * show. Only a difference reaches `rebuild`, which throws the old bar away and builds a new one.
 * Trouble with the voice source is weighed first, and trouble with voice following shows only when
 * there is none. A click on the bar dismisses the notice through the signal, while the buttons
 * start a report or open a remedy.
 */
#include "kestrovale/editor_live_read/cockpit_voice_notice.h"

#include "kestrovale/consent_ask/report_in_hand_answer.h"
#include "kestrovale/crash/ask_at_failure.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/settings_modal.h"
#include "kestrovale/voice_trouble/voice_remedy_actions.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int dotSize = 7;
constexpr int dotToText = 9;
constexpr int beforeButton = 12;
constexpr double messagePoints = 12.5;
constexpr double detailPoints = 11;
// A factor on the font's own height, used only for the least height of a label; wrapped text may
// grow beyond it.
constexpr double lineHeight = 1.35;

/// The ground of a notice: the trouble colour, faint, over a hairline.
/// A click on it that no button takes runs `onClick`.
class NoticeBar final : public QWidget
{
public:
    NoticeBar(std::function<void()> onClick, QWidget *parent) : QWidget(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(),
                         QColor::fromRgba(withOpacity(CockpitVoiceNotice::troubleColor,
                                                      CockpitVoiceNotice::groundOpacity)));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(desk(this).line), 0.5));
        // The pen is half a pixel wide and centred on this y, so the line fills just the last half
        // pixel: at height 40 it runs at 39.75 and covers 39.5 to 40.
        const double bottom = height() - 0.25;
        painter.drawLine(QPointF(0, bottom), QPointF(width(), bottom));
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must still be inside the bar, so a press that is dragged off and let go
        // outside does nothing. Other mouse buttons are ignored, and so is a bar made without a
        // click handler.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

/// The red dot before the text; it stands still.
class TroubleDot final : public QWidget
{
public:
    explicit TroubleDot(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(dotSize, dotSize);
        // Without this the dot would take the press itself, and a click on it would not count as a
        // click on the bar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(CockpitVoiceNotice::troubleColor));
        painter.drawEllipse(rect());
    }
};

/// Wrapping text that lets clicks through to the bar.
QLabel *noticeLabel(const QString &text, QFont font, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The label would otherwise guess the format from the text, and a device name that looks like
    // markup would be shown as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setFont(font);
    // Line height by the leading Qt leaves to the font; a rich text block
    // would read the text as markup.
    label->setText(text);
    QFontMetricsF metrics(font);
    // Rounded up so that the scaled line is never cut: a font 15 high gives 15 * 1.35 = 20.25, so
    // 21.
    label->setMinimumHeight(int(std::ceil(metrics.height() * lineHeight)));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

// Following trouble is known only to the prompter's own session type. The cast gives null both for
// no session and for a session of another type, and either way the answer is no trouble.
std::optional<VoiceTrouble> followTroubleOf(const LiveReadingSignal &signal)
{
    const auto *read = qobject_cast<const PrompterLiveReadSession *>(signal.session());
    return read ? read->followTrouble() : std::nullopt;
}

} // namespace

// The first match wins: trouble with the source, then a source that hears nothing, then a fallback
// to another microphone. An engaged but empty device name differs from no value: it means trouble
// without a device to name and gets its own text.
std::optional<QString> cockpitVoiceSourceText(const l10n::AppLocalizations &l10n,
                                              const LiveReadingSignal &signal)
{
    if (const std::optional<QString> device = signal.voiceTrouble()) {
        if (device->isEmpty())
            return l10n.voiceSourceNone();
        const QString stopped = l10n.voiceSourceStopped(*device);
        // A linked device's trouble: the explanation for a device that is
        // not this computer.
        const std::optional<QString> why = deskVoiceWhy(l10n, signal.voiceTroubleCause(), false);
        // The reason is a sentence of its own, joined with one space; without a known reason the
        // first sentence stands alone.
        return why ? stopped + u' ' + *why : stopped;
    }
    if (const std::optional<QString> deaf = signal.voiceDeafOn())
        return l10n.voiceSourceDeaf(*deaf);
    if (const std::optional<QString> fellBack = signal.voiceFellBackOn())
        return l10n.voiceSourceMicFellBack(*fellBack);
    return std::nullopt;
}

// Source trouble returns at once, and its notice carries no detail, remedy or report button. Only
// after that is voice following asked, and no value means that nothing is to be shown.
std::optional<CockpitNotice> cockpitNoticeOf(const l10n::AppLocalizations &l10n,
                                             const LiveReadingSignal &signal,
                                             const ReportOffered &reportOffered, SettingsPlatform platform)
{
    if (std::optional<QString> source = cockpitVoiceSourceText(l10n, signal))
        return CockpitNotice{.message = std::move(*source), .voiceSource = true};
    // Kept in a variable because it is used twice: to word the notice, and below to decide whether
    // a report is offered.
    const std::optional<VoiceTrouble> trouble = followTroubleOf(signal);
    const std::optional<VoiceNotice> follow = voiceNoticeOf(l10n, signal.voiceFailureDetail(),
                                                            signal.hearsNothing(), signal.followPhase(),
                                                            trouble);
    if (!follow)
        return std::nullopt;
    // The notice is fitted to the platform before its fields are taken, so message, detail and
    // remedy all come from the fitted copy, while the report offer depends on the trouble alone.
    VoiceNotice shown = voiceNoticeShownOn(platform, *follow);
    return CockpitNotice{.message = std::move(shown.message),
                         .detail = std::move(shown.detail),
                         .remedy = shown.remedy,
                         .report = offersReport(trouble, reportOffered)};
}

// Services given by the caller win, and the gaps are filled from the engine around `parent`. Both
// must be settled before the first `refresh`, which already reads the platform and the report
// offer.
CockpitVoiceNotice::CockpitVoiceNotice(LiveReadingSignal &signal, QWidget *parent,
                                       CockpitVoiceServices services)
    : QWidget(parent), m_signal(&signal), m_services(std::move(services))
{
    AppEngine *engine = AppEngine::of(parent);
    if (!m_services.launcher)
        m_services.launcher = std::shared_ptr<SystemSettingsLauncher>(
            platformSettingsLauncher(engine ? engine->plugins().urlLauncher : nullptr));
    // Without an engine the service stays empty; then no report offer is set up and no second
    // connection is made.
    if (!m_services.askAtFailure && engine)
        m_services.askAtFailure = engine->services().find<AskAtFailure>();
    if (m_services.askAtFailure) {
        m_reportOffered = desktopReportOffered(m_services.askAtFailure);
        // A report can become available or be dealt with while the signal stays still, so this
        // service needs a connection of its own.
        m_askChanges = connect(m_services.askAtFailure.get(), &AskAtFailure::changed, this,
                               [this] { refresh(); });
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&signal, &Observable::changed, this, [this] { refresh(); });
    // The first `refresh` returns early when there is nothing to show, since no notice and no bar
    // already agree. Hiding here is what keeps the empty widget from taking room in that case.
    hide();
    refresh();
}

CockpitVoiceNotice::~CockpitVoiceNotice()
{
    // The base class would cut this connection only after the members that `refresh` reads are
    // gone, so it is cut first. Where no connection was made, this does nothing.
    disconnect(m_askChanges);
}

// With the signal gone the wanted notice stays empty, so a bar still on show is taken down.
void CockpitVoiceNotice::refresh()
{
    std::optional<CockpitNotice> next;
    if (m_signal)
        next = cockpitNoticeOf(l10n::l10n(this), *m_signal, m_reportOffered, m_services.platform);
    // An unchanged notice keeps its bar, and with it the buttons and their hover or focus. The
    // second test also asks that a bar exists exactly when a notice does, so equal values alone
    // are not enough to skip the rebuild.
    if (next == m_notice && (m_bar != nullptr) == next.has_value())
        return;
    m_notice = std::move(next);
    rebuild();
}

// Builds the bar from `m_notice` alone, so that must be set before the call. Either it ends hidden
// with all three pointers null, or shown with a new bar.
void CockpitVoiceNotice::rebuild()
{
    delete m_bar;
    // The buttons were children of the bar and went with it, so their pointers are cleared too;
    // they are set again only if the new notice has them.
    m_bar = nullptr;
    m_remedy = nullptr;
    m_report = nullptr;
    if (!m_notice) {
        hide();
        updateGeometry();
        return;
    }
    const DeskColors &colors = desk(this);
    // The click dismisses through the signal and does not touch the bar directly; the bar goes
    // when the signal's change brings a different notice.
    auto *bar = new NoticeBar(
        [signal = m_signal] {
            if (signal)
                signal->dismissVoiceNotice();
        },
        this);
    // Only notices about the voice source carry this name, which tells them apart from notices
    // about following.
    if (m_notice->voiceSource)
        bar->setObjectName(u"cockpit-voice-source-notice"_s);
    // The accessible name is the message alone; the detail line is not part of it.
    bar->setAccessibleName(m_notice->message);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 9, 14, 9);
    row->setSpacing(0);
    row->addWidget(new TroubleDot(bar), 0, Qt::AlignVCenter);
    row->addSpacing(dotToText);

    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    QFont messageFont = font();
    messageFont.setPointSizeF(messagePoints);
    text->addWidget(noticeLabel(m_notice->message, messageFont, colors.text, bar));
    if (m_notice->detail) {
        // The detail is set in the system's fixed-width font, smaller and in the second text
        // colour, to stand apart from the message.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(detailPoints);
        QLabel *capture = noticeLabel(*m_notice->detail, mono, colors.text2, bar);
        capture->setObjectName(u"cockpit-capture-line"_s);
        text->addWidget(capture);
    }
    // The text takes all spare width, which pushes the buttons that follow to the right edge.
    row->addLayout(text, 1);

    const l10n::AppLocalizations &t = l10n::l10n(this);
    if (m_notice->report) {
        row->addSpacing(beforeButton);
        auto *report = new DeskButton(
            t.crashReportAction(),
            [this] {
                // The answer runs on as a detached task, so the click returns at once.
                detach(answerDesktopReportInHand(this, m_services.askAtFailure), u"[crash] report in hand"_s);
            },
            {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, bar);
        report->setObjectName(u"cockpit.report"_s);
        row->addWidget(report, 0, Qt::AlignVCenter);
        m_report = report;
    }
    // Comes after the report button, so with both present the remedy is the outermost one.
    if (const std::optional<VoiceRemedy> remedy = m_notice->remedy) {
        row->addSpacing(beforeButton);
        // The remedy is captured by value, because the local it comes from ends with this method
        // while the button lives on.
        auto *button = new DeskButton(
            remedyLabel(t, *remedy), [this, remedy = *remedy] { openRemedy(remedy); },
            {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm}, bar);
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_remedy = button;
    }
    m_bar = bar;
    layout()->addWidget(bar);
    // A child made under a shown parent stays hidden until shown.
    bar->show();
    show();
    updateGeometry();
}

// Hands over one callback for each way a remedy can be carried out and leaves the choice among
// them to `openVoiceRemedy`.
void CockpitVoiceNotice::openRemedy(VoiceRemedy remedy)
{
    // The two callbacks that steer the read use this copy and check it when they run, so they need
    // neither the notice nor a living signal.
    const QPointer<LiveReadingSignal> signal = m_signal;
    const VoiceRemedyActions actions{.launcher = m_services.launcher.get(),
                                     .openVoiceSettings =
                                         [this] {
                                             // A way to the settings given by the caller comes
                                             // first; otherwise the settings open at the voice
                                             // section over this widget.
                                             if (m_services.openVoiceSettings)
                                                 m_services.openVoiceSettings();
                                             else
                                                 showSettingsModal(this, SettingsSection::voice);
                                         },
                                     // Back to voice following only from another mode: the switch
                                     // toggles, so in voice following it would leave it.
                                     .followVoice =
                                         [signal] {
                                             if (signal && signal->mode() != FollowMode::rirurOzari)
                                                 signal->toggleMode();
                                         },
                                     .listenAgain =
                                         [signal] {
                                             if (signal)
                                                 signal->listenAgain();
                                         }};
    openVoiceRemedy(remedy, actions);
}

} // namespace kestrovale
