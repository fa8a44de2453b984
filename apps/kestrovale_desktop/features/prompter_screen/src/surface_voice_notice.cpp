/*
 * Turns the state of voice following into at most one notice and draws it as a rounded box with
 * optional buttons. surfaceVoiceNoticeOf ranks the candidates: trouble first, then a pause, then a
 * limit, the last two only while following listens without trouble. VoiceNoticeView takes the
 * result through setNotice, which rebuilds the box from scratch whenever the notice or its key
 * changes. The view has no layout of its own, so it places the box by hand and must report
 * matching heights to its parent. Clicks go out through the actions given at construction.
 */
#include "kestrovale/prompter_screen/surface_voice_notice.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/voice_lock/veziz_avor_lines.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

VoiceNotice vezizAvorPauseNoticeOf(const l10n::AppLocalizations &l10n, const SpeechModelSpec &pack)
{
    return VoiceNotice{.message = vezizAvorPausedLine(l10n, packOptionName(l10n, pack))};
}

// Returns nullopt when there is nothing to say. The pause and limit candidates are built only when
// no trouble notice exists, so a set limit flag also tells that the shown notice is not a trouble.
// The view relies on that flag for its colours and key.
std::optional<SurfaceVoiceNotice> surfaceVoiceNoticeOf(
    const l10n::AppLocalizations &l10n, const PrompterSession &session, const SpeechModelManager *models,
    const ReportOffered &reportOffered, SettingsPlatform platform)
{
    const FollowPhase phase = session.voice().followPhase();
    const std::optional<VoiceTrouble> trouble = session.voice().followTrouble();
    const std::optional<VoiceNotice> troubleNotice = voiceNoticeOf(
        l10n, session.voice().followFailureDetail(), session.voice().followHearsNothing(), phase, trouble);
    // Pause and limit notices need the listening phase: while a model is still being prepared, for
    // example, neither appears even if the session reports one.
    const bool quiet = !troubleNotice && phase == FollowPhase::listening;
    const std::optional<VoiceLimitNotice> limit = session.voice().limit();

    std::optional<VoiceNotice> pauseNotice;
    // A limit that has already moved to another pack takes precedence over the pause, so the
    // limit's own notice is shown instead.
    if (quiet && (!limit || !limit->movedTo))
        if (const std::optional<SpeechModelSpec> paused = session.voice().vezizAvorPause())
            pauseNotice = vezizAvorPauseNoticeOf(l10n, *paused);
    // The lighter pack is taken from the limit even when the pause notice is the one shown, which
    // lets that notice carry the offer as its remedy.
    const std::optional<SpeechModelSpec> lighter = quiet && limit ? limit->offer : std::nullopt;

    std::optional<VoiceNotice> limitNotice;
    if (pauseNotice) {
        limitNotice = pauseNotice;
        if (lighter)
            limitNotice->remedy = VoiceRemedy::lightPack;
    } else if (quiet) {
        limitNotice = voiceLimitNoticeOf(l10n, limit);
    }

    std::optional<VoiceNotice> shown = troubleNotice ? troubleNotice : limitNotice;
    if (!shown)
        return std::nullopt;
    // The platform step can return a different notice, so the button label below is chosen from
    // the result's remedy and not from the one in shown.
    SurfaceVoiceNotice result{.notice = voiceNoticeShownOn(platform, *shown),
                              .limit = limitNotice.has_value()};
    if (result.notice.remedy) {
        // Without the model manager there is no size to print, so the label falls back to the
        // general wording for the remedy.
        if (lighter && models)
            result.remedyLabel = lightPackLabel(l10n, *lighter, models->displaySizeMb(*lighter));
        else
            result.remedyLabel = remedyLabel(l10n, *result.notice.remedy);
    }
    // Reporting is offered for troubles only; a pause or a limit never gets the report button.
    result.report = !result.limit && offersReport(trouble, reportOffered);
    return result;
}

