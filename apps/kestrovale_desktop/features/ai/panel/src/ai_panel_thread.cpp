/*
 * Fills the middle of the open panel, switching between a loading mark, a connect screen, a
 * first-run line and the list of turns. All four are built once and stay in the layout; refresh()
 * shows the one that fits the model's state and then brings the list up to date. Turn widgets are
 * cached by turn id together with a fingerprint, and only those whose fingerprint changed are made
 * again. Widgets that are no longer needed leave through aiDiscard, which the model menu uses as
 * well.
 */
#include "ai_panel_thread.h"

#include "ai_panel_parts.h"
#include "ai_turn_views.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai/ai_panel_model.h"
#include "kestrovale/desktop_ai_panel/ai_panel_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

QWidget *loadingMark(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(aiLoadingKey.toString());
    auto *centre = new QVBoxLayout(box);
    // One share of stretch above and two below place the mark above the middle: of 300 spare
    // pixels, 100 go above it and 200 below.
    centre->addStretch(1);
    centre->addWidget(new SyncDot(SyncState::syncing, box), 0, Qt::AlignCenter);
    centre->addStretch(2);
    return box;
}

QWidget *connectScreen(AiPanelModel &model, QWidget *parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *box = new QWidget(parent);
    box->setObjectName(aiConnectScreenKey.toString());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(32, 0, 32, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(aiSparkleTile(44, 22, box), 0, Qt::AlignHCenter);
    column->addSpacing(14);
    // Captures by reference, which holds because the helper is used only inside this function.
    auto centred = [&](const QString &text, double size, QFont::Weight weight, DeskInkLabel::Role role) {
        DeskInkLabel *label = aiPlainLabel(text, size, weight, std::move(role), box);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        return label;
    };
    centred(texts.aiConnectToStart(), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; });
    column->addSpacing(6);
    centred(texts.aiConnectToStartDetail(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.text2; });
    column->addSpacing(6);
    centred(texts.aiConnectToStartSent(), 11.5, QFont::Normal, [](const DeskColors &c) { return c.text3; });
    column->addSpacing(16);
    // The button's handler outlives this call, so it copies a pointer to the model, which has to
    // outlive the button.
    AiPanelModel *to = &model;
    auto *open = new DeskButton(
        texts.aiConnectAction(), [to] { to->openConnect(); },
        DeskButtonOptions{.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm, .icon = u"key"_s}, box);
    open->setObjectName(aiConnectKey.toString());
    column->addWidget(open, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return box;
}

QWidget *firstRunLine(QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(aiFirstRunKey.toString());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 18, 18, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new DeskIcon(DeskIconSpec{.name = u"sparkle"_s, .size = 16, .color = desk(parent).accent},
                                box),
                   0, Qt::AlignTop);
    row->addWidget(aiPlainLabel(
                       l10n::l10n(parent).aiFirstRunIntro(), 13, QFont::Normal,
                       [](const DeskColors &c) { return c.text2; }, box),
                   1);
    column->addLayout(row);
    // Takes the remaining height, so the line stays at the top instead of spreading over the
    // panel.
    column->addStretch(1);
    return box;
}

// Clears the whole subtree, since buttons inside a view carry keys too. A discarded widget lives
// on until the event loop deletes it, and a replacement may already bear the same name.
void clearKeys(QObject *object)
{
    object->setObjectName(QString());
    for (QObject *child : object->children())
        clearKeys(child);
}

} // namespace

void aiDiscard(QWidget *widget)
{
    widget->hide();
    clearKeys(widget);
    widget->deleteLater();
}

// The four views are created as children of this widget before any layout exists; the column then
// gives each the same stretch, so whichever is visible fills the space.
AiPanelThread::AiPanelThread(AiPanelModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_loading(loadingMark(this)), m_connect(connectScreen(model, this)),
      m_firstRun(firstRunLine(this)), m_scroll(new QScrollArea(this))
{
    setObjectName(aiThreadKey.toString());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_loading, 1);
    column->addWidget(m_connect, 1);
    column->addWidget(m_firstRun, 1);
    column->addWidget(m_scroll, 1);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(16, 16, 16, 16);
    m_list->setSpacing(12);
    // Keeps a short thread at the top; refreshTurns() puts this stretch back after each new
    // layout.
    m_list->addStretch(1);
    m_scroll->setWidget(content);
    // Comes last because refreshTurns() needs both m_list and the scroll area's content widget.
    refresh();
}

void AiPanelThread::refresh()
{
    // Each condition rules out the ones before it, so exactly one view is visible: loading wins
    // over disconnected, and disconnected over an empty thread.
    const bool loading = m_model.loading();
    const bool disconnected = !loading && m_model.connection() == AiConnectionState::disconnected;
    const bool empty = !loading && !disconnected && m_model.turns().isEmpty();
    m_loading->setVisible(loading);
    m_connect->setVisible(disconnected);
    m_firstRun->setVisible(empty);
    m_scroll->setVisible(!loading && !disconnected && !empty);
    // Runs even while the list is hidden, so views of removed turns are dropped and the list is
    // ready when it appears.
    refreshTurns();
}

void AiPanelThread::refreshTurns()
{
    QWidget *content = m_scroll->widget();
    QSet<quint64> present;
    QList<QWidget *> order;
    // If turns 1, 2, 3 become 1, 3, 4 and 3 has changed, this loop keeps the view of 1, replaces
    // that of 3 and makes one for 4; the loop after it discards the view of 2.
    for (const AiTurn &turn : m_model.turns()) {
        present.insert(turn.id);
        const QString print = aiTurnFingerprint(turn, m_model);
        auto found = m_entries.find(turn.id);
        if (found == m_entries.end() || found->fingerprint != print) {
            if (found != m_entries.end() && found->view)
                aiDiscard(found->view);
            Entry made{makeAiTurnView(turn, m_model, content), print};
            // Stored even when the view is null, so such a turn is not built again until its
            // fingerprint changes.
            found = m_entries.insert(turn.id, made);
        }
        if (found->view)
            order.append(found->view);
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        if (it->view)
            aiDiscard(it->view);
        // erase() returns the next entry, so the iterator is advanced here or by ++it above, never
        // by both.
        it = m_entries.erase(it);
    }
    // Laid out again in the thread's order; the stretch stays last.
    while (m_list->count() > 0)
        delete m_list->takeAt(0);
    for (QWidget *view : order) {
        m_list->addWidget(view);
        view->show();
    }
    m_list->addStretch(1);
}

} // namespace kestrovale
