#include "kestrovale/editor/editor_view.h"

#include "kestrovale/data/linked_file_records.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/components/source_badge.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/domain/script_cue.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor/linked_file_conflict_banner.h"
#include "kestrovale/editor/post_frame.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_ai/editor_ai_hooks.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/l10n/localization_scope.h"
#include "versions_chip.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

bool isTextInput(const QWidget *widget)
{
    if (!widget)
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly() || (text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

/// The screen's one key filter: Space that reaches a widget of this
/// screen's window while no text input has the focus opens the prompter,
/// or in the station leads the read while held; the station's keys steer
/// the read. It asks about the focus first, so typing a space never
/// launches. It sees every key before the focused widget does, so Ctrl+Enter
/// reaches the read even from the document.
class EditorView::SpaceKeyFilter final : public QObject
{
public:
    explicit SpaceKeyFilter(EditorView *view) : QObject(view), m_view(view)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((!press && event->type() != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *target = static_cast<QWidget *>(watched);
        if (!m_view->isVisible() || target->window() != m_view->window())
            return false;
        // The dictation panel or the versions editor over the window has
        // the keys: a Space there must not open the prompter underneath.
        if (m_view->m_model->dictating() || m_view->m_model->versionsOpen())
            return false;
        const bool space = key->key() == Qt::Key_Space && !key->isAutoRepeat();
        if (!press) {
            // Never taken: the release only ends a lead that Space began.
            if (space)
                m_view->releaseSpace();
            return false;
        }
        if (!space || key->modifiers() != Qt::NoModifier)
            return m_view->stationKey(*key);
        if (isTextInput(QApplication::focusWidget()))
            return false;
        m_view->pressSpace();
        return true;
    }

private:
    EditorView *m_view;
};

EditorView::EditorView(EditorScreenParams params, EditorViewHooks hooks, EditorScreenClocks clocks,
                       QWidget *parent)
    : QWidget(parent), m_hooks(std::move(hooks)),
      m_model(std::make_unique<EditorScreenModel>(std::move(params), std::move(clocks)))
{
    setObjectName(EditorViewKeys::screen.toString());
    // A click beside the fields takes the focus out of them, so that Space
    // opens the prompter.
    setFocusPolicy(Qt::ClickFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The editor pane: the header over the document, moved whole between
    // the plain layout and the station's.
    m_pane = new QWidget(this);
    auto *paneColumn = new QVBoxLayout(m_pane);
    paneColumn->setContentsMargins(0, 0, 0, 0);
    paneColumn->setSpacing(0);
    m_pane->installEventFilter(this);
    // The header lines up with the text of the document's page, which
    // centres itself; the document takes the whole width for its margins.
    if (m_hooks.notice) {
        m_hooks.notice->setParent(m_pane);
        paneColumn->addWidget(m_hooks.notice);
    }
    m_page = new QWidget(m_pane);
    auto *header = new QVBoxLayout(m_page);
    header->setSpacing(0);
    buildHeader(m_page);
    paneColumn->addWidget(m_page);
    m_document = new ScriptDocumentEditor(documentInputs(), m_hooks.clipboard, m_pane);
    paneColumn->addWidget(m_document, 1);
    m_bottomBar = buildBottomBar();
    buildAi();

    m_hud = new SaveHud(false, QString(), u"check"_s, 0xFF30D158, this);
    m_hud->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_saveKeys = new SaveShortcut(this, [this] { m_model->saveNow(); });
    m_spaceKeys = new SpaceKeyFilter(this);
    m_postFrame = new PostFrame(this, nullptr, this);
    m_door = m_hooks.dictationDoor;
    if (m_hooks.dictation) {
        for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                                         QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_D)}) {
            // Only while the focus is in this screen: the dictation panel
            // over the window takes the same keys for itself, and two
            // shortcuts of one key in one window would both fall silent.
            auto *shortcut = new QShortcut(keys, this);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, this, &EditorView::dictate);
            m_dictateKeys.append(shortcut);
        }
    }

    connect(m_model.get(), &EditorScreenModel::revisionChanged, this, [this] {
        syncDocument();
        syncHeader();
    });
    connect(m_model.get(), &EditorScreenModel::scriptChanged, this, [this] {
        syncDocument();
        syncHeader();
    });
    connect(m_model.get(), &EditorScreenModel::titleReloaded, this, [this](const QString &title) {
        if (m_title->text() != title)
            m_title->setText(title);
    });
    connect(m_model.get(), &EditorScreenModel::noticeChanged, this, &EditorView::syncNotice);
    connect(m_model.get(), &EditorScreenModel::scriptChanged, this, &EditorView::syncConflictBanner);
    syncHeader();
    syncConflictBanner();
    followSignal();
    m_station = stationNow();
    m_leading = m_station && m_signal->leading();
    syncDocument();
    layOut();
    if (m_station)
        focusStationLater();
    syncDictation();
    m_postFrame->request([this] { versionsIfAsked(); });
}

