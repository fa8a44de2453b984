/*
 * Builds a scrolling column of label and value rows and two buttons once, all without texts, and
 * fills it from the controller on each `refresh`. A refresh turns the selected source and the trim
 * state into display texts through `clipFactsOf`, then hands them to the rows and buttons. The
 * reset button works in the other direction and writes both trim points to the controller. The
 * constructor does not call `refresh`, so the texts stay empty until the owner does.
 */
#include "clip_tab.h"

#include "info_row.h"
#include "refresh_helpers.h"
#include "inspector_rules.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QVBoxLayout>

namespace kestrovale {

using std::chrono::microseconds;

ClipTab::ClipTab(DesktopEditorController &controller, std::function<void()> onExport, QWidget *parent)
    : QScrollArea(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("inspectorClipTab"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent: `setWidget` at the end hands it to the scroll area, which owns it
    // from then on.
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    m_clipLabel = new SectionLabel(QString(), nullptr, content);
    m_name = new InfoRow(content);
    m_resolution = new InfoRow(content);
    m_frameRate = new InfoRow(content);
    m_duration = new InfoRow(content);
    m_trimLabel = new SectionLabel(QString(), nullptr, content);
    m_in = new InfoRow(content);
    m_out = new InfoRow(content);
    DeskButtonOptions resetLook;
    resetLook.kind = DeskButtonKind::gray;
    resetLook.expand = true;
    m_reset = new DeskButton(
        QString(), [this] { reset(); }, resetLook, content);
    m_reset->setObjectName(QStringLiteral("inspectorReset"));
    DeskButtonOptions exportLook;
    exportLook.kind = DeskButtonKind::filled;
    exportLook.size = DeskButtonSize::lg;
    exportLook.icon = QStringLiteral("export");
    exportLook.expand = true;
    m_export = new DeskButton(QString(), std::move(onExport), exportLook, content);
    m_export->setObjectName(QStringLiteral("inspectorExport"));

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(2);
    column->addWidget(m_clipLabel);
    column->addSpacing(4);
    for (InfoRow *row : {m_name, m_resolution, m_frameRate, m_duration})
        column->addWidget(row);
    column->addSpacing(14);
    column->addWidget(m_trimLabel);
    column->addSpacing(4);
    column->addWidget(m_in);
    column->addWidget(m_out);
    column->addSpacing(8);
    column->addWidget(m_reset);
    column->addSpacing(16);
    column->addWidget(m_export);
    column->addStretch();
    // Comes after the layout is installed, because a scroll area needs its widget's layout in
    // place before it takes the widget.
    setWidget(content);
}

void ClipTab::refresh()
{
    const std::optional<MediaSource> source = m_controller.selectedSource();
    // With no selection, or before the tab stands under a localization scope, the previous texts
    // stay as they are; nothing is cleared.
    if (!source || !l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const ClipFacts facts = clipFactsOf(*source, m_controller.duration(), m_controller.trimRange(),
                                        m_controller.hasTrim());
    relabelIfChanged(*m_clipLabel, texts.editorClip());
    m_name->setRow(facts.name, QString());
    // A source without metadata has no resolution or frame rate. Those rows are hidden, and the
    // empty value they get meanwhile would otherwise draw them as headings.
    m_resolution->setVisible(facts.resolution.has_value());
    m_resolution->setRow(texts.clipResolution(), facts.resolution.value_or(QString()));
    m_frameRate->setVisible(facts.frameRate.has_value());
    m_frameRate->setRow(texts.editorFrameRate(), facts.frameRate.value_or(QString()));
    m_duration->setRow(texts.editorDuration(), facts.duration);
    relabelIfChanged(*m_trimLabel, texts.editorTrim());
    m_in->setRow(texts.editorInPoint(), facts.inPoint);
    m_out->setRow(texts.editorOutPoint(), facts.outPoint);
    relabelIfChanged(*m_reset, texts.editorReset());
    m_reset->setVisible(facts.canReset);
    relabelIfChanged(*m_export, texts.clipExport());
}

void ClipTab::reset()
{
    // In first: the out point then sets the end of a range that starts at 0.
    m_controller.setInPoint(microseconds(0));
    // A 10 s clip trimmed to 3 s and 7 s gets its in point set to 0 first, then its out point to
    // 10 s.
    m_controller.setOutPoint(m_controller.duration());
}

} // namespace kestrovale
