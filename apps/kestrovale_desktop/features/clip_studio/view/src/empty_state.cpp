/*
 * Lays out the icon, texts, buttons, spinner and error line shown while a project has no sources.
 * The constructor creates the widgets with empty texts, and setState() then applies the busy flag
 * and the error. It ends in retranslate(), which fills in strings and colours as soon as a
 * localization scope is found. Language and palette changes run retranslate() again, while a
 * resize decides whether the two buttons stand side by side or stacked.
 */
#include "empty_state.h"

#include "studio_spinner.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QEvent>
#include <QPainter>
#include <QBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrovale {

namespace {

// Shared by the button row's spacing and the fit test in resizeEvent(), so that the test measures
// the row as it is laid out.
constexpr int buttonGap = 10;

/// The rounded tile behind the video icon, washed in the accent.
class IconTile final : public QWidget
{
public:
    static constexpr int edge = 64;

    explicit IconTile(QWidget *parent) : QWidget(parent) { setFixedSize(edge, edge); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at each paint, so the tile stores none that would need updating
        // when the theme changes.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(desk(this).accentSoft()));
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

} // namespace

EmptyState::EmptyState(std::function<void()> onImport, std::function<void()> onPull, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    // Equal stretches above and below keep the column in the vertical middle.
    outer->addStretch();
    auto *column = new QWidget(this);
    column->setMaximumWidth(maximumColumnWidth);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch();

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tile = new IconTile(column);
    m_icon = new DeskIcon(DeskIconSpec{.name = QStringLiteral("video"), .size = 30}, tile);
    // The tile has no layout, so the icon is centred by hand: (64 - 30) / 2 leaves 17 pixels on
    // each side. The 30 has to match the icon size given above.
    m_icon->move((IconTile::edge - 30) / 2, (IconTile::edge - 30) / 2);
    layout->addWidget(tile, 0, Qt::AlignHCenter);
    layout->addSpacing(18);

    m_title = new DeskInkLabel(
        QString(), 20, QFont::Bold, [](const DeskColors &c) { return c.text; }, column);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addSpacing(8);
    m_body = new DeskInkLabel(
        QString(), 13, QFont::Normal, [](const DeskColors &c) { return c.text2; }, column);
    m_body->setAlignment(Qt::AlignHCenter);
    m_body->setWordWrap(true);
    layout->addWidget(m_body);
    layout->addSpacing(22);

    auto *buttons = new QWidget(column);
    m_buttonRow = new QBoxLayout(QBoxLayout::LeftToRight, buttons);
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(buttonGap);
    m_import = new DeskButton(QString(), std::move(onImport),
                              DeskButtonOptions{.kind = DeskButtonKind::filled,
                                                .size = DeskButtonSize::lg,
                                                .icon = QStringLiteral("download")},
                              buttons);
    m_import->setObjectName(QStringLiteral("editorImport"));
    m_pull = new DeskButton(QString(), std::move(onPull),
                            DeskButtonOptions{.kind = DeskButtonKind::gray,
                                              .size = DeskButtonSize::lg,
                                              .icon = QStringLiteral("phone")},
                            buttons);
    m_pull->setObjectName(QStringLiteral("editorPullFromPhone"));
    m_buttonRow->addWidget(m_import);
    m_buttonRow->addWidget(m_pull);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);

    m_spinner = new StudioSpinner(column);
    m_spinner->setObjectName(QStringLiteral("editorImportSpinner"));
    layout->addSpacing(16);
    layout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_error = new DeskInkLabel(
        QString(), 13, QFont::Medium, [](const DeskColors &c) { return c.ink(errorRed); }, column);
    m_error->setObjectName(QStringLiteral("editorImportError"));
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setWordWrap(true);
    layout->addWidget(m_error);
    // Hides the spinner and the error line from the start. It must stay last, since setState()
    // touches widgets made throughout this constructor.
    setState({});
}

// Busy disables the import button but leaves the pull button as it is. Without an error the line
// is emptied and hidden, so it takes no room in the column.
void EmptyState::setState(EmptyStateState state)
{
    m_state = std::move(state);
    m_import->setDisabledState(m_state.busy);
    m_spinner->setVisible(m_state.busy);
    m_error->setText(m_state.error.value_or(QString()));
    m_error->setVisible(m_state.error.has_value());
    retranslate();
}

// Outside a localization scope the texts stay as they are. The screen calls setState() again after
// it gets a new parent, which leads back here.
void EmptyState::retranslate()
{
    if (!l10n::LocalizationScope::of(this))
        return;
    const auto &strings = l10n::l10n(this);
    m_title->setText(strings.editorEmptyTitle());
    m_body->setText(strings.editorEmptyBody());
    m_import->setLabel(strings.editorImport());
    m_pull->setLabel(strings.editorPullFromPhone());
    m_icon->setColor(desk(this).accent);
    m_spinner->setColor(desk(this).text3);
}

void EmptyState::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Side by side while they fit, else one above the other.
    const int needed = m_import->sizeHint().width() + buttonGap + m_pull->sizeHint().width();
    // The 24 keeps some air at the sides. A width of 500 gives min(476, 420) = 420, so buttons
    // needing exactly 420 with their gap still stand side by side; a width of 400 gives 376 and
    // stacks them.
    const int room = std::min(width() - 24, maximumColumnWidth);
    m_buttonRow->setDirection(room >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void EmptyState::changeEvent(QEvent *event)
{
    // A palette change counts too, because the icon and the spinner hold colours that
    // retranslate() sets.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace kestrovale
