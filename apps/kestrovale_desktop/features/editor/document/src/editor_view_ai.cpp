// The editor screen's AI: the AI button's menu, the assistant beside the
// editor pane, the notices of AI edits, and the title's sparkle and
// thinking overlay.
#include "kestrovale/editor/editor_view.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/editor/post_frame.h"
#include "kestrovale/editor_ai/editor_ai_hooks.h"
#include "kestrovale/editor_ai/editor_title_suggestion.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

/// What the AI wrote is purple.
constexpr QRgb aiPurple = 0xFFBF5AF2;

} // namespace

// Without an AI hook nothing here is created, so the assistant, its panel and the title suggestion
// stay unset, and the other AI methods test for them before use. With one, the model and selection
// feed the hooks object, whose signals come back as settings, versions, notices and scrolling,
// while the title suggestion gets its own wiring to the title field.
void EditorView::buildAi()
{
    if (!m_hooks.ai)
        return;
    m_aiHooks = new EditorAiHooks(*m_model, m_selection, m_hooks.ai, this);
    connect(m_aiHooks, &EditorAiHooks::settingsWanted, this, [this] {
        if (m_hooks.openAiSettings)
            m_hooks.openAiSettings();
    });
    connect(m_aiHooks, &EditorAiHooks::versionsWanted, this, [this] { openVersions(); });
    connect(m_aiHooks, &EditorAiHooks::noticed, this,
            [this](const EditorAiNotice &notice) { showAiNotice(notice.applied, notice.undo); });
    if (m_hooks.makeAiPanel)
        m_aiPanel = m_hooks.makeAiPanel(m_aiHooks->panelEditor(), this);
    // A new whole text is read from its top: after the frame, the page
    // glides there.
    connect(m_aiHooks, &EditorAiHooks::documentReplaced, this, [this] {
        m_postFrame->request([this] {
            // The request runs after the frame, not at the signal, so the view may have been
            // hidden in between; a hidden page is left where it stands.
            if (!isVisible() || !m_document)
                return;
            QScrollBar *bar = m_document->verticalScrollBar();
            auto *glide = new QVariantAnimation(this);
            QEasingCurve curve(QEasingCurve::BezierSpline);
            // The single segment has to end at (1, 1) for the curve to be complete; its control
            // points make the glide start fast and settle slowly.
            curve.addCubicBezierSegment(QPointF(0.32, 0.72), QPointF(0.0, 1.0), QPointF(1.0, 1.0));
            glide->setEasingCurve(curve);
            glide->setDuration(300);
            glide->setStartValue(bar->value());
            glide->setEndValue(0);
            // With the scroll bar as the context object, the connection ends if the bar is
            // destroyed while the glide still runs.
            connect(glide, &QVariantAnimation::valueChanged, bar,
                    [bar](const QVariant &value) { bar->setValue(value.toInt()); });
            // The animation is a child of the view, so without this flag each replaced document
            // would leave one more finished animation behind.
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        });
    });

    m_titleSuggestion = new EditorTitleSuggestion(*m_model, m_hooks.ai, m_hooks.autoTitles, this);
    connect(m_titleSuggestion, &EditorTitleSuggestion::changed, this, &EditorView::syncTitleArea);
    connect(m_titleSuggestion, &EditorTitleSuggestion::titleLanded, this, [this](const QString &title) {
        // Setting even an identical text would move the cursor to the end and drop the selection
        // and undo history, so an equal title leaves the field alone.
        if (m_title->text() != title)
            m_title->setText(title);
        syncHeader();
    });
    connect(m_titleSuggestion, &EditorTitleSuggestion::titleFocusWanted, this,
            [this] { m_title->setFocus(Qt::OtherFocusReason); });
    connect(m_titleSuggestion, &EditorTitleSuggestion::settingsWanted, this, [this] {
        if (m_hooks.openAiSettings)
            m_hooks.openAiSettings();
    });
    // This signal comes from the user's edits only, not from setText, so a landed title does not
    // pass through here.
    connect(m_title, &QLineEdit::textEdited, this, [this] { syncTitleArea(); });
}

// Fills the given row and hands the same widget back. With AI, it also makes the sparkle and the
// thinking overlay, both hidden until syncTitleArea decides what to show.
QWidget *EditorView::buildTitleRow(QWidget *row)
{
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(m_title, 1);
    if (!m_hooks.ai)
        return row;
    m_sparkle = new DeskIconButton(
        u"sparkle"_s,
        [this] {
            // Looked up at the click, because buildAi creates the suggestion separately from this
            // button.
            if (m_titleSuggestion)
                m_titleSuggestion->suggest();
        },
        {.iconSize = 18, .boxSize = 36, .color = aiPurple}, row);
    m_sparkle->setObjectName(EditorViewKeys::titleSparkle.toString());
    m_sparkle->setCursor(Qt::PointingHandCursor);
    // This policy turns a right click into the signal connected below, which opens the AI settings
    // instead of a menu.
    m_sparkle->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_sparkle, &QWidget::customContextMenuRequested, this, [this] {
        if (m_hooks.openAiSettings)
            m_hooks.openAiSettings();
    });
    m_sparkle->hide();
    line->addWidget(m_sparkle);

    const l10n::AppLocalizations &texts = l10n::l10n(row);
    // The overlay is a child of the title field and in no layout, so it covers the field and needs
    // its geometry set by hand in syncTitleArea.
    m_thinking = new KestrovaleThinkingText(texts.editorTitlePlaceholder(), m_title->font(), 0xFF8E8E93,
                                            0xFFFFFFFF, m_title);
    m_thinking->setObjectName(EditorViewKeys::titleThinking.toString());
    m_thinking->setCursor(Qt::IBeamCursor);
    m_thinking->setOnTap([this] {
        if (m_titleSuggestion)
            m_titleSuggestion->takeOver();
    });
    m_thinking->hide();
    return row;
}

