// Screenshots of a desk menu, a modal card over its barrier, hover rows,
// section labels, status marks, the save HUD, the script-source badges and the
// design package's grouped list with a help label, in both palettes, checked at
// probed pixels and put together as one contact sheet
// (docs/design/menus-cards-lists.png is a copy of the one this writes).

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/kestrovale_button.h"
#include "kestrovale/design/controls/kestrovale_list_group.h"
#include "kestrovale/design/controls/kestrovale_row.h"
#include "kestrovale/design/controls/kestrovale_switch_tile.h"
#include "kestrovale/design/controls/switch_painter.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/components/save_hud.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/components/source_badge.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/l10n/localization_scope.h"
#include "support/contact_sheet.h"
#include "support/desk_test_window.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double ratio = 2.0;

/// Shows a picture taken of another window (a pop-up, a modal stage).
class Picture : public QWidget
{
public:
    Picture(QImage image, QWidget *parent) : QWidget(parent), m_image(std::move(image))
    {
        setFixedSize((QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(QRectF(rect()), m_image);
    }

private:
    QImage m_image;
};

QImage renderAt2x(QWidget *widget)
{
    return renderAt(widget, ratio);
}

void settle(QWidget *root)
{
    QCoreApplication::processEvents();
    for (ColorTween *tween : root->findChildren<ColorTween *>())
        tween->finish();
    for (Tween *tween : root->findChildren<Tween *>())
        tween->finish();
    QCoreApplication::processEvents();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 13);
    label->setFont(font);
    return label;
}

/// A stage with a menu open on it: the menu's window drawn where it stands.
struct MenuStage {
    DeskWindow window;
    QPointer<DeskMenu> menu; // closed by Qt when another window shows
    QImage picture;
    /// Where the menu's box and a point of its hovered entry lie in the picture, at one pixel per unit.
    QRectF menuBox;
    QPoint inHoveredRow;

    explicit MenuStage(bool dark) : window(dark)
    {
        window->setAutoFillBackground(true);
        window->resize(220, 240);
        auto *more = new DeskButton(
            u"More"_s, [] {}, {.kind = DeskButtonKind::gray, .icon = u"ellipsis"_s}, window.get());
        more->move(12, 12);
        more->resize(more->sizeHint());
        window->move(0, 0);
        window->show();
        QList<DeskMenuAction> actions = {{u"pen"_s, u"Rename"_s, [] {}, std::nullopt},
                                         {u"copy"_s, u"Duplicate"_s, [] {}, std::nullopt},
                                         {u"export"_s, u"Export as PDF…"_s, [] {}, std::nullopt},
                                         {u"trash"_s, u"Delete"_s, [] {}, 0xFFFF453A}};
        menu = showDeskMenu(actions, more, {.at = more->mapToGlobal(QPoint(0, more->height() + 4))});
        enter(menu->rows()[1]);
        settle(menu);
        picture = renderAt2x(window.get());
        QPainter painter(&picture);
        const QPoint at = menu->pos() - window->mapToGlobal(QPoint());
        painter.drawImage(QRectF(at, QSizeF(menu->size())), renderAt2x(menu));
        menuBox = menu->boxRect().translated(at);
        DeskMenuRow *hovered = menu->rows()[1];
        inHoveredRow = hovered->mapTo(menu, QPoint(hovered->width() - 10, 18)) + at;
    }
    ~MenuStage()
    {
        if (menu)
            menu->close();
    }
};

/// A stage with a modal card shown over it.
struct ModalStage {
    DeskWindow window;
    DeskModalOverlay *overlay = nullptr;
    DeskModalCard *card = nullptr;

