/*
 * Builds and paints the bar that names two neighbouring rows and offers to split, join or move
 * down. The constructor makes the label and buttons with no handlers; present then gives them
 * their text, state, handlers and object names for one pair of rows. After unname the bar can no
 * longer be found by its keys until present is called again.
 */
#include "versions_seam.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "versions_colors.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace kestrovale {

namespace {

// Replaces the colour's own alpha: 0.08 becomes 20 of 255 and 0.6 becomes 153.
QRgb withAlpha(QRgb color, double alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), qRound(alpha * 255));
}

} // namespace

VersionsSeam::VersionsSeam(QWidget *parent) : QWidget(parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    m_label = new DeskInkLabel(
        QString(), 12, QFont::DemiBold, [](const DeskColors &c) { return c.ink(versionsOrange); }, this);
    const DeskButtonOptions small{.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm};
    DeskButtonOptions split = small;
    split.icon = QStringLiteral("split");
    m_split = new DeskButton(texts.versionSplit(), {}, split, this);
    m_join = new DeskButton(texts.versionJoin(), {}, small, this);
    DeskButtonOptions down = small;
    down.icon = QStringLiteral("chevronDown");
    m_moveDown = new DeskButton(texts.versionMoveDown(), {}, down, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(8);
    layout->addWidget(m_label);
    // The stretch takes the spare width, which keeps the label and the buttons at opposite ends.
    layout->addStretch(1);
    layout->addWidget(m_split);
    layout->addWidget(m_join);
    layout->addWidget(m_moveDown);
}

// The names are set again on each call because unname clears them. The handlers replace those of
// the previous pair, so a reused bar does not act on its old rows.
void VersionsSeam::present(qsizetype seam, bool canSplit, std::function<void()> onSplit,
                           std::function<void()> onJoin, std::function<void()> onMoveDown)
{
    setObjectName(VersionsKeys::seam.toString());
    m_split->setObjectName(VersionsKeys::split.toString());
    m_join->setObjectName(VersionsKeys::join.toString());
    m_moveDown->setObjectName(VersionsKeys::moveDown.toString());
    // The index counts from zero and the label from one: seam 2 reads "§3 / §4".
    m_label->setText(QStringLiteral("§%1 / §%2").arg(seam + 1).arg(seam + 2));
    m_split->setOnPressed(std::move(onSplit));
    // Only splitting depends on the text of the cell; joining and moving down stay enabled here.
    m_split->setDisabledState(!canSplit);
    m_join->setOnPressed(std::move(onJoin));
    m_moveDown->setOnPressed(std::move(onMoveDown));
}

// Clears only the names. Text and handlers stay until the next present.
void VersionsSeam::unname()
{
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_split),
                            static_cast<QWidget *>(m_join), static_cast<QWidget *>(m_moveDown)})
        widget->setObjectName(QString());
}

void VersionsSeam::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRgb orange = desk(this).ink(versionsOrange);
    // The faint ground is painted first, so that the one-pixel lines at the top and bottom edges
    // lie over it.
    painter.fillRect(rect(), QColor::fromRgba(withAlpha(orange, 0.08)));
    const QColor line = QColor::fromRgba(withAlpha(orange, 0.6));
    painter.fillRect(QRect(0, 0, width(), 1), line);
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace kestrovale