EditorView::~EditorView()
{
    // The final save may be refused at once; the widgets going away must
    // not hear of it, nor of the read.
    disconnect(m_model.get(), nullptr, this, nullptr);
    m_liveConnection.disconnect();
    // Only this screen's door: another editor's stays.
    if (m_door)
        m_door->release(this);
    m_model->dispose();
    // The document detaches from the selection as it goes, so it goes while
    // the selection is still here.
    delete m_document;
    m_document = nullptr;
}

void EditorView::update(EditorScreenParams params)
{
    const QString before = m_model->script().id();
    m_model->update(std::move(params));
    if (liveSignal() != m_signal.data()) {
        followSignal();
        onLive();
    }
    syncDictation();
    if (m_model->script().id() != before)
        m_postFrame->request([this] { versionsIfAsked(); });
}

void EditorView::buildHeader(QWidget *page)
{
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    if (m_hooks.linkedFiles) {
        // The 16 of space below the banner goes with it.
        m_conflictRow = new QWidget(page);
        auto *row = new QVBoxLayout(m_conflictRow);
        row->setContentsMargins(0, 0, 0, 16);
        m_conflict = new LinkedFileConflictBanner(m_hooks.onRelink, m_conflictRow);
        row->addWidget(m_conflict);
        layout->addWidget(m_conflictRow);
        connect(m_hooks.linkedFiles.get(), &LinkedFileRecords::changed, this,
                &EditorView::syncConflictBanner);
    }
    // The title's row holds the sparkle beside it; the field is made in
    // the row, since a styled field moved to a new parent loses its palette.
    auto *titleRow = new QWidget(page);
    m_title = new QLineEdit(titleRow);
    m_title->setObjectName(EditorViewKeys::title.toString());
    m_title->setFrame(false);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(30);
    titleFont.setWeight(QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.7);
    m_title->setFont(titleFont);
    m_title->setText(m_model->titleText());
    m_title->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_title->setStyleSheet(u"QLineEdit { background: transparent; padding: 0; }"_s);
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model->titleEdited(text);
        syncHeader();
    });
    layout->addWidget(buildTitleRow(titleRow));
    layout->addSpacing(10);

    auto *meta = new QHBoxLayout;
    meta->setContentsMargins(0, 0, 0, 0);
    meta->setSpacing(10);
    m_versionsChip = new VersionsChip(page);
    m_versionsChip->setObjectName(EditorKeys::versionsChip.toString());
    meta->addWidget(m_versionsChip);
    m_meta = new QLabel(page);
    m_meta->setObjectName(EditorViewKeys::meta.toString());
    QFont metaFont = m_meta->font();
    metaFont.setPixelSize(13);
    m_meta->setFont(metaFont);
    meta->addWidget(m_meta);
    m_homePill = new DeskPill(QString(), PillTone::accent, {.small = true, .fit = true}, page);
    m_homePill->setObjectName(EditorViewKeys::homePill.toString());
    meta->addWidget(m_homePill);
    m_readOnlyPill = new DeskPill(QString(), PillTone::amber, {.icon = u"lock"_s, .small = true, .fit = true},
                                  page);
    m_readOnlyPill->setObjectName(EditorViewKeys::readOnlyPill.toString());
    meta->addWidget(m_readOnlyPill);
    m_incompletePill = new DeskPill(QString(), PillTone::amber,
                                    {.icon = u"warn"_s, .small = true, .fit = true}, page);
    meta->addWidget(m_incompletePill);
    meta->addStretch(1);
    layout->addLayout(meta);
    // The page's own top inset gives the rest of the space below the header.
}

