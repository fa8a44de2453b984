/*
 * Lays out the editor's top bar and keeps it in step with the controller. Clicks on the magnet and
 * the aspect switch go straight to the controller, while the other buttons run the callbacks
 * handed in. What the buttons show is set in refresh(), which has to be called after the project
 * or the selection changes.
 */
#include "studio_toolbar.h"

#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace kestrovale {

// The order matters: the first entry is the fallback for formats the switch does not offer, and
// the segments follow this order.
const QStringList &StudioToolbar::aspects()
{
    static const QStringList labels{QStringLiteral("9:16"), QStringLiteral("1:1"), QStringLiteral("16:9")};
    return labels;
}

StudioToolbar::StudioToolbar(DesktopEditorController &controller, StudioToolbarActions actions,
                             QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setFixedHeight(barHeight);
    auto *row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the buttons off the hairline.
    row->setContentsMargins(12, 0, 12, 1);
    row->setSpacing(8);

    // The new value is taken from the project at the moment of the click, not from what the button
    // shows.
    m_snap = new DeskIconButton(
        QStringLiteral("magnet"), [this] { m_controller.setSnap(!m_controller.project().snapToClips); }, {},
        this);
    m_snap->setObjectName(QStringLiteral("editorSnap"));
    row->addWidget(m_snap);
    row->addStretch();

    QList<SegmentOption<QString>> options;
    for (const QString &label : aspects())
        options.append({label, label, std::nullopt});
    // A preset resets the frame rate to 30 as well: the switch picks a
    // delivery format, not only a shape.
    m_aspect = new DeskSegmented<QString>(
        options, aspects().first(),
        [this](QString label) { m_controller.setFormat(ProjectFormat::preset(label)); }, true, false, this);
    m_aspect->setObjectName(QStringLiteral("editorAspect"));
    row->addWidget(m_aspect);

    m_settings = new DeskIconButton(QStringLiteral("gear"), std::move(actions.projectSettings), {}, this);
    m_settings->setObjectName(QStringLiteral("editorProjectSettings"));
    row->addWidget(m_settings);

    m_combine = new DeskButton(QString(), std::move(actions.combine),
                               DeskButtonOptions{.kind = DeskButtonKind::gray,
                                                 .size = DeskButtonSize::sm,
                                                 .icon = QStringLiteral("scissors")},
                               this);
    m_combine->setObjectName(QStringLiteral("editorCombine"));
    row->addWidget(m_combine);

    m_export = new DeskButton(QString(), std::move(actions.exportClip),
                              DeskButtonOptions{.kind = DeskButtonKind::filled,
                                                .size = DeskButtonSize::sm,
                                                .icon = QStringLiteral("export")},
                              this);
    m_export->setObjectName(QStringLiteral("editorExport"));
    row->addWidget(m_export);
}

void StudioToolbar::refresh()
{
    const EditorProject &project = m_controller.project();
    m_snap->setOn(project.snapToClips);
    const QString label = project.format.aspectLabel();
    // A format of 1440 x 1080 matches no preset, so the switch shows 9:16 while the project keeps
    // its own size.
    m_aspect->setValue(aspects().contains(label) ? label : aspects().first());
    const qsizetype clips = m_controller.sequenceClips().size();
    // A single clip has nothing to combine with, so the button is hidden rather than disabled.
    m_combine->setVisible(clips >= 2);
    m_export->setDisabledState(!m_controller.selectedSource().has_value());
    // The states above need no strings and are set even before the bar is placed in a window; the
    // texts below do need a scope.
    if (!l10n::LocalizationScope::of(this))
        return;
    const auto &strings = l10n::l10n(this);
    m_snap->setTooltip(strings.editorSnap());
    m_settings->setTooltip(strings.editorProjectSettings());
    m_combine->setLabel(strings.editorCombineClips(int(clips)));
    m_export->setLabel(strings.clipExport());
}

void StudioToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DeskColors &colors = desk(this);
    painter.fillRect(rect(), QColor::fromRgba(colors.titlebar));
    // Drawn after the ground, on the last pixel row: y = 49 in a bar 50 high.
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(colors.hairline));
}

void StudioToolbar::changeEvent(QEvent *event)
{
    // Labels and tooltips are stored in the buttons, so a new language has to be written into them
    // again.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
