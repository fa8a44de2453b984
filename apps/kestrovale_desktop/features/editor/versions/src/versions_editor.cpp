/*
 * Builds the widget in which a script's translations are edited beside the original, one row per
 * block. The state lives in m_editing: buttons, tabs and row fields call it, its change signal
 * runs rebuild(), and rebuild() writes the state back into widgets that mostly live as long as the
 * editor. A pasted translation switches the same widget into an alignment mode, where rows, heads
 * and footer buttons read from the alignment instead of the stored blocks. The translator exists
 * only when an AI service was given, and its changes take the same path. Dialogs answer later
 * through callbacks that check that the editor still exists and is not finished. finish() ends
 * everything once, whether the editor is closed by its button or destroyed.
 */
#include "kestrovale/editor_versions/versions_editor.h"

#include "versions_cell.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "versions_colors.h"
#include "versions_row.h"
#include "versions_translate_panel.h"

#include "kestrovale/ai/version_translator.h"
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_question_card.h"
#include "kestrovale/desk/components/flow_layout.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/editor_versions/versions_language_picker.h"
#include "kestrovale/editor_versions/versions_paste_card.h"
#include "kestrovale/editor_versions/versions_row_list.h"
#include "kestrovale/editor_versions/versions_view_rules.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QLabel>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

// How long showKeptOwn() leaves the notice up, in milliseconds: six seconds.
constexpr int keptOwnMs = 6000;

// Keeps red, green and blue and replaces whatever alpha the colour had. The alpha is a share from
// 0 to 1: 0.12 gives 30.6, rounded to 31 of 255. A value above 1 would wrap, because qRgba() keeps
// only the low eight bits.
QRgb withAlpha(QRgb color, double alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), qRound(alpha * 255));
}

// Gives the form that the rich-text spans need, without the alpha: versionsOrange becomes
// "#ff9f0a".
QString hex(QRgb color)
{
    return QColor::fromRgb(color).name(QColor::HexRgb);
}

/// A full-width strip in a meaning colour at 12 % behind its lines.
class Banner : public QWidget
{
public:
    // Only the empty strip with its margins is made here; the constructor of the editor adds the
    // text lines through layout().
    Banner(QRgb colour, QWidget *parent) : QWidget(parent), m_colour(colour)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(20, 8, 20, 8);
        layout->setSpacing(2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The ink is looked up at each paint, not stored, so a repaint after a theme change uses
        // the new colours.
        painter.fillRect(rect(), QColor::fromRgba(withAlpha(desk(this).ink(m_colour), 0.12)));
    }

private:
    QRgb m_colour;
};

/// A one-pixel line in the divider colour.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(desk(this).line));
    }
};

/// A label that runs `onTap` when pressed while it has one.
class TapLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Empty means not tappable: the press then goes on to QLabel. rebuildHeads() sets or empties
    // it as the state changes.
    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (onTap) {
            // The handler runs from a copy because it can lead to rebuildHeads(), which assigns
            // onTap anew. Without the copy the function would be destroyed while it is still
            // running.
            auto tap = onTap;
            tap();
            return;
        }
        QLabel::mousePressEvent(event);
    }
};

/// The paragraphs of a paste that found no block, each in its own box.
class Unplaced : public QWidget
{
public:
    // The title is added straight to the layout and not to m_boxes, so present() can throw away
    // all boxes and leave it standing.
    explicit Unplaced(QWidget *parent) : QWidget(parent)
    {
        setObjectName(VersionsKeys::unplaced.toString());
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(60, 12, 20, 16);
        m_layout->setSpacing(8);
        m_layout->addWidget(new DeskInkLabel(
            l10n::l10n(parent).versionUnplaced(), 12, QFont::DemiBold,
            [](const DeskColors &c) { return c.ink(versionsOrange); }, this));
    }

    // Replaces all boxes when the list differs from the one shown. rebuild() calls this on each
    // change while paragraphs are left over, so an equal list must cost nothing.
    void present(const QStringList &paragraphs)
    {
        if (paragraphs == m_shown)
            return;
        m_shown = paragraphs;
        for (QWidget *box : std::as_const(m_boxes)) {
            // deleteLater() leaves the old box alive until the event loop runs. Hiding it at once
            // takes it out of the layout's reckoning, so old and new boxes never share the space.
            box->hide();
            box->deleteLater();
        }
        m_boxes.clear();
        for (const QString &paragraph : paragraphs) {
            auto *box = new Box(this);
            auto *label = new DeskInkLabel(
                paragraph, 14, QFont::Normal, [](const DeskColors &c) { return c.text; }, box);
            label->setWordWrap(true);
            box->layout()->addWidget(label);
            m_layout->addWidget(box);
            m_boxes.append(box);
        }
        // The number of boxes has changed, and with it the height, so the surrounding layout has
        // to ask again.
        updateGeometry();
    }

    // The paragraphs wrap, so a narrower widget needs more height; the layout works out how much.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_layout->heightForWidth(width); }

private:
    class Box : public QWidget
    {
    public:
        explicit Box(QWidget *parent) : QWidget(parent)
        {
            auto *layout = new QVBoxLayout(this);
            layout->setContentsMargins(12, 8, 12, 8);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor::fromRgba(withAlpha(desk(this).ink(versionsOrange), 0.5)), 1));
            // The half-pixel inset puts the one-pixel pen on whole pixels and keeps the line
            // inside the widget; drawn on rect() itself it would be cut at the edges.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        }
    };

    QVBoxLayout *m_layout;
    QList<QWidget *> m_boxes;
    // The paragraphs the present boxes were made for. It starts empty, which matches a widget
    // without boxes.
    QStringList m_shown;
};

} // namespace