QWidget *EditorView::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(EditorViewKeys::bottomBar.toString());
    bar->setFixedHeight(bottomBarHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(10);
    if (m_hooks.onDelete) {
        auto *trash = new DeskIconButton(u"trash"_s, m_hooks.onDelete, {.iconSize = 18, .boxSize = 34}, bar);
        trash->setObjectName(EditorViewKeys::deleteButton.toString());
        m_trash = trash;
        row->addWidget(trash);
    }
    row->addStretch(1);
    if (m_hooks.ai) {
        m_aiButton = new DeskButton(
            QString(), [this] { openAiMenu(); },
            {.kind = DeskButtonKind::gray, .size = DeskButtonSize::md, .icon = u"sparkle"_s}, bar);
        m_aiButton->setObjectName(EditorViewKeys::aiButton.toString());
        row->addWidget(m_aiButton);
    }
    if (m_hooks.dictation) {
        m_dictate = new DeskButton(
            QString(), [this] { dictate(); },
            {.kind = DeskButtonKind::gray, .size = DeskButtonSize::md, .icon = u"mic"_s, .kbd = u"⇧⌘D"_s},
            bar);
        m_dictate->setObjectName(EditorKeys::dictateButton.toString());
        row->addWidget(m_dictate);
    }
    m_prompter = new DeskButton(
        QString(), [this] { launchPrompter(); },
        {.kind = DeskButtonKind::filled, .size = DeskButtonSize::lg, .icon = u"play"_s, .kbd = u"Space"_s},
        bar);
    m_prompter->setObjectName(EditorViewKeys::prompterButton.toString());
    row->addWidget(m_prompter);
    return bar;
}

void EditorView::launchPrompter()
{
    m_model->flushSave();
    if (m_hooks.onLaunch)
        m_hooks.onLaunch(0);
}

qsizetype EditorView::wordCount() const
{
    // A linked file counts its spoken words, without the markup it shows.
    if (m_model->linked())
        return m_model->script().withSourceText(m_model->rawText()).wordCount();
    return m_document->model().wordCount();
}

void EditorView::syncDocument()
{
    m_document->setInputs(documentInputs());
}

ScriptDocumentInputs EditorView::documentInputs()
{
    const bool readOnly = m_model->readOnly();
    return {
        .text = m_model->shownText(),
        .format = m_model->format(),
        .revision = m_model->revision(),
        .readOnly = readOnly,
        .formatting = !m_model->linked(),
        .canFormat = m_model->params().canFormat && !readOnly,
        .onChanged =
            [this](const QString &text, bool formatOnly) {
                m_model->documentChanged(text, formatOnly);
                syncHeader();
            },
        .onFormatted =
            [this](const QString &text, const ScriptFormat &format) {
                m_model->documentFormatted(text, format);
                syncHeader();
            },
        // Offered as the AI menu's text tools are: on a writable text that
        // is no linked file, while the AI offers them.
        .onAskAi = m_hooks.ai && !readOnly && !m_model->linked() && m_hooks.ai->engines().textToolsOffered
            ? std::function<void(PassageTool, ScriptEditTargetHandle)>([this](PassageTool tool,
                                                                              ScriptEditTargetHandle target) {
                  if (m_aiHooks)
                      m_aiHooks->askAi(tool, std::move(target));
              })
            : nullptr,
        .onLaunch =
            [this](qsizetype index) {
                m_model->flushSave();
                if (m_hooks.onLaunch)
                    m_hooks.onLaunch(index);
            },
        .selectionController = &m_selection,
        .liveSignal = m_signal.data(),
        .stationActive = m_station,
    };
}

