/*
 * Shows a script in a scroll area by joining a document model, the page that draws it, the live
 * read and the follower that scrolls with the read. build() makes a new model and page, while the
 * live read is made once and handed each new model. Edits leave through the callbacks in the
 * inputs; new state comes in through setInputs(), which decides between reloading the model and
 * building anew. Changes of content height, size and scroll position end in telling the page which
 * band is visible.
 */
#include "kestrovale/editor/script_document_editor.h"

#include "kestrovale/l10n/localization_scope.h"

#include "kestrovale/design/formatted_text/plain_text_clipboard.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor_model/on_air_place.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/doc_page_follow.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/files/rich_clipboard.h"

#include <QScrollBar>

namespace kestrovale {

ScriptDocumentEditor::ScriptDocumentEditor(ScriptDocumentInputs inputs,
                                           std::shared_ptr<RichClipboard> clipboard, QWidget *parent)
    : QScrollArea(parent), m_inputs(std::move(inputs)),
      m_clipboard(clipboard ? std::move(clipboard) : std::make_shared<PlainTextClipboard>())
{
    setObjectName(EditorKeys::documentEditor.toString());
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden, but its value still holds the scroll position that the code below reads
    // and sets.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fitPage() sizes the page instead of the scroll area.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    build();
    // build() has made the live read by now; the follower comes after it because it takes a
    // reference to it.
    m_liveRead->setSignal(m_inputs.liveSignal);
    m_liveRead->setStationActive(m_inputs.stationActive);
    m_follow = std::make_unique<DocPageFollow>(*this, *m_liveRead, m_inputs.timers);
    bindSelection(m_inputs.selectionController);
}

ScriptDocumentEditor::~ScriptDocumentEditor()
{
    // It listens to the live read, the scroll bar and the viewport.
    m_follow.reset();
    if (m_inputs.selectionController)
        m_inputs.selectionController->detach(this);
    // The page reads the model while it goes.
    delete takeWidget();
}

void ScriptDocumentEditor::build()
{
    // The old page goes before the model it reads is replaced. The null pointer makes fitPage()
    // and tellPageWhatShows() do nothing until the new page is set.
    delete takeWidget();
    m_page = nullptr;
    m_model = std::make_unique<DocModel>(m_inputs.formatting);
    m_model->load(m_inputs.text, m_inputs.format);
    // Keeping the object keeps its signal, its listeners and the references others hold to it.
    if (m_liveRead)
        m_liveRead->setDocument(*m_model);
    else
        m_liveRead = new DocLiveRead(*m_model, this);
    // The handlers look the callbacks up in m_inputs when they run, so setInputs() can swap a
    // callback without connecting again.
    connect(m_model.get(), &DocModel::formatted, this,
            [this](const QString &text, const ScriptFormat &format) {
                if (m_inputs.onFormatted)
                    m_inputs.onFormatted(text, format);
            });
    connect(m_model.get(), &DocModel::changed, this, [this](const QString &text, bool formatOnly) {
        if (m_inputs.onChanged)
            m_inputs.onChanged(text, formatOnly);
    });
    const FormattedClipboard clipboard{.clipboard = m_clipboard,
                                       .reader = &readRichClipboard,
                                       .writer = &writeRichClipboard};
    m_page = new DocPage(m_model.get(), clipboard,
                         {.readOnly = m_inputs.readOnly,
                          .canFormat = m_inputs.formatting && m_inputs.canFormat,
                          .onLaunch = [this](qsizetype index) {
                              if (m_inputs.onLaunch)
                                  m_inputs.onLaunch(index);
                          }});
    connect(m_page, &DocPage::contentHeightChanged, this, [this] { fitPage(); });
    connect(m_page, &DocPage::shiftAbove, this,
            [this](int delta) { verticalScrollBar()->setValue(verticalScrollBar()->value() + delta); });
    connect(m_page, &DocPage::caretVisibilityWanted, this, [this](const QRect &rect) {
        // The margins are half the rectangle's size, so the whole of it comes into view and not
        // just its centre: 20 high around y 500 asks for 490 to 510.
        ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2, rect.height() / 2);
    });
    m_page->setLiveRead(m_liveRead);
    m_page->field()->setAiEntries([this]() -> QList<BlockField::MenuEntry> {
        ScriptSelectionController *controller = m_inputs.selectionController;
        if (!m_inputs.onAskAi || !controller || m_inputs.readOnly)
            return {};
        // The passage is captured when the entries are asked for and held by both actions, so a
        // later change of selection does not redirect a chosen entry.
        const ScriptEditTargetHandle target = controller->captureTarget();
        if (!target || !target->passage().worth())
            return {};
        const l10n::AppLocalizations &texts = l10n::l10n(this);
        const auto ask = [this, target](PassageTool tool) {
            return [this, target, tool] {
                if (m_inputs.onAskAi)
                    m_inputs.onAskAi(tool, target);
            };
        };
        return {{texts.aiFix(), ask(PassageTool::fix)}, {texts.aiRewrite(), ask(PassageTool::rewrite)}};
    });
    setWidget(m_page);
    // A rebuilt page starts without the frame and preview that the controller still holds.
    if (ScriptSelectionController *controller = m_inputs.selectionController) {
        m_page->setHighlight(controller->highlighted());
        m_page->setPreview(controller->preview());
    }
    fitPage();
    // The new page takes the slack and lies under the marks.
    if (m_follow)
        m_follow->pageReplaced();
}

