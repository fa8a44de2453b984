#include "kestrovale/devices/show_list.h"

#include "primary_button.h"
#include "show_list_button.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/controls/help_label.h"
#include "kestrovale/design/controls/kestrovale_list_group.h"
#include "kestrovale/design/controls/kestrovale_row.h"
#include "kestrovale/design/controls/kestrovale_switch_tile.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/tokens/display_case.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/devices/desktop_show_model.h"
#include "kestrovale/devices/this_device_tick_row.h"
#include "kestrovale/engine/detach.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDebug>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The list has nowhere to show why a show did not start: the reason goes
/// to the log, and the rows show where each device stands.
void startFromTheList(QPointer<DesktopShowModel> model)
{
    detach(
        [](QPointer<DesktopShowModel> starting) -> QCoro::Task<void> {
            if (!starting)
                co_return;
            auto start = starting->start();
            const ShowStartResult started = co_await start;
            if (!started)
                qWarning().noquote() << u"[show] the show did not start: "_s + started.error().reason;
        }(model),
        u"the show list's start"_s);
}

} // namespace

namespace {

constexpr int sectionGap = 12;
constexpr QRgb stopColour = 0xFFFF453A;

/// A scroll area that asks for the height of all its content, so that the
/// sections stand at full height where there is room and scroll only where
/// there is not.
class SectionScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        // A row may need more than its hint says (the switch tile does): the
        // content's least size counts too.
        const QSize content = widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint())
                                       : QSize();
        return {content.width(), content.height() + 2 * frameWidth()};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }
};

QWidget *voiceHeader(DesktopShowModel *model, QWidget *parent)
{
    const std::optional<QString> title = model->voiceHelpTitle();
    if (!title)
        return nullptr;
    auto *holder = new QWidget(parent);
    holder->setObjectName(u"voice-source-header"_s);
    auto *row = new QHBoxLayout(holder);
    // In line with the groups' headers, inside their side insets.
    row->setContentsMargins(KestrovaleListGroup::sideInset * 2, 0, KestrovaleListGroup::sideInset * 2, 0);
    auto *glyph = new KestrovaleHelpGlyph(*title, [held = QPointer(model)] {
        if (held)
            held->showVoiceHelp();
    });
    // The groups' own headers are set so.
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 13);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    auto *label = new WrappingText(DisplayCase::toDisplayUpperCase(*title), font, std::nullopt);
    label->setColorSource([](const QWidget *w) { return KestrovaleColors::of(w).label2; });
    row->addWidget(new KestrovaleHelpLabel(glyph, label, false, std::nullopt, holder));
    return holder;
}

QWidget *group(std::optional<QString> title, QList<QWidget *> children, QWidget *parent)
{
    return new KestrovaleListGroup(std::move(title), std::move(children), parent);
}

} // namespace

ShowList::ShowList(bool offersStop, DesktopShowModel *model, DesktopDevicesStrings strings,
                   QString displaysTitle, QWidget *parent)
    : QWidget(parent), m_offersStop(offersStop), m_model(nullptr), m_strings(strings),
      m_displaysTitle(std::move(displaysTitle))
{
    // A grouped list: white groups on the window's ground, whatever the host's.
    installPackageColors(this, desk(this).window);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_scroll = new SectionScroll(this);
    m_scroll->setObjectName(u"show-list-sections"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    if (DeskThemeScope *scope = DeskThemeScope::of(this)) {
        // Colours are chosen as the content is built: a new palette builds it again.
        connect(scope, &DeskThemeScope::colorsChanged, this, [this] {
            installPackageColors(this, desk(this).window);
            rebuild();
        });
    }
    setModel(model);
}

ShowList::~ShowList() = default;

void ShowList::setModel(DesktopShowModel *model)
{
    if (model == m_model.data())
        return;
    m_model = model;
    m_listening = model ? model->observe([this] { rebuild(); }) : ScopedConnection();
    // Its rows call the model: they go with it.
    m_modelGone = model ? ScopedConnection(connect(model, &QObject::destroyed, this, [this] { rebuild(); }))
                        : ScopedConnection();
    rebuild();
    if (m_opened && m_model)
        m_model->listOpened();
}

void ShowList::setManage(ManageDevice manage)
{
    m_manage = std::move(manage);
    rebuild();
}

void ShowList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened || event->spontaneous())
        return;
    m_opened = true;
    if (m_model)
        m_model->listOpened();
}

