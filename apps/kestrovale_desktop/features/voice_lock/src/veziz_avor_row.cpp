/*
 * Builds the voice lock row and keeps it in step with the core found through its parent. Taps
 * start detached tasks on that core; its changed signal leads to refresh(), which reads the state
 * anew and ends in restyle(). A theme change needs restyle() alone, which colours by the status
 * the last refresh stored, while a language change first renews the texts set at construction.
 * Without a core the row has no parts and takes no room.
 */
#include "kestrovale/voice_lock/veziz_avor_row.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/voice_lock/veziz_avor_enrolment.h"
#include "kestrovale/voice_lock/veziz_avor_help.h"
#include "kestrovale/voice_lock/veziz_avor_lines.h"
#include "kestrovale/voice_lock/veziz_avor_switching.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int rowIconSize = 18;
constexpr int rowGap = 10;
/// Lines under the title start where the title does.
constexpr int textIndent = rowIconSize + rowGap;

/// Deletes the sample; a file that could not go is told over the row, while it stands.
QCoro::Task<void> forgetVoice(std::shared_ptr<VoiceFocusCore> core, QPointer<VezizAvorRow> row)
{
    // The task owns a share of the core, so the core lasts through the wait. The row is merely
    // watched and may be gone on resuming, hence the check before the notice.
    const auto forgetting = core->forget();
    const Result<void, FileError> forgotten = co_await forgetting;
    if (!forgotten && row)
        showKestrovaleNotice(row, l10n::l10n(row).voiceFocusEnrollSaveFailed(), NoticeTone::error);
}

} // namespace

/// The download of voice lock's pack: a thin accent bar on the control fill.
class VezizAvorRow::ProgressBar final : public QWidget
{
public:
    explicit ProgressBar(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"voice-lock-progress"_s);
        setFixedHeight(3);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    double fraction() const { return m_fraction; }
    void setFraction(double fraction)
    {
        // Progress outside the range is pulled in, so 1.2 fills the bar and does not paint past
        // the track.
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        const double radius = track.height() / 2.0;
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(track, radius, radius);
        QRectF done = track;
        // At a fraction of 0.25 a track 200 wide gets a fill 50 wide, from 0 to 50, or from 150 to
        // 200 when the layout runs right to left.
        done.setWidth(track.width() * m_fraction);
        if (layoutDirection() == Qt::RightToLeft)
            done.moveRight(track.right());
        painter.setBrush(QColor::fromRgba(colors.accent));
        painter.drawRoundedRect(done, radius, radius);
    }

private:
    double m_fraction = 0;
};

VezizAvorRow::VezizAvorRow(VezizAvorRowSettings settings, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(u"voice-lock-row"_s);
    // Looked up once, so the core must be registered before the row is built. The early return
    // below leaves the part pointers without widgets, which is why the methods using them check
    // m_core first.
    m_core = vezizAvorCoreOf(this);
    if (!m_core) {
        // Nothing to show: no room taken, in a layout or out of one.
        setFixedSize(0, 0);
        hide();
        return;
    }
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(rowGap);
    m_icon = new DeskIcon(u"vezizAvor"_s, rowIconSize, this);
    top->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_title = deskTextLine(this, 13, QFont::DemiBold);
    m_title->setWordWrap(false);
    top->addWidget(m_title, 0, Qt::AlignVCenter);
    m_help = new DeskIconButton(
        u"help"_s, [this] { showVezizAvorHelp(this); },
        DeskIconButtonOptions{.tooltip = texts.voiceFocusHelpBody(), .iconSize = 15, .boxSize = 24}, this);
    m_help->setObjectName(u"voice-lock-help"_s);
    top->addWidget(m_help, 0, Qt::AlignVCenter);
    top->addStretch(1);
    m_recordAgain = new DeskIconButton(
        u"mic"_s, [this] { detach(openVezizAvorEnrolment(this), u"VezizAvor: recording again"_s); },
        DeskIconButtonOptions{.tooltip = texts.voiceFocusRecordAgain()}, this);
    m_recordAgain->setObjectName(u"voice-lock-re-record"_s);
    m_recordAgain->setAccessibleName(texts.voiceFocusRecordAgain());
    top->addWidget(m_recordAgain, 0, Qt::AlignVCenter);
    // A tap starts a task, since switching on may have to wait for the enrolment card. The value
    // shown is set from the core in refresh().
    m_toggle = new DeskToggle(
        false, [this](bool on) { detach(setVezizAvor(this, on), u"VezizAvor: switching"_s); }, false, this);
    m_toggle->setObjectName(u"voice-lock-toggle"_s);
    top->addWidget(m_toggle, 0, Qt::AlignVCenter);
    column->addLayout(top);

    // Wraps a part in a line of its own, moved in by 18 + 10 = 28 pixels. The delete button has a
    // separate line because it also needs a stretch to keep it from filling the width.
    const auto indented = [column](QWidget *part) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(textIndent, 0, 0, 0);
        line->addWidget(part);
        column->addLayout(line);
    };
    m_line = deskTextLine(this, 12, QFont::Normal);
    m_line->setObjectName(u"voice-lock-line"_s);
    indented(m_line);
    m_progress = new ProgressBar(this);
    indented(m_progress);
    m_delete = new DeskButton(
        texts.vezizAvorDeleteVoice(), [this] { deleteVoice(); },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm, .icon = u"trash"_s},
        this);
    m_delete->setObjectName(u"voice-lock-delete"_s);
    auto *deleteLine = new QHBoxLayout;
    deleteLine->setContentsMargins(textIndent, 2, 0, 0);
    deleteLine->addWidget(m_delete);
    deleteLine->addStretch(1);
    column->addLayout(deleteLine);

    // The row is the context object, so Qt drops the connection when the row is destroyed, even if
    // the core lives on.
    connect(m_core.get(), &VoiceFocusCore::changed, this, [this] { refresh(); });
    if (DeskThemeScope *scope = DeskThemeScope::of(this))
        connect(scope, &DeskThemeScope::colorsChanged, this, [this] { restyle(); });
    // The title, line and visibilities have no values until this first pass.
    refresh();
}