    explicit ModalStage(bool dark) : window(dark)
    {
        window->setAutoFillBackground(true);
        window->resize(470, 240);
        auto *under = new QVBoxLayout(window.get());
        under->addWidget(caption(u"Scripts behind the barrier"_s, window.get()));
        under->addStretch(1);
        window->move(0, 0);
        window->show();
        overlay = showDeskModal<bool>(
            window.get(),
            [this](const DeskModalRoute<bool> &) {
                auto *content = new QWidget;
                auto *column = new QVBoxLayout(content);
                column->setContentsMargins(20, 18, 20, 16);
                column->setSpacing(10);
                auto *title = new QLabel(u"Delete “Keynote”?"_s, content);
                QFont bold = title->font();
                bold.setWeight(QFont::DemiBold);
                setLogicalPixelSize(bold, 15);
                title->setFont(bold);
                column->addWidget(title);
                column->addWidget(new QLabel(u"The script and its versions go to the bin."_s, content));
                auto *buttons = new QHBoxLayout;
                buttons->addStretch(1);
                buttons->addWidget(new DeskButton(
                    u"Cancel"_s, [] {}, {.kind = DeskButtonKind::gray}, content));
                buttons->addWidget(new DeskButton(
                    u"Delete"_s, [] {}, {}, content));
                column->addLayout(buttons);
                card = new DeskModalCard(content, 320);
                return card;
            },
            {});
        settle(window.get());
        overlay->transition()->finish();
        QCoreApplication::processEvents();
    }
};

struct ListsSheet {
    DeskWindow window;
    MenuStage menuStage;
    ModalStage modalStage;
    QMap<QString, QWidget *> probes;

    explicit ListsSheet(bool dark) : window(dark), menuStage(dark), modalStage(dark)
    {
        QWidget *root = window.get();
        l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
        root->setAutoFillBackground(true);
        root->setFixedWidth(760);
        auto *column = new QVBoxLayout(root);
        column->setContentsMargins(24, 20, 24, 24);
        column->setSpacing(10);
        auto heading = [&](const QString &text) { column->addWidget(new SectionLabel(text, nullptr, root)); };
        auto row = [&]() {
            auto *holder = new QWidget(root);
            holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            auto *line = new QHBoxLayout(holder);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(16);
            column->addWidget(holder);
            return std::pair{holder, line};
        };

        heading((dark ? u"Dark"_s : u"Light"_s) + u" · a menu and a modal card"_s);
        {
            auto [holder, line] = row();
            auto *menu = new Picture(menuStage.picture, holder);
            auto *modal = new Picture(renderAt2x(modalStage.window.get()), holder);
            line->addWidget(menu, 0, Qt::AlignTop);
            line->addWidget(modal, 0, Qt::AlignTop);
            line->addStretch(1);
            probes.insert(u"menu"_s, menu);
            probes.insert(u"modal"_s, modal);
        }

        heading(u"Hover rows: plain, hovered, selected"_s);
        {
            auto [holder, line] = row();
            auto *rows = new QWidget(holder);
            rows->setFixedWidth(300);
            auto *list = new QVBoxLayout(rows);
            list->setContentsMargins(0, 0, 0, 0);
            list->setSpacing(2);
            for (const auto &[name, selected] :
                 {std::pair{u"Keynote"_s, false}, {u"Weekly update"_s, false}, {u"Product launch"_s, true}}) {
                auto *content = new QWidget;
                auto *inside = new QHBoxLayout(content);
                inside->setContentsMargins(0, 0, 0, 0);
                inside->setSpacing(8);
                inside->addWidget(new DeskIcon({.name = u"doc"_s, .size = 15}, content));
                inside->addWidget(caption(name, content), 1);
                auto *hoverRow = new HoverRow(content, {.onTap = [] {}, .selected = selected}, rows);
                list->addWidget(hoverRow);
                probes.insert(name, hoverRow);
            }
            line->addWidget(rows, 0, Qt::AlignTop);

            auto *marks = new QWidget(holder);
            auto *markColumn = new QVBoxLayout(marks);
            markColumn->setContentsMargins(0, 0, 0, 0);
            markColumn->setSpacing(10);
            markColumn->addWidget(new SectionLabel(
                u"Speech packs"_s, new DeskPill(u"Beta"_s, PillTone::accent, {.small = true}), marks));
            auto *dots = new QWidget(marks);
            auto *dotRow = new QHBoxLayout(dots);
            dotRow->setContentsMargins(0, 0, 0, 0);
            dotRow->setSpacing(8);
            auto *live = new StatusDot(0xFF30D158, 8, false, dots);
            auto *pulsing = new StatusDot(0xFFFF9F0A, 8, true, dots);
            pulsing->pulse()->animation()->setCurrentTime(750);
            auto *sync = new SyncDot(SyncState::syncing, dots);
            sync->spin()->setCurrentTime(175);
            sync->spin()->pause();
            pulsing->pulse()->animation()->pause();
            dotRow->addWidget(live);
            dotRow->addWidget(caption(u"Online"_s, dots));
            dotRow->addWidget(pulsing);
            dotRow->addWidget(caption(u"Pulsing"_s, dots));
            dotRow->addWidget(sync);
            dotRow->addWidget(caption(u"Syncing"_s, dots));
            dotRow->addStretch(1);
            markColumn->addWidget(dots);
            auto *hud = new SaveHud(true, u"Saved"_s, u"check"_s, 0xFF30D158, marks);
            markColumn->addWidget(hud, 0, Qt::AlignLeading);
            line->addWidget(marks, 1, Qt::AlignTop);
            probes.insert(u"hud"_s, hud);
            probes.insert(u"live"_s, live);
        }

        heading(u"Script sources"_s);
        {
            auto [holder, line] = row();
            for (const ScriptSource source : {ScriptSource::local, ScriptSource::file, ScriptSource::notion,
                                              ScriptSource::icloud, ScriptSource::googleDocs}) {
                const SourceBadge badge = sourceMeta(root, source);
                line->addWidget(new DeskIcon({.name = badge.icon, .size = 15, .color = badge.color}, holder));
                auto *label = caption(badge.label, holder);
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, QColor::fromRgba(window.colors().ink(badge.color)));
                label->setPalette(palette);
                line->addWidget(label);
            }
            line->addStretch(1);
        }

