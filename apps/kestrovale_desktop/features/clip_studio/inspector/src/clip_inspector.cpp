/*
 * Shows either a hint, when no clip is selected, or a tab bar above two pages. The widgets are
 * built once in the constructor, and rebuild() then writes the current state into them. Controller
 * changes, tab choices, theme colours, language changes and the show event all lead to rebuild(),
 * so it has to be cheap and repeatable. It does nothing until the panel can reach both a theme and
 * a localization scope.
 */
#include "kestrovale/clip_studio/clip_inspector.h"

#include "clip_tab.h"
#include "inspector_rules.h"
#include "kestrovale/clip_studio/desktop_editor_controller.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/l10n/localization_scope.h"
#include "refresh_helpers.h"
#include "subtitles_tab.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kestrovale {

// The controller is held by reference and must outlive the panel. The plain widget pointers own
// nothing: Qt deletes those widgets through their parents.
struct ClipInspector::Private {
    DesktopEditorController &controller;
    // The panel's own state. It stays as it is when the selection goes, so the same tab returns
    // with the next clip.
    InspectorTab tab = InspectorTab::subtitles;
    QLabel *hint = nullptr;
    QWidget *body = nullptr;
    DeskSegmented<InspectorTab> *tabs = nullptr;
    QStackedWidget *pages = nullptr;
    SubtitlesTab *subtitles = nullptr;
    ClipTab *clip = nullptr;
    ScopedConnection changes;
    /// The window's palette, followed for the labels' colours.
    QPointer<DeskThemeScope> theme;
    // Kept so that the connection to a former theme scope can be cut when another one takes over.
    QMetaObject::Connection themeChanges;
};

ClipInspector::ClipInspector(DesktopEditorController &controller, std::function<void()> onExport,
                             QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(Private{.controller = controller}))
{
    setObjectName(QStringLiteral("clipInspector"));
    setFixedWidth(panelWidth);
    d->hint = new QLabel(this);
    d->hint->setObjectName(QStringLiteral("inspectorHint"));
    d->hint->setAlignment(Qt::AlignCenter);
    d->hint->setWordWrap(true);
    d->body = new QWidget(this);
    // The options start empty because their labels need the localization scope; rebuild() fills
    // them in. The callback stores the tab first, since rebuild() reads it from there.
    d->tabs = new DeskSegmented<InspectorTab>(
        {}, d->tab,
        [this](InspectorTab tab) {
            d->tab = tab;
            rebuild();
        },
        true, true, d->body);
    d->tabs->setObjectName(QStringLiteral("inspectorTabs"));
    d->pages = new QStackedWidget(d->body);
    d->subtitles = new SubtitlesTab(controller, d->pages);
    d->clip = new ClipTab(controller, std::move(onExport), d->pages);
    d->pages->addWidget(d->subtitles);
    d->pages->addWidget(d->clip);

    auto *bodyColumn = new QVBoxLayout(d->body);
    bodyColumn->setContentsMargins(0, 12, 0, 0);
    bodyColumn->setSpacing(0);
    auto *tabsRow = new QHBoxLayout;
    tabsRow->setContentsMargins(14, 0, 14, 0);
    tabsRow->addWidget(d->tabs);
    bodyColumn->addLayout(tabsRow);
    bodyColumn->addWidget(d->pages, 1);

    auto *column = new QVBoxLayout(this);
    // Room for the hairline on the left.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);
    // The hint and the body have the same stretch, but only one is visible at a time, so that one
    // fills the panel.
    column->addWidget(d->hint, 1);
    column->addWidget(d->body, 1);

    // Comes after all widgets are made, because rebuild() uses every one of them.
    d->changes = controller.observe([this] { rebuild(); });
    rebuild();
}

// Defined here, where Private is complete, since the unique_ptr needs the full type to delete it.
ClipInspector::~ClipInspector() = default;

void ClipInspector::rebuild()
{
    // Made before it is placed in a window: the first pass comes with the show.
    DeskThemeScope *theme = DeskThemeScope::of(this);
    // The colours and texts below come from these two scopes, so without either one the widgets
    // stay as they are.
    if (!theme || !l10n::LocalizationScope::of(this))
        return;
    // Connects once for each scope; doing it on every pass would pile up connections and multiply
    // the rebuilds. The guarded pointer turns null when a scope is destroyed, so its successor
    // always counts as different.
    if (theme != d->theme) {
        disconnect(d->themeChanges);
        d->theme = theme;
        d->themeChanges = connect(theme, &DeskThemeScope::colorsChanged, this, [this] { rebuild(); });
    }
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const bool selected = d->controller.selectedSource().has_value();
    d->hint->setVisible(!selected);
    d->body->setVisible(selected);
    d->hint->setText(texts.editorSelectClip());
    restyleIfChanged(*d->hint,
                     QStringLiteral("color: %1; padding: 0 28px;")
                         .arg(QColor::fromRgba(desk(this).text3).name(QColor::HexArgb)));
    // The pages are hidden now and keep their old contents; the next pass with a selection
    // refreshes the shown one.
    if (!selected)
        return;
    const QList<SegmentOption<InspectorTab>> tabs = {{InspectorTab::subtitles, texts.editorSubtitles()},
                                                     {InspectorTab::clip, texts.editorClip()}};
    // The labels change with the language, not with each controller change, so the segments are
    // replaced only when they differ.
    if (!sameOptions(tabs, d->tabs->options()))
        d->tabs->setOptions(tabs);
    // Set after the options, because the value has to be one of them.
    d->tabs->setValue(d->tab);
    // Only the visible page is refreshed. The other may be out of date, which does no harm because
    // switching to it also goes through rebuild().
    if (d->tab == InspectorTab::subtitles) {
        d->pages->setCurrentWidget(d->subtitles);
        d->subtitles->refresh();
    } else {
        d->pages->setCurrentWidget(d->clip);
        d->clip->refresh();
    }
}

void ClipInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The panel has its place in a window by now, so the scopes that the constructor may have
    // missed can be found.
    rebuild();
}

void ClipInspector::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void ClipInspector::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    // The background goes first, then the hairline over its leftmost pixel, in the column that the
    // layout's left margin of 1 keeps free of children.
    painter.fillRect(rect(), QColor::fromRgba(colors.sidebar));
    painter.fillRect(QRect(0, 0, 1, height()), QColor::fromRgba(colors.hairline));
}

} // namespace kestrovale
