#include "kestrovale/library/source_pickers.h"

#include "picker_parts.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_text_line.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/library/desktop_script_sources.h"
#include "kestrovale/library/source_picker_sources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr double cardWidth = 560;
constexpr double cardHeight = 620;

QString keyOf(QStringView prefix, const QString &id)
{
    return prefix.toString() + id;
}

QLabel *centredLine(const QString &text, QRgb color, QStringView key, QWidget *parent)
{
    QLabel *label = deskTextLine(text, 13, QFont::Normal, color, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(key.toString());
    return label;
}

} // namespace

SourcePickerBody::SourcePickerBody(SourcePickerTexts texts, SourcePickerModel *model,
                                   std::function<void()> onDone, QWidget *parent)
    : QWidget(parent), m_texts(std::move(texts)), m_model(model), m_onDone(std::move(onDone))
{
    setObjectName(source_picker_keys::card.toString());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 12);
    column->setSpacing(12);

    auto *header = new QHBoxLayout();
    header->setSpacing(12);
    QLabel *title = deskTextLine(this, 15, QFont::Bold);
    title->setText(m_texts.title);
    title->setWordWrap(false);
    title->setObjectName(QStringLiteral("source-picker-title"));
    header->addWidget(title, 1);
    m_done = new DeskButton(
        QString(),
        [this] {
            if (m_onDone)
                m_onDone();
        },
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::sm}, this);
    m_done->setObjectName(source_picker_keys::done.toString());
    header->addWidget(m_done);
    column->addLayout(header);

    m_search = new DeskField(DeskFieldOptions{.icon = QStringLiteral("search"),
                                              .placeholder = m_texts.searchHint,
                                              .onChanged =
                                                  [this](const QString &text) {
                                                      if (m_model)
                                                          m_model->setQuery(text);
                                                  },
                                              .autofocus = true},
                             this);
    m_search->setObjectName(source_picker_keys::search.toString());
    column->addWidget(m_search);

    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The results lie on the card itself.
    QPalette clear = scroll->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    m_results = new QWidget(scroll);
    m_results->setAutoFillBackground(false);
    m_resultsLayout = new QVBoxLayout(m_results);
    m_resultsLayout->setContentsMargins(0, 0, 0, 0);
    m_resultsLayout->setSpacing(2);
    scroll->setWidget(m_results);
    column->addWidget(scroll, 1);

    if (m_model)
        connect(m_model, &SourcePickerModel::changed, this, &SourcePickerBody::rebuild);
    rebuild();
}

void SourcePickerBody::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        rebuild();
}