void ShowList::rebuild()
{
    // The old content leaves the list at once, so that nothing of it answers
    // a tap with what the model said before; it is freed later, as the tap
    // that changed the model may still be running inside it.
    for (QWidget *old : {m_scroll->takeWidget(), m_button.data()}) {
        if (!old)
            continue;
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_button = nullptr;
    if (!m_model)
        return;
    m_scroll->setWidget(buildSections());
    if (QWidget *button = buildButton()) {
        m_button = button;
        layout()->addWidget(button);
    }
    // The scroll area asks for its content's height, which its place in the
    // list's layout would otherwise keep from before: a card sized by the
    // list grows with new rows.
    m_scroll->updateGeometry();
    updateGeometry();
}

QWidget *ShowList::buildSections()
{
    // Under the list from the start: rows choose their colours as they are made.
    auto *content = new QWidget(m_scroll->viewport());
    content->setObjectName(u"show-list-content"_s);
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, sectionGap, 0, sectionGap);
    column->setSpacing(sectionGap);

    const QList<DeviceRow> rows = m_model->rows();
    QList<DeviceRow> mine;
    QList<DeviceRow> screens;
    QList<DeviceRow> displays;
    for (const DeviceRow &row : rows) {
        switch (row.relation) {
        case DeviceRelation::mine:
            mine.append(row);
            break;
        case DeviceRelation::screen:
            screens.append(row);
            break;
        case DeviceRelation::display:
            displays.append(row);
            break;
        }
    }

    if (const std::optional<ThisDeviceRow> thisDevice = m_model->thisDevice()) {
        if (QWidget *header = voiceHeader(m_model, content))
            column->addWidget(header);
        column->addWidget(group(std::nullopt,
                                {new ThisDeviceTickRow(*thisDevice, m_model, m_strings, content)}, content));
    }
    const auto addGroup = [&](const QString &title, const QList<DeviceRow> &groupRows) {
        if (groupRows.isEmpty())
            return;
        QList<QWidget *> tiles;
        for (qsizetype i = 0; i < groupRows.size(); ++i)
            tiles.append(new DeviceRowTile(groupRows[i], m_model, m_strings, i == groupRows.size() - 1,
                                           m_manage, content));
        column->addWidget(group(title, tiles, content));
    };
    addGroup(m_strings.mine(), mine);
    addGroup(m_strings.screens(), screens);
    addGroup(m_displaysTitle, displays);

    // What the content asks of the model holds it weakly: a control taken
    // away with its model may still be asked through assistive technology.
    const QPointer<DesktopShowModel> held = m_model;
    auto *add = new KestrovaleRow(
        m_strings.addDevice(), StandardGlyph::plus, KestrovaleColors::of(this).accent(),
        [held] {
            if (held)
                held->addDevice();
        },
        content);
    add->setObjectName(u"add-device-row"_s);
    column->addWidget(group(std::nullopt, {add}, content));

    if (m_model->presented()) {
        auto *atOnce = new KestrovaleSwitchTile(
            m_strings.startAtOnce(), m_model->startsAtOnce(),
            [held](bool on) {
                if (held)
                    held->setStartsAtOnce(on);
            },
            QMargins(16, 0, 16, 0), content);
        atOnce->setObjectName(u"start-at-once-switch"_s);
        atOnce->setMinimumHeight(48);
        column->addWidget(group(std::nullopt, {atOnce}, content));
    }
    column->addStretch();
    return content;
}

QWidget *ShowList::buildButton()
{
    const std::optional<ShowListButton> kind = showListButton(m_model->phase(), m_offersStop,
                                                              m_model->presented().has_value(),
                                                              m_model->canStart());
    if (!kind)
        return nullptr;
    const QRgb accent = desk(this).accent;
    const QPointer<DesktopShowModel> held = m_model;
    PrimaryButton *button = nullptr;
    switch (*kind) {
    case ShowListButton::stop:
        button = new PrimaryButton(
            m_strings.stop(), stopColour,
            [held] {
                if (held)
                    detach(held->stop(), u"the show list's stop"_s);
            },
            false, this);
        button->setObjectName(u"stop-showing"_s);
        break;
    case ShowListButton::starting:
        button = new PrimaryButton(m_strings.start(), accent, {}, true, this);
        button->setObjectName(u"start-showing"_s);
        break;
    case ShowListButton::start:
        button = new PrimaryButton(
            m_strings.start(), accent, [held] { startFromTheList(held); }, false, this);
        button->setObjectName(u"start-showing"_s);
        break;
    }
    return button;
}

} // namespace kestrovale