// Builds the fixed widgets once and leaves their changing texts and visibility to rebuild(). The
// order matters: m_editing comes first because the translator takes a reference to it, and the
// signals are connected only after the widgets that rebuild() touches exist.
VersionsEditor::VersionsEditor(VersionsEditorInputs inputs, std::function<void()> close, QWidget *parent,
                               std::shared_ptr<DesktopAi> ai)
    : QWidget(parent), m_inputs(std::move(inputs)), m_close(std::move(close)), m_ai(std::move(ai))
{
    setObjectName(VersionsKeys::editor.toString());
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    // The function is copied into the closure, so m_editing does not reach back into the editor
    // for it. When none was given, the script counts as off air.
    auto isOnAir = m_inputs.isOnAir;
    m_editing = new VersionsEditing([isOnAir] { return isOnAir && isOnAir(); }, m_inputs.onChanged,
                                    m_inputs.script, this);
    if (m_ai) {
        // The translator may call back when the editor is already gone or finished; the guarded
        // pointer lets the callback notice both.
        QPointer<VersionsEditor> self(this);
        // The router lives as long as the AI service it belongs to.
        std::shared_ptr<AiRouter> router(m_ai, &m_ai->router());
        m_translator = new VersionTranslator(
            deskAiConsentAsk(this), *m_editing,
            [self] {
                if (!self || self->m_finished)
                    return;
                self->m_modelAsked = true;
                // The model offer needs the pack's facts; read them once.
                if (!self->m_ai->model().judged()) {
                    auto refreshing = self->m_ai->model().refresh();
                }
                self->rebuild();
            },
            std::move(router), this);
    }

    // 1. Header: title, tabs, add, close.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 14, 12);
    header->setSpacing(12);
    header->addWidget(new DeskInkLabel(
        texts.versionsTitle(), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    auto *tabScroll = new QScrollArea(this);
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tab strip is stretched to the visible width, so the stretch at its end can hold the tabs
    // to the left; it scrolls only when the tabs need more room.
    tabScroll->setWidgetResizable(true);
    tabScroll->viewport()->setAutoFillBackground(false);
    // The tabs sit on the card itself, not on a scroll area's ground.
    QPalette clear = tabScroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    tabScroll->setPalette(clear);
    tabScroll->viewport()->setPalette(clear);
    tabScroll->setFixedHeight(34);
    // Made without a parent, because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_tabs = new QWidget;
    m_tabs->setAutoFillBackground(false);
    m_tabsLayout = new QHBoxLayout(m_tabs);
    m_tabsLayout->setContentsMargins(0, 0, 0, 0);
    m_tabsLayout->setSpacing(4);
    m_add = new DeskIconButton(
        QStringLiteral("plus"), [this] { add(); }, {.tooltip = texts.versionAdd()}, m_tabs);
    m_add->setObjectName(VersionsKeys::add.toString());
    // The add button is the fixed point of this strip: rebuildTabs() inserts each tab just before
    // it, and the stretch after it takes the spare width.
    m_tabsLayout->addWidget(m_add);
    m_tabsLayout->addStretch(1);
    tabScroll->setWidget(m_tabs);
    header->addWidget(tabScroll, 1);
    auto *closeButton = new DeskIconButton(
        QStringLiteral("close"), [this] { closeEditor(); }, {.tooltip = texts.actionDone()}, this);
    closeButton->setObjectName(VersionsKeys::close.toString());
    header->addWidget(closeButton);

    // The notice that this editor's own texts won over an update.
    m_keptOwn = new Banner(desk(parent ? parent : this).accent, this);
    m_keptOwn->setObjectName(VersionsKeys::keptOwnNotice.toString());
    m_keptOwn->layout()->addWidget(new DeskInkLabel(
        texts.versionKeptOwn(), 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, m_keptOwn));
    // rebuild() leaves this notice alone; showKeptOwn() shows it and its timer hides it again.
    m_keptOwn->hide();

    // 3. Frozen banner.
    m_frozenBanner = new Banner(versionsOrange, this);
    m_frozenBanner->setObjectName(VersionsKeys::frozen.toString());
    m_frozenBanner->layout()->addWidget(new DeskInkLabel(
        texts.versionFrozen(), 13, QFont::DemiBold, [](const DeskColors &c) { return c.ink(versionsOrange); },
        m_frozenBanner));
    m_frozenBanner->layout()->addWidget(new DeskInkLabel(
        texts.versionTypingOnAir(), 13, QFont::Normal, [](const DeskColors &c) { return c.text2; },
        m_frozenBanner));

    // 4. Alignment banner.
    m_alignBanner = new Banner(versionsOrange, this);
    m_alignBanner->setObjectName(VersionsKeys::align.toString());
    // Both lines start empty, and rebuildBanners() writes them once there is an alignment to
    // describe.
    m_alignCounts = new DeskInkLabel(
        QString(), 13, QFont::Bold, [](const DeskColors &c) { return c.ink(versionsOrange); }, m_alignBanner);
    m_alignNote = new DeskInkLabel(
        QString(), 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, m_alignBanner);
    m_alignBanner->layout()->addWidget(m_alignCounts);
    m_alignBanner->layout()->addWidget(m_alignNote);

    // 5. Column heads, lined up with the row columns.
    auto *heads = new QWidget(this);
    auto *headsLayout = new QHBoxLayout(heads);
    // The 36 before the original and the 28 between the two columns come back in the height
    // estimate of the rows below. Whoever changes the column widths has to change both places.
    headsLayout->setContentsMargins(20, 10, 32, 6);
    headsLayout->setSpacing(12);
    headsLayout->addSpacing(36);
    // Kept in m_originalHead, which rebuildHeads() casts back to TapLabel to set its handler, so
    // the object made here has to stay a TapLabel.
    auto *originalHead = new TapLabel(heads);
    originalHead->setObjectName(VersionsKeys::original.toString());
    originalHead->setTextFormat(Qt::RichText);
    m_originalHead = originalHead;
    headsLayout->addWidget(m_originalHead, 1);
    headsLayout->addSpacing(28);
    m_versionHead = new QWidget(heads);
    auto *versionLayout = new QHBoxLayout(m_versionHead);
    versionLayout->setContentsMargins(0, 0, 0, 0);
    versionLayout->setSpacing(4);
    m_madeBy = new DeskInkLabel(
        QString(), 11.5, QFont::DemiBold, [](const DeskColors &c) { return c.text2; }, m_versionHead);
    m_madeBy->setObjectName(VersionsKeys::madeBy.toString());
    versionLayout->addWidget(m_madeBy, 1);
    // Accepting acts at once, while clearing and removing go through a question first.
    m_acceptAll = new DeskIconButton(
        QStringLiteral("check"), [this] { m_editing->acceptAll(); }, {.tooltip = texts.versionAcceptAll()},
        m_versionHead);
    m_acceptAll->setObjectName(VersionsKeys::acceptAll.toString());
    m_clearAll = new DeskIconButton(
        QStringLiteral("eraser"), [this] { clearAllSelected(); }, {.tooltip = texts.versionClearAll()},
        m_versionHead);
    m_clearAll->setObjectName(VersionsKeys::clearAll.toString());
    m_remove = new DeskIconButton(
        QStringLiteral("trash"), [this] { removeSelected(); }, {.tooltip = texts.versionDelete()},
        m_versionHead);
    m_remove->setObjectName(VersionsKeys::remove.toString());
    versionLayout->addWidget(m_acceptAll);
    versionLayout->addWidget(m_clearAll);
    versionLayout->addWidget(m_remove);
    headsLayout->addWidget(m_versionHead, 1);

    // 6. Where the translate row and the translation banners stand.
    m_translateSlot = new QWidget(this);
    m_translateSlot->setObjectName(VersionsKeys::translateSlot.toString());
    new QVBoxLayout(m_translateSlot);
    m_translateSlot->layout()->setContentsMargins(0, 0, 0, 0);
    m_translateSlot->hide();
    if (m_translator) {
        // The panel holds no logic of its own for these actions: each one comes back to the
        // editor. Opening the settings and downloading the model lead to the same place.
        // Cancelling may use m_translator unchecked because the panel is made only when there is
        // one.
        m_translatePanel = new VersionsTranslatePanel({.translateAll = [this] { translateAll(); },
                                                       .openSettings = [this] { openAiSettings(); },
                                                       .openHelp = [this] { showAiHelp(); },
                                                       .downloadModel = [this] { openAiSettings(); },
                                                       .cancel = [this] { m_translator->cancel(); }},
                                                      m_translateSlot);
        m_translateSlot->layout()->addWidget(m_translatePanel);
    }

    // 7. The rows, made near the viewport only.
    VersionsRowList::Source source;
    // The list has two possible sets of rows: the blocks named by the alignment after a paste,
    // otherwise m_blocks. Each callback asks aligning() anew, so changing the mode needs no new
    // source, only the refresh at the end of rebuild().
    source.count = [this] { return aligning() ? m_editing->alignment()->blockIds.size() : m_blocks.size(); };
    // Outside an alignment a row is known by its block id, so it stays the same row when blocks
    // are added or moved above it. In an alignment the position is what counts, as cells are
    // edited by index.
    source.key = [this](qsizetype index) {
        return aligning() ? VersionsKeys::alignCell(index) : m_blocks[index].id;
    };
    // A quick guess at the height from the length of the original text, without laying anything
    // out. At width 812 a column is (812 - 112) / 2 = 350 wide; 100 characters at 7.5 pixels make
    // 750, so 1 + 2 = 3 lines and a height of 21 + 60 = 81.
    source.estimate = [this](qsizetype index, int width) {
        const QString text = aligning() ? m_editing->alignment()->sources.value(index)
                                        : m_blocks[index].paragraph.text;
        // The lower bound of 120 keeps the division below meaningful when the list is very narrow
        // or has no width yet.
        const int column = std::max(120, (width - 36 - 28 - 48) / 2);
        const int lines = 1 + int(text.size() * 7.5 / column);
        return 21 + lines * 20;
    };
    source.make = [](QWidget *viewport) -> QWidget * { return new VersionsRow(viewport); };
    // Turns the state of one row into a plain view and a set of actions, so the row itself knows
    // nothing of m_editing. The view starts from its defaults at each fill: what a branch does not
    // set is off.
    source.fill = [this](QWidget *widget, qsizetype index) {
        // The cast relies on make() above creating nothing but VersionsRow.
        auto *row = static_cast<VersionsRow *>(widget);
        VersionsRowView view;
        VersionsRowActions actions;
        view.index = index;
        if (const std::optional<VersionAlignment> &alignment = m_editing->alignment()) {
            const qsizetype count = alignment->cells.size();
            view.key = VersionsKeys::row(QString::number(index));
            view.original = alignment->sources.value(index).trimmed();
            view.aligning = true;
            // The seam lies between two rows, so both the row at the seam and the one after it are
            // marked: seam 4 marks the indexes 4 and 5.
            view.seamRow = index == alignment->seam || index == alignment->seam + 1;
            view.hasCell = true;
            view.cellKey = VersionsKeys::alignCell(index);
            view.cellText = alignment->cells.value(index);
            // Looks for text anywhere below this row and stops at the first find. With the cells
            // "A", none, "B", row 1 is empty and can pull text up; were the third cell empty as
            // well, there would be nothing to pull and the button stays away.
            bool laterText = false;
            for (qsizetype later = index + 1; later < count && !laterText; ++later)
                laterText = alignment->cells[later].has_value();
            view.moveUp = !view.cellText && laterText;
            // The bar acts on the seam row and the one below it, so the last row gets none.
            view.seamBar = index == alignment->seam && index + 1 < count;
            // The cell is tested first because an empty one must not be dereferenced; a text
            // without a place to split offers no split either.
            view.canSplit = view.cellText && VersionAlignment::splitPoint(*view.cellText).has_value();
            actions.changed = [this, index](const QString &text) { m_editing->alignEdit(index, text); };
            actions.cleared = [this, index] { m_editing->alignEdit(index, QString()); };
            actions.moveUp = [this, index] { m_editing->moveUp(index); };
            actions.numberTapped = [this, index] { m_editing->seamAt(index); };
            actions.split = [this] { splitAtCursor(); };
            // Joining and moving down read the seam when pressed, not when the row was filled, so
            // they follow a seam that has moved since. Both need an alignment to be open at that
            // moment.
            actions.join = [this] { m_editing->join(m_editing->alignment()->seam); };
            actions.moveDown = [this] { m_editing->moveDown(m_editing->alignment()->seam + 1); };
        } else {
            const ScriptBlock &block = m_blocks[index];
            view.key = VersionsKeys::row(block.id);
            view.original = block.paragraph.text.trimmed();
            // Without a chosen language the row shows the original alone: hasCell stays off and no
            // cell key is set.
            if (const std::optional<QString> &language = m_editing->selected()) {
                const VersionMark::Kind mark = VersionMark::of(m_editing->script(), *language, block.id);
                view.mark = mark;
                view.hasCell = true;
                view.cellKey = VersionsKeys::cell(*language, block.id);
                const std::optional<ScriptVersion> version = ScriptVersions::versionOf(m_editing->script(),
                                                                                       *language);
                // The block is looked up inside the local version, which therefore has to stay
                // alive until the text is taken. A block without a translation leaves cellText
                // without a value.
                const VersionBlock *stored = version ? version->blocks.find(block.id) : nullptr;
                if (stored)
                    view.cellText = stored->text;
                view.stale = mark == VersionMark::stale;
                view.machine = mark == VersionMark::machine;
                if (translationShown()) {
                    view.translatable = true;
                    view.running = m_translator->running();
                    // Block ids are the same in all languages, so pending and half-written texts
                    // may be shown only in the language the run is for. If a run writes German
                    // while Spanish is on screen, the Spanish rows show that something is running
                    // but none of the German text.
                    if (*language == m_runLanguage) {
                        view.pending = m_translator->pending().contains(block.id);
                        // Held in a local so that the found entry and the end it is compared with
                        // belong to the same map.
                        const QMap<QString, QString> writing = m_translator->writing();
                        if (const auto text = writing.constFind(block.id); text != writing.constEnd())
                            view.writing = *text;
                    }
                }
            }
            // The actions outlive this call, while rebuild() replaces m_blocks, so they carry the
            // id and not a reference to the block or its index.
            const QString id = block.id;
            actions.changed = [this, id](const QString &text) { m_editing->editBlock(id, text); };
            actions.cleared = [this, id] { m_editing->clearBlock(id); };
            // Gaining the focus opens an edit of this block, and losing it reports the blur. While
            // the editor closes, fields can still lose the focus; after finish() such late events
            // are dropped.
            actions.focused = [this, id](bool focused) {
                if (m_finished)
                    return;
                if (focused)
                    m_editing->beginEdit(id);
                else
                    m_editing->blurEdit(id);
            };
            actions.keep = [this, id] { m_editing->keepBlock(id); };
            actions.accept = [this, id] { m_editing->acceptBlock(id); };
            actions.translate = [this, id] { translateBlock(id); };
        }
        // Handing over view and actions together keeps a reused row from showing one block and
        // editing another.
        row->present(view, std::move(actions));
    };
    source.release = [](QWidget *widget) { static_cast<VersionsRow *>(widget)->release(); };
    m_rows = new VersionsRowList(std::move(source), this);
    m_rows->setObjectName(VersionsKeys::rows.toString());
    m_unplaced = new Unplaced(this);
    m_unplaced->hide();

    // 8. Footer: legend and buttons.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 10, 16, 12);
    footer->setSpacing(8);
    auto *legend = new QWidget(this);
    auto *legendLayout = new FlowLayout(legend, 14);
    legendLayout->setLineSpacing(4);
    // Captures by reference, which holds because it is called only within this constructor.
    const auto legendEntry = [&](VersionMark::Kind mark, const QString &text, DeskInkLabel::Role role) {
        auto *entry = new QWidget(legend);
        auto *line = new QHBoxLayout(entry);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        line->addWidget(new DeskInkLabel(versionMarkSymbol(mark) + u' ', 11.5, QFont::Normal, role, entry));
        line->addWidget(new DeskInkLabel(
            text, 11.5, QFont::Normal, [](const DeskColors &c) { return c.text3; }, entry));
        legendLayout->addWidget(entry);
    };
    legendEntry(VersionMark::missing, texts.versionMarkMissing(),
                [](const DeskColors &c) { return c.text2; });
    legendEntry(VersionMark::stale, texts.versionMarkStale(),
                [](const DeskColors &c) { return c.ink(versionsOrange); });
    legendEntry(VersionMark::machine, texts.versionMarkMachine(),
                [](const DeskColors &c) { return c.ink(versionsPurple); });
    // Text that is in order carries no symbol, so this entry is a plain label without the symbol
    // part.
    legendLayout->addWidget(new DeskInkLabel(
        texts.versionFine(), 11.5, QFont::Normal, [](const DeskColors &c) { return c.text3; }, legend));
    footer->addWidget(legend, 1);
    m_paste = new DeskButton(
        texts.versionPasteWhole(), [this] { paste(); },
        {.kind = DeskButtonKind::ghost, .icon = QStringLiteral("doc")}, this);
    m_paste->setObjectName(VersionsKeys::paste.toString());
    m_cancelEdit = new DeskButton(
        texts.cancel(),
        [this] {
            // The edit is dropped before the focus. Taking the focus away leads to blurEdit(),
            // which should find the edit already cancelled and not one still open.
            m_editing->cancelEdit();
            if (QWidget *focused = focusWidget())
                focused->clearFocus();
        },
        {.kind = DeskButtonKind::gray, .icon = QStringLiteral("undo")}, this);
    m_cancelEdit->setObjectName(VersionsKeys::cancelEdit.toString());
    m_saveEdit = new DeskButton(
        texts.actionSave(),
        [this] {
            // The same order as for cancelling: the edit is ended first, and the blur that follows
            // has nothing left to decide.
            m_editing->endEdit();
            if (QWidget *focused = focusWidget())
                focused->clearFocus();
        },
        {.kind = DeskButtonKind::filled, .icon = QStringLiteral("check")}, this);
    m_saveEdit->setObjectName(VersionsKeys::saveEdit.toString());
    m_cancelPaste = new DeskButton(
        texts.versionCancelPaste(), [this] { m_editing->cancelPaste(); },
        {.kind = DeskButtonKind::gray, .icon = QStringLiteral("undo")}, this);
    m_cancelPaste->setObjectName(VersionsKeys::cancelPaste.toString());
    m_done = new DeskButton(
        texts.actionDone(), [this] { m_editing->donePaste(); },
        {.kind = DeskButtonKind::filled, .icon = QStringLiteral("check")}, this);
    m_done->setObjectName(VersionsKeys::done.toString());
    // Aligned to the bottom so that the buttons keep their line when the legend grows taller.
    // rebuildFooter() decides which of the five are visible.
    for (DeskButton *button : {m_paste, m_cancelEdit, m_saveEdit, m_cancelPaste, m_done})
        footer->addWidget(button, 0, Qt::AlignBottom);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(new Divider(this));
    layout->addWidget(m_keptOwn);
    layout->addWidget(m_frozenBanner);
    layout->addWidget(m_alignBanner);
    layout->addWidget(heads);
    layout->addWidget(m_translateSlot);
    // The only entry with a stretch: the rows take the height that is left, and a banner that
    // appears or hides makes them shorter or taller.
    layout->addWidget(m_rows, 1);
    layout->addWidget(new Divider(this));
    layout->addLayout(footer);

    connect(m_editing, &Observable::changed, this, [this] { rebuild(); });
    if (m_translator) {
        // Both the run and the AI service behind it change what the translate row shows, so either
        // one redraws the editor.
        connect(m_translator, &Observable::changed, this, [this] { rebuild(); });
        connect(m_ai.get(), &Observable::changed, this, [this] { rebuild(); });
    }
    connect(m_editing, &VersionsEditing::keptOwnOverOutside, this, [this] { showKeptOwn(); });
    // Changes to the script made elsewhere are passed to m_editing; if its own texts win, it
    // reports that through the signal above and the notice appears.
    if (m_inputs.updates)
        connect(m_inputs.updates.data(), &VersionsUpdates::arrived, this, [this](const Script &script) {
            if (!m_finished)
                m_editing->adopt(script);
        });
    // The first fill; until here the tabs, heads and rows are empty.
    rebuild();
}

VersionsEditor::~VersionsEditor()
{
    // Going with its window: the model ends, nothing is drawn again.
    disconnect(m_editing, nullptr, this, nullptr);
    if (m_translator) {
        disconnect(m_translator, nullptr, this, nullptr);
        disconnect(m_ai.get(), nullptr, this, nullptr);
    }
    // Does nothing if closeEditor() has been here before. m_close is not called on this path.
    finish();
}

bool VersionsEditor::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Rich texts carry their colours: a new palette writes them again.
    if (event->type() == QEvent::PaletteChange && m_editing) {
        // The signature holds the texts of the tabs but not their colours. Unless it is emptied,
        // rebuildTabs() would find nothing changed and keep the old colours.
        m_tabsShown.clear();
        rebuild();
    }
    return handled;
}

// The result can be null, so finish() tests it before closing the dialog.
DeskModalOverlay *VersionsEditor::openDialog() const
{
    return static_cast<DeskModalOverlay *>(m_dialog.data());
}

// Tells the owner last. The owner may remove the editor in m_close, so nothing may follow that
// call here.
void VersionsEditor::closeEditor()
{
    finish();
    if (m_close)
        m_close();
}

// Ends the editing session exactly once, though both closeEditor() and the destructor call it.
void VersionsEditor::finish()
{
    if (m_finished)
        return;
    // Set before anything else, because the steps below can call back into the editor. Closing the
    // language picker, for example, answers with no language, and startAddingFirst() would take
    // that as a reason to close the editor again.
    m_finished = true;
    if (m_inputs.updates)
        disconnect(m_inputs.updates.data(), nullptr, this, nullptr);
    // A run in progress stops here: nothing more is written.
    if (m_translator)
        m_translator->dispose();
    // An alignment still open is ended as the Done button would end it, not cancelled.
    if (m_editing->alignment())
        m_editing->donePaste();
    if (DeskModalOverlay *dialog = openDialog())
        dialog->closeWith({});
}

// The switch between the two modes of the editor: true from a paste that opened an alignment until
// it is done or cancelled.
bool VersionsEditor::aligning() const
{
    return m_editing->alignment().has_value();
}

// Falls back to English when the widget stands in no localization scope.
QString VersionsEditor::interfaceLanguage() const
{
    const l10n::LocalizationScope *scope = l10n::LocalizationScope::of(this);
    return scope ? scope->locale().language : QStringLiteral("en");
}

// Brings all widgets in line with the state, whatever has changed; rows are refreshed last, when
// all they read is in place.
void VersionsEditor::rebuild()
{
    // Must be first: the row callbacks index into m_blocks, and an old list would not match the
    // script they read the translations from.
    m_blocks = m_editing->rows();
    rebuildTabs();
    rebuildBanners();
    rebuildHeads();
    rebuildFooter();
    rebuildTranslation();
    if (const std::optional<VersionAlignment> &alignment = m_editing->alignment();
        alignment && !alignment->unplaced.isEmpty()) {
        // The boxes are made before the list gets the widget as its footer, so it can be measured
        // with its contents.
        static_cast<Unplaced *>(m_unplaced)->present(alignment->unplaced);
        m_rows->setFooter(m_unplaced);
    } else {
        m_rows->setFooter(nullptr);
    }
    m_rows->refresh();
}

void VersionsEditor::rebuildTabs()
{
    const Script &script = m_editing->script();
    const QStringList languages = ScriptVersions::versionLanguages(script);
    const bool frozen = m_editing->frozen();
    // Stands before the early return below because the frozen state is not part of the signature:
    // going on air must lock the button even if no tab has changed.
    m_add->setDisabledState(frozen || aligning());

    // A short text of all that the tabs depend on. With German chosen, no alignment and one tab
    // made of the parts "DE" and "3", it reads "de-|DE|3;". The letter A marks an alignment, since
    // the tabs cannot be tapped then.
    QString signature = m_editing->selected().value_or(QString()) + (aligning() ? u'A' : u'-');
    QList<QList<VersionTabPart>> parts;
    for (const QString &language : languages) {
        parts.append(versionTabParts(language, m_editing->tally(language)));
        for (const VersionTabPart &part : parts.last())
            signature += u'|' + part.text;
        signature += u';';
    }
    // Typing that leaves the tallies as they were ends here, so the tabs are not torn down at each
    // keystroke.
    if (signature == m_tabsShown)
        return;
    m_tabsShown = signature;
    for (HoverRow *tab : m_tabs->findChildren<HoverRow *>(Qt::FindDirectChildrenOnly)) {
        tab->hide();
        // The old tab lives until the event loop deletes it, and its successor takes the same
        // object name. Emptying the name now lets a search by name find only the new one.
        tab->setObjectName(QString());
        // Deleting at once is not possible: a tap on a tab chooses a language, which leads back
        // here while that tab is still handling the press.
        tab->deleteLater();
    }
    const DeskColors &colors = desk(this);
    for (qsizetype i = 0; i < languages.size(); ++i) {
        const QString language = languages[i];
        const bool selected = m_editing->selected() == language;
        QString html;
        for (const VersionTabPart &part : parts[i]) {
            QRgb colour = colors.text;
            if (part.kind == VersionTabPart::stale)
                colour = colors.ink(versionsOrange);
            else if (part.kind == VersionTabPart::missing)
                colour = colors.text2;
            else if (part.kind == VersionTabPart::machine)
                colour = colors.ink(versionsPurple);
            // Only the language code turns bold in the chosen tab; the counts keep one weight.
            const int weight = part.kind == VersionTabPart::code ? (selected ? 700 : 500) : 500;
            // The text is escaped first and gets its fixed spaces after that, otherwise the
            // ampersand of "&nbsp;" would be escaped too. It is also the last value put in, so a
            // percent sign followed by a digit in it is not taken for a placeholder.
            html += QStringLiteral("<span style=\"color:%1;font-weight:%2\">%3</span>")
                        .arg(hex(colour))
                        .arg(weight)
                        .arg(part.text.toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;")));
        }
        auto *label = new QLabel(html);
        label->setTextFormat(Qt::RichText);
        QFont font = label->font();
        setLogicalPixelSize(font, 13);
        label->setFont(font);
        // Lets presses and hovering pass through to the HoverRow around the label.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        std::function<void()> onTap;
        // During an alignment the tabs get no handler, so the language cannot change under a paste
        // that belongs to the chosen one.
        if (!aligning())
            onTap = [this, language] { m_editing->select(language); };
        auto *tab = new HoverRow(label, {.onTap = onTap, .selected = selected, .height = 30, .radius = 8},
                                 m_tabs);
        tab->setObjectName(VersionsKeys::tab(language));
        tab->setToolTip(versionLanguageName(language));
        // Placed just before the add button each time, which keeps the tabs in the order of the
        // languages.
        m_tabsLayout->insertWidget(m_tabsLayout->indexOf(m_add), tab);
    }
}

void VersionsEditor::rebuildBanners()
{
    m_frozenBanner->setVisible(m_editing->frozen());
    const std::optional<VersionAlignment> &alignment = m_editing->alignment();
    m_alignBanner->setVisible(alignment.has_value());
    if (!alignment)
        return;
    // Sets the number of blocks against the number of pasted pieces, for example "EN 12 · DE 13",
    // so a mismatch is visible at once.
    m_alignCounts->setText(m_editing->original().toUpper() + u' '
                           + QString::number(alignment->blockIds.size()) + QStringLiteral(" · ")
                           + alignment->lang.toUpper() + u' ' + QString::number(alignment->pieceCount));
    m_alignNote->setVisible(!alignment->lined());
    // The seam counts from 0 and the reader from 1, so seam 4 is named as row 5.
    m_alignNote->setText(l10n::l10n(this).versionAlignNote(int(alignment->seam + 1)));
}

void VersionsEditor::rebuildHeads()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskColors &colors = desk(this);
    const bool tappable = !m_editing->frozen() && !aligning();
    const QString headText = m_editing->original().toUpper() + QStringLiteral(" · ")
        + texts.versionOriginal().toUpper();
    QString head = QStringLiteral("<span style=\"color:%1\">%2</span>")
                       .arg(hex(colors.text2), headText.toHtmlEscaped());
    if (tappable)
        head += QStringLiteral("<span style=\"color:%1\">&nbsp;▾</span>").arg(hex(colors.ink(colors.accent)));
    m_originalHead->setText(head);
    QFont font = m_originalHead->font();
    setLogicalPixelSize(font, 11.5);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    m_originalHead->setFont(font);
    auto *original = static_cast<TapLabel *>(m_originalHead);
    // The handler, cursor, arrow and accessible description all follow the same flag, so the head
    // never looks tappable when it is not.
    original->onTap = tappable ? std::function<void()>([this] { chooseOriginal(); })
                               : std::function<void()>();
    original->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    original->setAccessibleDescription(tappable ? QStringLiteral("button") : QString());

    const std::optional<QString> &language = m_editing->selected();
    // Without a chosen language there is no version to describe, and the rest of the method needs
    // one.
    m_versionHead->setVisible(language.has_value());
    if (!language)
        return;
    const VersionTally tally = m_editing->tally(*language);
    const std::optional<QString> engine = versionMadeByEngine(m_editing->script(), *language);
    const QString madeBy = engine ? QStringLiteral("✦ ") + deskVersionMadeBy(texts, *engine)
                                  : texts.versionByHand();
    // Joins the language, the maker and the count of covered rows, ending for example in "8/12"
    // when eight of twelve blocks have a translation.
    m_madeBy->setText(language->toUpper() + QStringLiteral(" · ") + madeBy + QStringLiteral(" · ")
                      + QString::number(tally.covered) + u'/' + QString::number(tally.rows));
    const bool frozen = m_editing->frozen();
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(m_editing->script(), *language);
    for (DeskIconButton *button : {m_acceptAll, m_clearAll, m_remove})
        button->setVisible(!aligning());
    // Depends on unchecked texts alone, while the two buttons below are also locked by the frozen
    // state.
    m_acceptAll->setDisabledState(m_editing->unchecked().isEmpty());
    m_clearAll->setDisabledState(frozen || !version || version->blocks.isEmpty());
    m_remove->setDisabledState(frozen);
}

// Shows one of two sets of buttons: cancel and done during an alignment, otherwise paste, joined
// by cancel and save while an edit has unsaved changes.
void VersionsEditor::rebuildFooter()
{
    const bool align = aligning();
    m_paste->setVisible(!align);
    m_paste->setDisabledState(m_editing->frozen());
    const bool dirty = !align && m_editing->editDirty();
    m_cancelEdit->setVisible(dirty);
    m_saveEdit->setVisible(dirty);
    m_cancelPaste->setVisible(align);
    m_done->setVisible(align);
}

// Opens the picker and passes on its answer. The guard stands here, in one place: a callback runs
// only while the editor exists and is open, which is why the callers may capture a plain this.
// Leaving out `dismissed` means that closing the picker does nothing.
void VersionsEditor::pickLanguage(bool forOriginal, std::function<void(const QString &)> picked,
                                  std::function<void()> dismissed)
{
    const QList<VersionPickerEntry> entries = versionPickerEntries(m_editing->script(), m_editing->original(),
                                                                   forOriginal, m_editing->detected(),
                                                                   interfaceLanguage());
    QPointer<VersionsEditor> self(this);
    m_dialog = showVersionsLanguagePicker(this, entries, forOriginal,
                                          [self, picked = std::move(picked),
                                           dismissed = std::move(dismissed)](std::optional<QString> code) {
                                              if (!self || self->m_finished)
                                                  return;
                                              if (code)
                                                  picked(*code);
                                              else if (dismissed)
                                                  dismissed();
                                          });
}

// For an editor opened on a script without any version: it asks for the first language, and closes
// again if none can be or is chosen, as there would be nothing to edit.
void VersionsEditor::startAddingFirst()
{
    if (!ScriptVersions::versionLanguages(m_editing->script()).isEmpty())
        return;
    if (m_editing->frozen() || aligning()) {
        closeEditor();
        return;
    }
    pickLanguage(
        false, [this](const QString &code) { m_editing->addVersion(code); },
        [this] {
            // Checked again, since an update from outside may have brought a version while the
            // picker was open; then the editor stays.
            if (ScriptVersions::versionLanguages(m_editing->script()).isEmpty())
                closeEditor();
        });
}

void VersionsEditor::add()
{
    if (m_editing->frozen() || aligning())
        return;
    pickLanguage(false, [this](const QString &code) { m_editing->addVersion(code); });
}

void VersionsEditor::chooseOriginal()
{
    if (m_editing->frozen() || aligning())
        return;
    pickLanguage(true, [this](const QString &code) { m_editing->setOriginal(code); });
}

void VersionsEditor::removeSelected()
{
    const std::optional<QString> language = m_editing->selected();
    if (!language || m_editing->frozen())
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskQuestion question{.objectName = VersionsKeys::removeAsk.toString(),
                                .title = texts.versionRemoveAsk(versionLanguageName(*language)),
                                .declineLabel = texts.cancel(),
                                .acceptLabel = texts.versionDelete(),
                                .acceptObjectName = VersionsKeys::removeYes.toString(),
                                .acceptColor = versionsRed,
                                .width = 400};
    // The language is copied into the answer, so the version removed is the one named in the
    // question even if another is chosen by then.
    ask(question, [this, language = *language] { m_editing->removeVersion(language); });
}

void VersionsEditor::clearAllSelected()
{
    const std::optional<QString> language = m_editing->selected();
    if (!language || m_editing->frozen())
        return;
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(m_editing->script(), *language);
    // A single block touched by hand is enough to add the extra line to the question.
    bool anyTouched = false;
    if (version)
        for (const auto &[id, block] : version->blocks)
            anyTouched = anyTouched || block.touched;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const DeskQuestion question{.objectName = VersionsKeys::clearAllAsk.toString(),
                                .title = texts.versionClearAllAsk(versionLanguageName(*language)),
                                .body = anyTouched ? texts.versionClearAllHand() : QString(),
                                .declineLabel = texts.cancel(),
                                .acceptLabel = texts.versionClearAll(),
                                .acceptObjectName = VersionsKeys::clearAllYes.toString(),
                                .acceptColor = versionsRed,
                                .width = 420};
    ask(question, [this, language = *language] {
        // The translator stops its run and forgets its failure first.
        if (m_translator) {
            m_translator->clearAll();
            return;
        }
        // Read again because the script may have changed while the question stood open.
        const std::optional<ScriptVersion> now = ScriptVersions::versionOf(m_editing->script(), language);
        // clearBlock() is given only a block id, not a language. If another language has been
        // chosen in the meantime, nothing is cleared, as the wrong texts would be hit.
        if (!now || m_editing->selected() != language)
            return;
        // Goes through the ids of the local copy, so the clearing does not disturb the loop.
        for (const QString &id : now->blocks.keys())
            m_editing->clearBlock(id);
    });
}

// Declining and dismissing come to the same: without a clear yes, onYes does not run. The question
// is copied into the builder, as it belongs to the caller.
void VersionsEditor::ask(const DeskQuestion &question, std::function<void()> onYes)
{
    QPointer<VersionsEditor> self(this);
    m_dialog = showDeskModal<bool>(
        this,
        [this, question](const DeskModalRoute<bool> &route) -> QWidget * {
            QWidget *host = deskModalHost(this);
            return new DeskModalCard(deskQuestionCard(host, question, route), question.width, std::nullopt,
                                     host);
        },
        // A yes counts only while the editor is still open.
        [self, onYes = std::move(onYes)](std::optional<bool> yes) {
            if (self && !self->m_finished && yes.value_or(false))
                onYes();
        });
}

// A paste needs a version to go into. If none is chosen, a language is picked first, and the paste
// card follows only if that version could be added.
void VersionsEditor::paste()
{
    if (m_editing->frozen() || aligning())
        return;
    if (m_editing->selected()) {
        askPaste();
        return;
    }
    pickLanguage(false, [this](const QString &code) {
        if (m_editing->addVersion(code))
            askPaste();
    });
}

// Opens the card for the chosen language. An answer without a text means it was dismissed, and
// nothing is pasted.
void VersionsEditor::askPaste()
{
    const std::optional<QString> language = m_editing->selected();
    if (!language)
        return;
    QPointer<VersionsEditor> self(this);
    m_dialog = showVersionsPasteCard(this, m_editing->script(), m_editing->original(), *language,
                                     [self](std::optional<QString> text) {
                                         if (self && !self->m_finished && text)
                                             self->m_editing->paste(*text);
                                     });
}

// Splits the seam row where the cursor stands in its field, or without a given place when the
// field cannot be asked.
void VersionsEditor::splitAtCursor()
{
    const std::optional<VersionAlignment> &alignment = m_editing->alignment();
    if (!alignment)
        return;
    // Copied because alignEdit() below changes the alignment that the reference looks into.
    const qsizetype seam = alignment->seam;
    std::optional<qsizetype> offset;
    // Rows exist only near the viewport, so there may be no widget for the seam; the offset then
    // stays empty.
    if (auto *row = static_cast<VersionsRow *>(m_rows->rowWidget(seam))) {
        VersionsCellField *field = row->cell()->field();
        const QString text = field->toPlainText();
        const QTextCursor cursor = field->textCursor();
        if (cursor.anchor() >= 0 && cursor.position() >= 0) {
            // Stores the text as it stands in the field first, so the split works on the same text
            // the offset was measured in.
            m_editing->alignEdit(seam, text);
            qsizetype leading = 0;
            while (leading < text.size() && text[leading].isSpace())
                ++leading;
            // Counts from the first character that is not a space, so that the offset fits the
            // text without its leading spaces. In "  Hello world" with the cursor right after
            // "Hello", the anchor is 7 and the offset 7 - 2 = 5.
            offset = cursor.anchor() - leading;
        }
    }
    m_editing->split(seam, offset);
}

void VersionsEditor::showKeptOwn()
{
    m_keptOwn->show();
    // The notice itself is the timer's context, so if it is destroyed before the time is up, the
    // callback does not run.
    QTimer::singleShot(keptOwnMs, m_keptOwn, [notice = m_keptOwn] { notice->hide(); });
}

} // namespace kestrovale