        heading(u"Grouped list of the design package"_s);
        {
            auto *host = new QWidget(root);
            installPackageColors(host, window.colors().window);
            auto *hostColumn = new QVBoxLayout(host);
            hostColumn->setContentsMargins(0, 0, 0, 0);
            auto *title = new WrappingText(u"Show captions under the reading line"_s);
            title->setColorSource([](const QWidget *at) { return KestrovaleColors::of(at).label; });
            QFont font = QApplication::font();
            setLogicalPixelSize(font, 15);
            title->setFont(font);
            auto *help = new KestrovaleHelpLabel(new KestrovaleHelpGlyph(u"What captions show"_s, [] {}),
                                                 title);
            auto *helpRow = new QWidget;
            auto *helpInset = new QHBoxLayout(helpRow);
            helpInset->setContentsMargins(16, 12, 16, 12);
            helpInset->addWidget(help);
            auto *newShow = new KestrovaleRow(u"New show"_s, StandardGlyph::plus, window.colors().accent,
                                              [] {});
            auto *mirror = new KestrovaleSwitchTile(u"Mirror the text"_s, true, [](bool) {});
            auto *group = new KestrovaleListGroup(u"Shows"_s, {newShow, mirror, helpRow}, host);
            group->setFixedWidth(420);
            hostColumn->addWidget(group);
            auto *buttons = new QHBoxLayout;
            buttons->setContentsMargins(16, 10, 16, 0);
            buttons->setSpacing(10);
            for (const KestrovaleButtonKind kind :
                 {KestrovaleButtonKind::filled, KestrovaleButtonKind::tinted, KestrovaleButtonKind::gray,
                  KestrovaleButtonKind::plain, KestrovaleButtonKind::prominent})
                buttons->addWidget(new KestrovaleButton(
                    enumName(kind), [] {}, kind, KestrovaleButtonSize::sm, host));
            buttons->addStretch(1);
            hostColumn->addLayout(buttons);
            column->addWidget(host);
            probes.insert(u"group"_s, group);
            probes.insert(u"mirror"_s, mirror);
        }

        column->addStretch(1);
        root->adjustSize();
        root->resize(root->width(), std::max(root->height(), root->heightForWidth(root->width())) + 8);
        root->move(0, 0);
        root->show();
        enter(probes[u"Weekly update"_s]);
        settle(root);
    }

    QImage of(const QString &name) const { return inWindow(window.get(), probes.value(name)); }
};

class MenusCardsListsSheet : public ::testing::TestWithParam<bool>
{};