namespace {

/// An outlined text button in the notice's text colour.
class NoticeButton final : public QAbstractButton
{
public:
    NoticeButton(const QString &text, QRgb color, std::function<void()> onClick, QWidget *parent)
        : QAbstractButton(parent), m_color(color)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        QFont label = font();
        label.setPointSizeF(13);
        label.setWeight(QFont::DemiBold);
        setFont(label);
        // An empty callback is allowed: the button is still shown and a click does nothing.
        connect(this, &QAbstractButton::clicked, this, [onClick = std::move(onClick)] {
            if (onClick)
                onClick();
        });
    }

    // Keeps the button at least 48 high and wide. A label 50 wide and 16 high gives 78 by 48: the
    // width grows by 28, while 16 + 12 = 28 stays under the minimum.
    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
        return {std::max(48, text.width() + 28), std::max(48, text.height() + 12)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half pixel puts the one-pixel outline on pixel centres. The extra 6 at top and
        // bottom makes the outline smaller than the click area: in a button 48 high it is 35 high,
        // yet the full 48 takes clicks.
        const QRectF box = QRectF(rect()).adjusted(0.5, 6.5, -0.5, -6.5);
        painter.setPen(QPen(QColor::fromRgba(withOpacity(m_color, 0.5)), 1));
        if (isDown())
            painter.setBrush(QColor::fromRgba(withOpacity(m_color, 0.12)));
        else
            painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 8, 8);
        painter.setPen(QColor::fromRgba(m_color));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QRgb m_color;
};

constexpr int sideMargin = 20;
constexpr int sideInset = 14;
constexpr int verticalInset = 11;

} // namespace