void SourcePickerBody::rebuild()
{
    // The body is made before the modal takes it: until then its window
    // carries no palette and catalog of its own, and it waits.
    if (!DeskThemeScope::of(this) || !l10n::AppLocalizations::of(this))
        return;
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &words = *l10n::AppLocalizations::of(this);
    m_done->setLabel(words.sourcePickerDone());
    QPalette line = m_divider->palette();
    line.setColor(QPalette::Window, QColor::fromRgba(colors.line));
    m_divider->setPalette(line);

    // Rows go once their own events are over: a toggle may rebuild from
    // inside the row's press.
    while (QLayoutItem *item = m_resultsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (!m_model)
        return;
    if (m_model->loading()) {
        auto *spinner = new PickerSpinner(colors.text2, 18, m_results);
        spinner->setObjectName(source_picker_keys::loading.toString());
        m_resultsLayout->addStretch(1);
        m_resultsLayout->addWidget(spinner, 0, Qt::AlignHCenter);
        m_resultsLayout->addStretch(1);
    } else if (m_model->error()) {
        m_resultsLayout->addStretch(1);
        m_resultsLayout->addWidget(centredLine(words.sourceConnectFailed(*m_model->error()),
                                               colors.ink(failureOrange), source_picker_keys::failed,
                                               m_results));
        m_resultsLayout->addStretch(1);
    } else if (m_model->items().isEmpty()) {
        m_resultsLayout->addStretch(1);
        m_resultsLayout->addWidget(centredLine(words.sourcePickerEmpty(), colors.text2,
                                               source_picker_keys::empty, m_results));
        m_resultsLayout->addStretch(1);
    } else {
        for (const SourcePickItem &item : m_model->items())
            m_resultsLayout->addWidget(rowFor(item));
        m_resultsLayout->addStretch(1);
    }
}

QWidget *SourcePickerBody::rowFor(const SourcePickItem &item)
{
    const DeskColors &colors = desk(this);
    const l10n::AppLocalizations &words = *l10n::AppLocalizations::of(this);
    const QString id = item.id;
    const auto toggle = [model = m_model, id] {
        if (model)
            model->toggle(id);
    };

    auto *inside = new QWidget();
    auto *line = new QHBoxLayout(inside);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    const QString title = isBlankText(item.title) ? words.handoffUntitledScript() : item.title;
    auto *name = new PickerTitleLine(title, colors.text, inside);
    QFont font = name->font();
    setLogicalPixelSize(font, 13.5);
    name->setFont(font);
    name->setObjectName(QStringLiteral("source-picker-title-") + id);
    line->addWidget(name, 1);
    if (m_model->isPinned(id)) {
        auto *added = new QWidget(inside);
        added->setObjectName(keyOf(source_picker_keys::addedPrefix, id));
        auto *mark = new QHBoxLayout(added);
        mark->setContentsMargins(0, 0, 0, 0);
        mark->setSpacing(5);
        mark->addWidget(new DeskIcon(
            DeskIconSpec{.name = QStringLiteral("check"), .size = 14, .color = colors.accent}, added));
        mark->addWidget(deskTextLine(words.sourcePickerAdded(), 12.5, QFont::DemiBold,
                                     colors.ink(colors.accent), added));
        line->addWidget(added);
    } else {
        auto *add = new DeskButton(words.sourcePickerAdd(), toggle,
                                   DeskButtonOptions{.kind = DeskButtonKind::gray,
                                                     .size = DeskButtonSize::sm,
                                                     .icon = QStringLiteral("plus")},
                                   inside);
        add->setObjectName(keyOf(source_picker_keys::addPrefix, id));
        line->addWidget(add);
    }
    auto *row = new HoverRow(inside, HoverRowOptions{.onTap = toggle, .height = 40}, m_results);
    row->setObjectName(keyOf(source_picker_keys::rowPrefix, id));
    return row;
}

QCoro::Task<> showSourcePicker(QWidget *context, SourcePickerTexts texts, SourcePickerSource source,
                               std::shared_ptr<TimerSource> timers)
{
    const auto closed = QueuedOneShot<bool>::make(QCoreApplication::instance());
    auto model = std::make_shared<SourcePickerModel>(std::move(source), std::move(timers));
    DeskModalOverlay *overlay = showDeskModal<bool>(
        context,
        [texts, model](const DeskModalRoute<bool> &route) -> QWidget * {
            auto *body = new SourcePickerBody(texts, model.get(), [route] { route.close(true); });
            return new DeskModalCard(body, cardWidth, cardHeight);
        },
        [model, closed](std::optional<bool> done) {
            // The modal is gone first; only then does "Done" sync.
            if (done)
                model->finish();
            else
                model->dismiss();
            closed->complete(true);
        });
    // A layer that goes without closing (its window went) ends the picker too.
    QObject::connect(overlay, &QObject::destroyed, [model, closed] {
        model->dismiss();
        closed->complete(true);
    });
    model->open();
    auto waiting = closed->wait();
    co_await waiting;
}

QCoro::Task<> showNotionPicker(QWidget *context, DesktopScriptSources &hub)
{
    const l10n::AppLocalizations &words = *l10n::AppLocalizations::of(context);
    auto showing = showSourcePicker(
        context, SourcePickerTexts{words.sourcePickerNotionTitle(), words.sourcePickerSearchNotion()},
        notionPickerSource(hub));
    co_await showing;
}

QCoro::Task<> showGdocsPicker(QWidget *context, DesktopScriptSources &hub)
{
    const l10n::AppLocalizations &words = *l10n::AppLocalizations::of(context);
    auto showing = showSourcePicker(
        context, SourcePickerTexts{words.sourcePickerGdocsTitle(), words.sourcePickerSearchGdocs()},
        gdocsPickerSource(hub));
    co_await showing;
}

} // namespace kestrovale