void ScriptDocumentEditor::bindSelection(ScriptSelectionController *controller)
{
    if (!controller)
        return;
    // The kept frame and preview become this editor's own.
    controller->attach(this);
    m_page->setHighlight(controller->highlighted());
    m_page->setPreview(controller->preview());
}

std::optional<quint64> ScriptDocumentEditor::focusedBlock() const
{
    // The page has one field, so a hidden or unfocused field means that no block is being edited.
    const BlockField *field = m_page ? m_page->field() : nullptr;
    if (!field || !field->isVisible() || !field->hasFocus())
        return std::nullopt;
    return field->serial();
}

void ScriptDocumentEditor::showHighlight(std::optional<quint64> serial)
{
    m_page->setHighlight(serial);
}

void ScriptDocumentEditor::showPreview(const std::optional<EditPreview> &preview)
{
    m_page->setPreview(preview);
}

void ScriptDocumentEditor::revealBlock(quint64 serial)
{
    // The station holds the page on the block it shows.
    if (m_liveRead->presentation() == OnAirPresentation::station)
        return m_follow->revealBlock(m_model->indexOf(serial));
    // An empty rectangle, as for a row the page cannot place, leaves the scroll position alone.
    const QRect row = m_page->rowRect(serial);
    if (!row.isEmpty())
        ensureVisible(row.center().x(), row.center().y(), row.width() / 2, row.height() / 2);
}

void ScriptDocumentEditor::setInputs(ScriptDocumentInputs inputs)
{
    // This runs before m_inputs is replaced, while the old controller can still be detached.
    if (inputs.selectionController != m_inputs.selectionController) {
        if (m_inputs.selectionController)
            m_inputs.selectionController->detach(this);
        m_inputs.selectionController = inputs.selectionController;
        bindSelection(inputs.selectionController);
    }
    // The text itself is not compared: a new text under the same revision is not loaded, and the
    // model keeps what it holds. Both flags must be taken before the move below.
    const bool rebuild = inputs.revision != m_inputs.revision;
    const bool reshape = inputs.formatting != m_inputs.formatting || inputs.readOnly != m_inputs.readOnly
        || inputs.canFormat != m_inputs.canFormat;
    m_inputs = std::move(inputs);
    // With a new revision alone, model and page stay and the view returns to the top. A change of
    // formatting, read-only or canFormat is fixed into them at construction and needs a build,
    // which loads the text as well.
    if (rebuild && !reshape) {
        m_model->load(m_inputs.text, m_inputs.format);
        verticalScrollBar()->setValue(0);
    } else if (rebuild || reshape) {
        build();
    }
    m_liveRead->setSignal(m_inputs.liveSignal);
    m_liveRead->setStationActive(m_inputs.stationActive);
}

void ScriptDocumentEditor::fitPage()
{
    if (!m_page)
        return;
    // The page fills at least the viewport: content 300 high in a viewport of 800 gives a page of
    // 800.
    const QSize size(viewport()->width(), std::max(m_page->contentHeight(), viewport()->height()));
    if (m_page->size() != size)
        m_page->resize(size);
    tellPageWhatShows();
}

void ScriptDocumentEditor::tellPageWhatShows()
{
    if (m_page)
        m_page->setVisibleBand(verticalScrollBar()->value(), viewport()->height());
}

void ScriptDocumentEditor::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so fitPage() and the band below work from the settled viewport
    // and scroll position.
    QScrollArea::resizeEvent(event);
    fitPage();
}

void ScriptDocumentEditor::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    tellPageWhatShows();
}

} // namespace kestrovale