// The view starts hidden and stays so until setNotice brings a notice.
VoiceNoticeView::VoiceNoticeView(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    setObjectName(u"voice-notice"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hide();
}

// The key names the box for lookup and tells notices of different phases apart. All limit notices
// share one key, so a phase change alone does not rebuild them.
void VoiceNoticeView::setNotice(const std::optional<SurfaceVoiceNotice> &notice, FollowPhase phase)
{
    const QString key = !notice ? QString()
        : notice->limit         ? u"voice-notice.limit"_s
                                : u"voice-notice."_s + enumName(phase);
    if (notice == m_notice && key == m_key)
        return;
    // A screen reader is alerted when the key or the wording changes. A change in only the report
    // flag or the remedy label rebuilds the box silently. This has to be worked out before
    // m_notice and m_key are overwritten.
    const bool announce = notice && (key != m_key || !m_notice || notice->notice != m_notice->notice);
    m_notice = notice;
    m_key = key;
    rebuild();
    if (announce && m_box && QAccessible::isActive()) {
        QAccessibleEvent event(m_box, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

QRgb VoiceNoticeView::fillColor() const
{
    if (!m_notice)
        return 0;
    const QRgb base = m_notice->limit ? KestrovaleColors::dark().warning() : troubleColor;
    return withOpacity(base, 0.92);
}

// Finds a button by its object name, such as voice-notice.report. The pointer lasts only until the
// next rebuild, which deletes the box and its children.
QWidget *VoiceNoticeView::button(const QString &key) const
{
    return m_box ? m_box->findChild<QWidget *>(key) : nullptr;
}

// Deleting the old box takes its labels and buttons with it, and m_box is cleared at once because
// the geometry and paint methods test it for null.
void VoiceNoticeView::rebuild()
{
    delete m_box;
    m_box = nullptr;
    if (!m_notice) {
        hide();
        updateGeometry();
        return;
    }
    // Black text goes with the warning fill of a limit, white text with the trouble fill; change
    // them together with fillColor.
    const QRgb textColor = m_notice->limit ? 0xFF000000 : 0xFFFFFFFF;
    m_box = new QWidget(this);
    m_box->setObjectName(m_key);
    m_box->setAccessibleName(m_notice->notice.message);
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(sideInset, verticalInset, sideInset, verticalInset);
    column->setSpacing(0);

    const auto label = [&](const QString &text, double size, QFont::Weight weight, double opacity) {
        auto *shown = new QLabel(text, m_box);
        shown->setWordWrap(true);
        shown->setAlignment(Qt::AlignHCenter);
        // Lets clicks on the text pass through the labels, so that they can reach
        // mouseReleaseEvent and dismiss the notice.
        shown->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont font = shown->font();
        font.setPointSizeF(size);
        font.setWeight(weight);
        shown->setFont(font);
        QPalette palette = shown->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(withOpacity(textColor, opacity)));
        shown->setPalette(palette);
        return shown;
    };
    column->addWidget(label(m_notice->notice.message, 13.5, QFont::Medium, 1.0));
    if (m_notice->notice.detail) {
        column->addSpacing(4);
        column->addWidget(label(*m_notice->notice.detail, 11.5, QFont::Normal, 0.85));
    }
    if (m_notice->report || m_notice->notice.remedy) {
        column->addSpacing(8);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch();
        const l10n::AppLocalizations &catalog = l10n::l10n(this);
        if (m_notice->report) {
            auto *report = new NoticeButton(catalog.crashReportAction(), textColor, m_actions.report, m_box);
            report->setObjectName(u"voice-notice.report"_s);
            row->addWidget(report);
        }
        if (const std::optional<VoiceRemedy> remedy = m_notice->notice.remedy) {
            auto *button = new NoticeButton(
                m_notice->remedyLabel.value_or(remedyLabel(catalog, *remedy)), textColor,
                [this, remedy = *remedy] {
                    if (m_actions.remedy)
                        m_actions.remedy(remedy);
                },
                m_box);
            button->setObjectName(u"voice-notice.remedy."_s + enumName(*remedy));
            row->addWidget(button);
        }
        row->addStretch();
        column->addLayout(row);
    }
    m_box->setGeometry(boxRect());
    m_box->show();
    show();
    updateGeometry();
    update();
}

// Centres the box at the top of the view. A view 300 wide leaves 300 - 40 = 260 for the box, cut
// to maxWidth if that is smaller. The layout's minimum height is the floor, so the content is not
// squeezed.
QRect VoiceNoticeView::boxRect() const
{
    const int available = std::max(0, width() - 2 * sideMargin);
    const int boxWidth = std::min(available, maxWidth);
    const int height = m_box ? m_box->layout()->heightForWidth(boxWidth) : 0;
    return {(width() - boxWidth) / 2, 0, boxWidth,
            std::max(height, m_box ? m_box->layout()->minimumSize().height() : 0)};
}

// Must follow the same width and height rules as boxRect, only for a width the parent is asking
// about; otherwise the box would be cut off or leave a gap.
int VoiceNoticeView::heightForWidth(int width) const
{
    if (!m_box)
        return 0;
    const int boxWidth = std::min(std::max(0, width - 2 * sideMargin), maxWidth);
    return std::max(m_box->layout()->heightForWidth(boxWidth), m_box->layout()->minimumSize().height());
}

// Adds both side margins to maxWidth, so at this size the box gets its full width.
QSize VoiceNoticeView::sizeHint() const
{
    return {maxWidth + 2 * sideMargin, heightForWidth(maxWidth + 2 * sideMargin)};
}

void VoiceNoticeView::resizeEvent(QResizeEvent *)
{
    if (m_box)
        m_box->setGeometry(boxRect());
}

// The background is painted here, behind the child box, and takes its shape from the box's
// geometry.
void VoiceNoticeView::paintEvent(QPaintEvent *)
{
    if (!m_box)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(fillColor()));
    painter.drawRoundedRect(QRectF(m_box->geometry()), 14, 14);
}

// Only a release inside the box dismisses; the side margins belong to the view but do not count.
void VoiceNoticeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_box && m_box->geometry().contains(event->position().toPoint()) && m_actions.dismiss)
        m_actions.dismiss();
}

} // namespace kestrovale