// Brings sparkle, title field and overlay in line with the suggestion's state. It sets every
// property both ways, so one call enters the thinking state and a later one fully leaves it.
void EditorView::syncTitleArea()
{
    // The three parts come from two build methods and exist only with AI, so a call before both
    // have run does nothing.
    if (!m_titleSuggestion || !m_sparkle || !m_thinking)
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The button also stays visible while a suggestion is running, even if sparkleShown has turned
    // false.
    m_sparkle->setVisible(m_titleSuggestion->sparkleShown() || m_titleSuggestion->suggesting());
    m_sparkle->setTooltip(texts.autoTitleSuggest());
    m_sparkle->setAccessibleName(texts.autoTitleSuggest());
    const bool thinking = m_titleSuggestion->thinking();
    // While the title is written the field steps aside: invisible, deaf to
    // the pointer and silent to screen readers, under the thinking text.
    QPalette palette = m_title->palette();
    const DeskColors &colors = desk(this);
    palette.setColor(QPalette::Text, thinking ? QColor(Qt::transparent) : QColor::fromRgba(colors.text));
    palette.setColor(QPalette::PlaceholderText,
                     thinking ? QColor(Qt::transparent) : QColor::fromRgba(colors.text3));
    m_title->setPalette(palette);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents, thinking);
    // Ignoring the mouse does not stop the keyboard: a field that kept the focus would still take
    // typing nobody can see.
    if (thinking && m_title->hasFocus())
        m_title->clearFocus();
    m_title->setAccessibleName(thinking ? QString() : texts.editorTitlePlaceholder());
    m_thinking->setVisible(thinking);
    if (thinking) {
        // The overlay takes its own preferred size, cut to the field: a hint 300 wide in a field
        // 200 wide gives 200.
        m_thinking->setGeometry(QRect(QPoint(0, 0), m_thinking->sizeHint()).intersected(m_title->rect()));
        m_thinking->raise();
    }
}

// Returns null when there is no assistant or no button to anchor the menu to. Otherwise the
// actions keep the order of menuEntries.
DeskMenu *EditorView::openAiMenu()
{
    if (!m_aiHooks || !m_aiButton)
        return nullptr;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // The actions hold a guarded pointer, so choosing an entry after the hooks object is gone does
    // nothing.
    const QPointer<EditorAiHooks> hooks(m_aiHooks);
    QList<DeskMenuAction> actions;
    for (const EditorAiEntry entry : m_aiHooks->menuEntries()) {
        const auto run = [hooks, entry] {
            if (hooks)
                hooks->choose(entry);
        };
        // There is no default branch: an entry without a case here would be missing from the menu.
        switch (entry) {
        case EditorAiEntry::fix:
            actions.append({.icon = u"check"_s, .label = texts.aiFix(), .onSelected = run});
            break;
        case EditorAiEntry::rewrite:
            actions.append({.icon = u"pen"_s, .label = texts.aiRewrite(), .onSelected = run});
            break;
        case EditorAiEntry::translate:
            actions.append({.icon = u"translate"_s, .label = texts.versionTranslate(), .onSelected = run});
            break;
        case EditorAiEntry::settings:
            actions.append({.icon = u"gear"_s,
                            .label = texts.tipSettings() + u" → "_s + texts.aiTitle(),
                            .onSelected = run});
            break;
        }
    }
    return showDeskMenu(std::move(actions), m_aiButton);
}

// A failed edit shows only an error, and its undo callback is dropped; an applied one offers the
// callback as the notice's action.
void EditorView::showAiNotice(bool applied, std::function<void()> undo)
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    if (!applied) {
        showKestrovaleNotice(this, texts.aiErrorFailed(), NoticeTone::error);
        return;
    }
    // Guards the undo action, which may be pressed after the view is gone; an empty callback is
    // tolerated too.
    const QPointer<EditorView> self(this);
    showKestrovaleNotice(this, texts.editorAiApplied(), NoticeTone::success,
                         KestrovaleNoticeAction{texts.aiUndo(), [self, undo = std::move(undo)] {
                                                    if (self && undo)
                                                        undo();
                                                }});
}

} // namespace kestrovale