TEST_P(MenusCardsListsSheet, ProbedPixelsShowTheSurfaces)
{
    ListsSheet sheet(GetParam());
    const DeskColors &colors = sheet.window.colors();

    // The menu: a panel box, the hovered entry in the hover wash.
    const MenuStage &menu = sheet.menuStage;
    const QRectF box = menu.menuBox;
    auto at2x = [&](QPointF point) { return menu.picture.pixel((point * ratio).toPoint()); };
    EXPECT_TRUE(nearColour(at2x(QPointF(box.center().x(), box.top() + 4)), colors.panel, 2));
    EXPECT_TRUE(nearColour(at2x(menu.inHoveredRow), compositeOver(colors.hover, colors.panel), 2));
    EXPECT_GE(box.width(), DeskMenu::minimumWidth);

    // The modal: the barrier darkens the window at 0.5, the card is the panel.
    ModalStage &modal = sheet.modalStage;
    const QImage stage = modal.window->grab().toImage();
    EXPECT_TRUE(nearColour(stage.pixel(2, stage.height() - 3), compositeOver(0x80000000, colors.window), 2));
    const QRectF cardBox(modal.card->geometry());
    EXPECT_EQ(modal.card->geometry().center(), modal.overlay->rect().center()) << "centred on the barrier";
    EXPECT_TRUE(nearColour(stage.pixel(int(cardBox.left()) + 10, int(cardBox.top()) + 4), colors.panel, 2));
    EXPECT_DOUBLE_EQ(modal.card->cardSize().width(), 320);

    // Rows: the selected wash with its accent edge, the hover wash.
    const QImage selected = sheet.of(u"Product launch"_s);
    EXPECT_TRUE(nearColour(selected.pixel(1, selected.height() / 2), colors.accent));
    EXPECT_TRUE(nearColour(selected.pixel(selected.width() - 4, selected.height() / 2),
                           compositeOver(colors.selected, colors.window), 2));
    const QImage hoveredRow = sheet.of(u"Weekly update"_s);
    EXPECT_TRUE(nearColour(hoveredRow.pixel(hoveredRow.width() - 4, hoveredRow.height() / 2),
                           compositeOver(colors.hover, colors.window), 2));
    const QImage plain = sheet.of(u"Keynote"_s);
    EXPECT_TRUE(nearColour(plain.pixel(plain.width() - 4, plain.height() / 2), colors.window));

    // The save HUD: a popover capsule.
    auto *hud = static_cast<SaveHud *>(sheet.probes[u"hud"_s]);
    const QImage hudShot = sheet.of(u"hud"_s);
    const QRectF capsule = hud->capsuleRect();
    EXPECT_TRUE(nearColour(hudShot.pixel(int(capsule.right()) - 8, int(capsule.center().y())), colors.popover,
                           2));
    EXPECT_TRUE(nearColour(sheet.of(u"live"_s).pixel(4, 4), 0xFF30D158));

    // The grouped list: its box on the package surface; the switch is on.
    auto *group = static_cast<KestrovaleListGroup *>(sheet.probes[u"group"_s]);
    const QImage boxShot = inWindow(sheet.window.get(), group->box());
    const KestrovaleColors &package = KestrovaleColors::of(group);
    EXPECT_TRUE(nearColour(boxShot.pixel(boxShot.width() - 60, 4), package.surface));
    auto *mirror = static_cast<KestrovaleSwitchTile *>(sheet.probes[u"mirror"_s]);
    const QImage switchShot = inWindow(sheet.window.get(), mirror->switchControl());
    EXPECT_TRUE(nearColour(switchShot.pixel(6, 13), switchOnTrack));
}

INSTANTIATE_TEST_SUITE_P(Palettes, MenusCardsListsSheet, ::testing::Values(false, true),
                         [](const auto &row) { return row.param ? "dark" : "light"; });

TEST(MenusCardsListsSheet, PutsBothPalettesSideBySide)
{
    ListsSheet light(false);
    ListsSheet dark(true);
    const QImage left = renderAt2x(light.window.get());
    const QImage sheet = sideBySide(left, renderAt2x(dark.window.get()));
    EXPECT_EQ(sheet.pixel(10, 10), light.window.colors().window);
    EXPECT_EQ(sheet.pixel(left.width() + 10, 10), dark.window.colors().window);

    const QString folder = QStringLiteral(KESTROVALE_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(sheet.save(folder + u"/menus-cards-lists.png"_s));
}

} // namespace