void EditorView::syncHeader()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const Script &script = m_model->script();
    m_title->setReadOnly(m_model->titleReadOnly());
    m_title->setPlaceholderText(texts.editorTitlePlaceholder());
    const DeskColors &colors = desk(this);
    QPalette palette = m_meta->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colors.text3));
    m_meta->setPalette(palette);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::Text, QColor::fromRgba(colors.text));
    titlePalette.setColor(QPalette::PlaceholderText, QColor::fromRgba(colors.text3));
    m_title->setPalette(titlePalette);
    const qsizetype words = wordCount();
    const auto seconds = std::chrono::seconds(std::llround(double(words) * 60.0 / 140.0));
    m_meta->setText(texts.editorWordsCount(words) + u"  ·  "_s + ScriptParagraph::formatAnchor(seconds));
    const std::optional<EditorHome> &home = m_model->params().home;
    m_homePill->setVisible(home.has_value());
    if (home) {
        m_homePill->setLabel(texts.remoteLivesOn(home->label));
        m_homePill->setIcon(home->glyph);
    }
    m_readOnlyPill->setVisible(m_model->readOnly() && !m_hooks.notice);
    if (m_model->params().remoteEditor) {
        m_readOnlyPill->setLabel(texts.remoteEditingBanner(*m_model->params().remoteEditor));
        m_readOnlyPill->setIcon(u"pen"_s);
    } else {
        m_readOnlyPill->setLabel(sourceLabel(texts, script.source()));
        m_readOnlyPill->setIcon(u"lock"_s);
    }
    m_incompletePill->setVisible(script.hasUnsupportedContent());
    m_incompletePill->setLabel(texts.editorIncomplete());
    m_incompletePill->setToolTip(texts.tipIncomplete());
    m_prompter->setLabel(texts.actionPrompter());
    if (m_dictate)
        m_dictate->setLabel(texts.dictateAction());
    if (m_aiButton)
        m_aiButton->setLabel(texts.aiTitle());
    syncTitleArea();
    syncVersionsChip();
    if (m_trash)
        static_cast<DeskIconButton *>(m_trash)->setTooltip(texts.deleteAction());
}

void EditorView::syncConflictBanner()
{
    if (!m_conflict)
        return;
    bool conflicted = false;
    if (const std::optional<QString> refId = linkedFileRefIdOf(m_model->script().id())) {
        const std::optional<LinkedFileRef> record = m_hooks.linkedFiles->byId(*refId);
        conflicted = record && record->resolvedName
            && isConflictedCopyName(record->displayName, *record->resolvedName);
    }
    m_conflictRow->setVisible(conflicted);
}

QString EditorView::noticeText(const EditorNotice &notice) const
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    switch (notice.kind) {
    case EditorNoticeKind::saved:
        return texts.editorSaved();
    case EditorNoticeKind::saveFailed:
        return texts.editorSaveFailed(m_model->script().titleOrOpening(), notice.text);
    case EditorNoticeKind::keptOtherAsCopy:
        return texts.editorKeptOtherAsCopy();
    case EditorNoticeKind::updatedOnScreens:
        return texts.editorUpdatedOnScreens(notice.count);
    case EditorNoticeKind::versionFrozen:
        return texts.versionFrozen();
    case EditorNoticeKind::host:
        return notice.text;
    case EditorNoticeKind::error:
        return texts.prompterError();
    case EditorNoticeKind::versionsKeptAsCopy:
        return texts.editorVersionsKeptAsCopy(notice.text);
    }
    return notice.text;
}

void EditorView::syncNotice()
{
    const std::optional<EditorNotice> &notice = m_model->notice();
    if (notice) {
        m_hud->setCaption(noticeText(*notice));
        m_hud->setIcon(notice->icon, notice->argb);
        m_hud->setHudVisible(true);
    } else {
        m_hud->setHudVisible(false);
    }
    placeHud();
}

void EditorView::placeHud()
{
    // In the station the notice stands over the editor pane, between the rail
    // and the devices pane; in the plain layout over the bottom bar, above
    // the reading dock when there is one.
    QRect over = rect();
    int above = noticeAboveBottom;
    if (!m_station && m_bottomBar->parentWidget() != this)
        over.setBottom(m_bottomBar->mapTo(this, QPoint(0, m_bottomBar->height() - 1)).y());
    if (m_station && m_paneHolder) {
        over = QRect(m_paneHolder->mapTo(this, QPoint(0, 0)), m_paneHolder->size());
        above = stationNoticeAboveBottom;
    }
    const QSize size = m_hud->sizeHint();
    m_hud->setGeometry(over.center().x() - size.width() / 2, over.bottom() + 1 - above - size.height() / 2,
                       size.width(), size.height());
    m_hud->raise();
}

void EditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_station && (width() >= stationWideFrom) != m_wide)
        layOut();
    placeHud();
}

void EditorView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        syncHeader();
        syncNotice();
        // The station's parts take their texts and colours as they are
        // built: a new theme or language builds them again.
        if (m_station && m_frame && !m_restyleQueued) {
            m_restyleQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_restyleQueued = false;
                if (m_station)
                    layOut();
            });
        }
    }
    QWidget::changeEvent(event);
}

} // namespace kestrovale