VezizAvorRow::~VezizAvorRow() = default;

void VezizAvorRow::refresh()
{
    if (!m_core)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // A status callback from the settings wins over the core's own answer. It is asked again on
    // each refresh, so a change in what it returns shows at the next one.
    m_status = m_settings.status ? m_settings.status() : m_core->statusFor(true);
    const std::optional<QString> paused = m_settings.pausedPackName ? m_settings.pausedPackName()
                                                                    : std::nullopt;
    // These two statuses change the icon, while restyle() warns for unavailable and suspended. A
    // needed pack therefore gets the other icon in a quiet colour, and a suspension the usual icon
    // with a warning.
    const bool missing = m_status == VoiceFocusStatus::needsPack || m_status == VoiceFocusStatus::unavailable;
    m_icon->setName(missing ? u"vezizAvorOff"_s : u"vezizAvor"_s);
    m_title->setText(texts.voiceFocusTitle());
    // Follows the core and not m_status, so the toggle can stand at on while the line below tells
    // of a problem.
    m_toggle->setValue(m_core->active());
    m_toggle->setAccessibleName(texts.voiceFocusTitle());
    const std::optional<QString> line = vezizAvorLine(texts, m_status, paused);
    m_line->setText(line.value_or(QString()));
    m_line->setVisible(line.has_value());
    // Progress is asked for only while the core is active; otherwise the bar is hidden and set
    // back to zero.
    const std::optional<double> progress = m_core->active() ? m_core->modelProgress() : std::nullopt;
    m_progress->setVisible(progress.has_value());
    m_progress->setFraction(progress.value_or(0));
    // Needs both the caller's consent and a kept voice, as there is nothing to delete without one.
    m_delete->setVisible(m_settings.offersDelete && m_core->enrolled());
    // Comes last because the colours depend on the m_status set above.
    restyle();
}

void VezizAvorRow::restyle()
{
    // Without a theme scope the parts keep the colours they have.
    if (!m_core || !DeskThemeScope::of(this))
        return;
    const DeskColors &colors = desk(this);
    m_icon->setColor(m_status == VoiceFocusStatus::on ? colors.accent : colors.text2);
    setDeskInk(m_title, colors.text);
    const bool warns = m_status == VoiceFocusStatus::unavailable || m_status == VoiceFocusStatus::suspended;
    setDeskInk(m_line, warns ? colors.ink(warningColor) : colors.text3);
}

void VezizAvorRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Tooltips, the accessible name and the button label were fixed at construction, so they are
    // set again here; refresh() renews the remaining texts. Without a core these parts do not
    // exist.
    if (event->type() == QEvent::LanguageChange && m_core) {
        const l10n::AppLocalizations &texts = l10n::l10n(this);
        m_help->setTooltip(texts.voiceFocusHelpBody());
        m_recordAgain->setTooltip(texts.voiceFocusRecordAgain());
        m_recordAgain->setAccessibleName(texts.voiceFocusRecordAgain());
        m_delete->setLabel(texts.vezizAvorDeleteVoice());
        refresh();
    }
}

QWidget *VezizAvorRow::part(const QString &key) const
{
    // Searches by object name through all descendants; gives null for an unknown key, and for
    // every key on a row without a core.
    return findChild<QWidget *>(key);
}

QSize VezizAvorRow::sizeHint() const
{
    return m_core ? QWidget::sizeHint() : QSize(0, 0);
}

QSize VezizAvorRow::minimumSizeHint() const
{
    return m_core ? QWidget::minimumSizeHint() : QSize(0, 0);
}

void VezizAvorRow::deleteVoice()
{
    // Hands over a share of the core and a guarded pointer, so the deletion can outlast the row.
    if (m_core)
        detach(forgetVoice(m_core, QPointer<VezizAvorRow>(this)), u"VezizAvor: deleting the voice"_s);
}

} // namespace kestrovale
