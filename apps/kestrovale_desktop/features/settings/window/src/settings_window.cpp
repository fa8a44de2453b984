/*
 * Shows the settings as a modal card with the list of sections on the left and the chosen
 * section's panel in a scroll area on the right. A choice goes through select, which marks the
 * row, replaces the page and has makePanel build a new panel from the engine's services, so a
 * panel's own state is lost on each change. A language change renames the rows and then takes the
 * same path. The presenter remembers the open window and moves it to another section instead of
 * stacking a second one.
 */
#include "kestrovale/settings_window/settings_window.h"

#include "themed.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/ai/ai_assistant_service.h"
#include "kestrovale/analytics/desktop_measurement.h"
#include "kestrovale/consent_ask/browser_opener.h"
#include "kestrovale/consent_ask/crash_ask_card.h"
#include "kestrovale/consent_ask/measurement_ask.h"
#include "kestrovale/diagnostics/desktop_analytics_gate.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_cloud_section.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings_window/ai_assistant_panel.h"
#include "kestrovale/settings_window/devices_settings_panel.h"
#include "kestrovale/settings_window/general_panel.h"
#include "kestrovale/settings_window/keymap_settings_panel.h"
#include "kestrovale/settings_window/labs_panel.h"
#include "kestrovale/settings_window/measurement_settings_panel.h"
#include "kestrovale/settings_window/settings_row.h"
#include "kestrovale/settings_window/sharing_settings_panel.h"
#include "kestrovale/settings_window/voice_settings_panel.h"
#include "kestrovale/shell/desktop_app_state.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/settings_window/voice_update_dot.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString settingsSectionTitle(const l10n::AppLocalizations &texts, SettingsSection section)
{
    // There is no default, so a compiler can warn when a new section lacks a case. About breaks
    // out to the return at the end, which also gives values outside the enum a title.
    switch (section) {
    case SettingsSection::general:
        return texts.secGeneral();
    case SettingsSection::aiKeys:
        return texts.aiTitle();
    case SettingsSection::voice:
        return texts.secVoice();
    case SettingsSection::devices:
        return texts.secDevices();
    case SettingsSection::shortcuts:
        return texts.secShortcuts();
    case SettingsSection::sharing:
        return texts.secSharing();
    case SettingsSection::usageData:
        return texts.secUsageData();
    case SettingsSection::labs:
        return texts.settingsLabs();
    case SettingsSection::about:
        break;
    }
    return texts.secAbout();
}

QString settingsSectionIcon(SettingsSection section)
{
    // Built like the titles: a section added without a case here would show the "info" icon.
    switch (section) {
    case SettingsSection::general:
        return u"gear"_s;
    case SettingsSection::aiKeys:
        return u"sparkle"_s;
    case SettingsSection::voice:
        return u"waveform"_s;
    case SettingsSection::devices:
        return u"handsfree"_s;
    case SettingsSection::shortcuts:
        return u"command"_s;
    case SettingsSection::sharing:
        return u"wifi"_s;
    case SettingsSection::usageData:
        return u"lock"_s;
    case SettingsSection::labs:
        return u"bolt"_s;
    case SettingsSection::about:
        break;
    }
    return u"info"_s;
}

namespace {

/// A section's title: at most two lines, the second cut with an ellipsis.
class SectionTitle : public QWidget
{
public:
    static constexpr int maxLines = 2;

    SectionTitle(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text))
    {
        // changeEvent finds the title by this name, so the two strings must stay equal.
        setObjectName(QStringLiteral("settings-section-title"));
        // Clicks go through to the row, which does the selecting.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    static QFont titleFont()
    {
        // Built anew for each paint, so a changed application font is picked up at the next
        // repaint.
        QFont font = QApplication::font();
        setLogicalPixelSize(font, 13);
        font.setWeight(QFont::Medium);
        return font;
    }

    void setText(const QString &text)
    {
        m_text = text;
        // A repaint is enough: the widget derives no size from its text, and the lines are broken
        // again while painting.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        QStringList lines;
        // Used only to find where the lines break; the drawing is done below with the painter, so
        // the layout's lines need no positions.
        QTextLayout layout(m_text, font);
        layout.beginLayout();
        while (lines.size() < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it must be set before textStart
            // and textLength are used and before the next line is created.
            line.setLineWidth(width());
            // The last permitted line gets all the remaining text, not just its own share, because
            // otherwise nothing would overflow and no ellipsis would appear. If a text would break
            // into "one", "two" and "three", the second line is elided from "two three".
            // simplified also turns line breaks in that rest into spaces.
            if (lines.size() == maxLines - 1)
                lines.append(metrics.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                                width()));
            else
                lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        QPainter painter(this);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(desk(this).text));
        const double lineHeight = metrics.lineSpacing();
        // Centres the block of lines: at height 44 and line height 16, two lines start at 6 and a
        // single one at 14.
        double top = (height() - lineHeight * lines.size()) / 2.0;
        for (const QString &line : lines) {
            painter.drawText(QRectF(0, top, width(), lineHeight), Qt::AlignVCenter | Qt::AlignLeft, line);
            top += lineHeight;
        }
    }

private:
    QString m_text;
};

/// The side list's ground: the side-bar colour, a hairline on its right.
class SideList : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(colors.sidebar));
        QPen pen(QColor::fromRgba(colors.line));
        pen.setWidthF(0.5);
        painter.setPen(pen);
        // Centred a quarter pixel inside the right edge, so the half-pixel line is not clipped.
        painter.drawLine(QPointF(width() - 0.25, 0), QPointF(width() - 0.25, height()));
    }
};

} // namespace

SettingsWindow::SettingsWindow(DesktopAppState &state, SettingsWindowInputs inputs, SettingsSection section,
                               std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_state(state), m_inputs(std::move(inputs)), m_section(section),
      m_closeWindow(std::move(close))
{
    setObjectName(u"settings-window"_s);
    // Looked up from the parent where there is one; the window itself is only the fallback.
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    m_list = new SideList(this);
    m_list->setObjectName(u"settings-sections"_s);
    m_list->setFixedWidth(listWidth);
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(10, 18, 10, 12);
    list->setSpacing(2);
    m_header = themedText(
        texts.tipSettings(), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, m_list);
    m_header->setContentsMargins(10, 0, 0, 10);
    list->addWidget(m_header);
    // Rows are appended in the numeric order of the sections, so m_rows[i] belongs to
    // SettingsSection(i). select, sectionRow and changeEvent rely on this, and the enum must run
    // from 0 to settingsSectionCount - 1 without gaps.
    for (int index = 0; index < settingsSectionCount; ++index) {
        const auto rowSection = SettingsSection(index);
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // The colour role compares with m_section each time it is evaluated, so the accent moves
        // with the selection and the icon need not be replaced.
        line->addWidget(new ThemedIcon(settingsSectionIcon(rowSection), 16,
                                       [this, rowSection](const DeskColors &c) {
                                           return m_section == rowSection ? c.accent : c.text2;
                                       }),
                        0, Qt::AlignVCenter);
        line->addWidget(new SectionTitle(settingsSectionTitle(texts, rowSection), content), 1);
        if (rowSection == SettingsSection::voice) {
            // Without an engine the dot is still added, but with a null manager.
            const AppEngine *engine = AppEngine::of(parent ? parent : this);
            line->addWidget(
                new VoiceUpdateDot(engine ? engine->services().find<SpeechModelManager>() : nullptr, content),
                0, Qt::AlignVCenter);
        }
        auto *row = new HoverRow(content,
                                 {.onTap = [this, rowSection] { select(rowSection); },
                                  .selected = rowSection == m_section,
                                  .height = rowHeight,
                                  .radius = 8,
                                  .insets = QMargins(10, 0, 8, 0)},
                                 m_list);
        row->setObjectName(u"settings-section-"_s + enumName(rowSection));
        row->setFixedHeight(rowHeight);
        m_rows.append(row);
        list->addWidget(row);
    }
    list->addStretch(1);
    frame->addWidget(m_list);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 12, 12, 0);
    right->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    // The close callback may be empty; the click then does nothing.
    m_close = new DeskIconButton(
        u"close"_s,
        [this] {
            if (m_closeWindow)
                m_closeWindow();
        },
        {.tooltip = texts.sheetClose()}, this);
    m_close->setObjectName(u"settings-close"_s);
    top->addWidget(m_close);
    right->addLayout(top);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page is resized to the viewport's width, and with the horizontal bar off a panel wider
    // than that would be cut, so panels have to fit the width they get.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    right->addWidget(m_scroll, 1);
    frame->addLayout(right, 1);
    // Comes last because select needs both the finished rows and the scroll area.
    select(section);
}

void SettingsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The interface language changed under the open window: its texts and
    // the panel follow.
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_header->setText(texts.tipSettings());
    // SectionTitle declares no Q_OBJECT, so findChild cannot search for its type; it is found by
    // name as a QWidget and narrowed with dynamic_cast. The index gives the section, as the rows
    // stand in enum order.
    for (int index = 0; index < m_rows.size(); ++index)
        if (auto *title = dynamic_cast<SectionTitle *>(
                m_rows[index]->findChild<QWidget *>(QStringLiteral("settings-section-title"))))
            title->setText(settingsSectionTitle(texts, SettingsSection(index)));
    // Selecting the current section again rebuilds its panel, which gives it texts in the new
    // language.
    select(m_section);
}

HoverRow *SettingsWindow::sectionRow(SettingsSection section) const
{
    // value returns null for an index outside the list, where operator[] would not be allowed.
    return m_rows.value(int(section));
}

// Does not return early for the section already shown: changeEvent counts on the panel being
// rebuilt.
void SettingsWindow::select(SettingsSection section)
{
    m_section = section;
    for (int index = 0; index < m_rows.size(); ++index) {
        m_rows[index]->setSelected(index == int(section));
        // The row's icon takes its colour from m_section, so the row is repainted to show the
        // change.
        m_rows[index]->update();
    }
    // The page holds the panel inside the margins; the old one may be the
    // sender of the tap that led here.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 0, 16, 24);
    // setWidget deletes the widget the area still holds, which would destroy the old page in the
    // middle of its own handler. takeWidget gives up ownership first and leaves the end of the
    // page to retire. On the first call there is no page and it returns null.
    retire(m_scroll->takeWidget());
    // Has to come before makePanel, which uses m_scroll->widget() as the parent of what it builds.
    // It also has to come before the background is switched off, because setWidget switches it on.
    m_scroll->setWidget(page);
    // The card's ground shows through (the scroll area fills what it holds).
    page->setAutoFillBackground(false);
    m_panel = makePanel(section);
    m_panel->setParent(page);
    column->addWidget(m_panel);
    column->addStretch(1);
}

// Always returns a new panel. A case whose service is absent breaks out of the switch and ends in
// the panel with only a heading at the bottom. The new page must already be in the scroll area,
// since its widget is the parent.
QWidget *SettingsWindow::makePanel(SettingsSection section)
{
    switch (section) {
    case SettingsSection::general:
        return new GeneralSettingsPanel(m_state,
                                        {.deviceName = m_inputs.deviceName, .closeWindow = m_closeWindow},
                                        m_scroll->widget());
    case SettingsSection::labs:
        return new LabsSettingsPanel(m_state, m_scroll->widget());
    case SettingsSection::about:
        // Without an about callback the panel gets default inputs, so the section still opens.
        return new AboutSettingsPanel(m_inputs.about ? m_inputs.about() : AboutPanelInputs{},
                                      m_scroll->widget());
    case SettingsSection::shortcuts:
        // The registry is asked for whenever the section is built, so one that becomes available
        // later is found the next time. An empty callback and a null registry are treated alike.
        if (std::shared_ptr<HotkeyRegistry> registry = m_inputs.hotkeys ? m_inputs.hotkeys() : nullptr)
            return new KeymapSettingsPanel(std::move(registry), m_scroll->widget());
        break;
    case SettingsSection::aiKeys: {
        // The AI settings on top; they bring the section's heading. The
        // user's own keys below, when the engine has the assistant.
        AppEngine *engine = AppEngine::of(m_scroll);
        // Both the engine and its DesktopAi are required here; the assistant further down is
        // optional and only adds a second block.
        if (!engine || !DesktopAi::current(engine->services()))
            break;
        auto *panel = new QWidget(m_scroll->widget());
        panel->setObjectName(u"settings-aiKeys"_s);
        auto *column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new DeskAiCloudSection(engine->services(), panel));
        if (std::shared_ptr<AiAssistantService> assistant = engine->services().find<AiAssistantService>())
            column->addWidget(new AiAssistantPanel(std::move(assistant), panel));
        return panel;
    }
    case SettingsSection::voice: {
        AppEngine *engine = AppEngine::of(m_scroll);
        // A null voice covers two cases, no engine and an engine without the service, and both
        // lead to the smaller panel below.
        const std::shared_ptr<DesktopVoiceSettings> voice = engine
            ? engine->services().find<DesktopVoiceSettings>()
            : nullptr;
        if (voice)
            return new VoiceSettingsPanel(voice, m_state.labsVoiceTuning(), engine, m_scroll->widget());
        // An engine without the voice settings: voice lock's row alone.
        auto *lock = new QWidget(m_scroll->widget());
        lock->setObjectName(u"settings-voice"_s);
        QVBoxLayout *column = settingsPanelColumn(lock, settingsSectionTitle(l10n::l10n(this), section));
        column->addWidget(new VezizAvorRow({.offersDelete = true}, lock));
        return lock;
    }
    case SettingsSection::sharing: {
        // Over the engine's hub and sharing switches.
        AppEngine *engine = AppEngine::of(m_scroll);
        if (!engine)
            break;
        return new SharingSettingsPanel(engine->services(), m_scroll->widget());
    }
    case SettingsSection::usageData: {
        AppEngine *engine = AppEngine::of(m_scroll);
        std::shared_ptr<DesktopMeasurement> measurement = engine
            ? engine->services().find<DesktopMeasurement>()
            : nullptr;
        // A measurement can only have come from an engine, so past this check engine is not null
        // and can be dereferenced below. The gate and the crash consent are handed over as find
        // returns them, without a check of their own.
        if (!measurement)
            break;
        return new MeasurementSettingsPanel({.measurement = std::move(measurement),
                                             .gate = engine->services().find<DesktopAnalyticsGate>(),
                                             .crash = engine->services().find<DesktopCrashConsent>(),
                                             .measurementPage = measurementPolicyUri(),
                                             .crashPage = crashPolicyUri(),
                                             .openPage = browserOpener(m_scroll)},
                                            m_scroll->widget());
    }
    case SettingsSection::devices: {
        AppEngine *engine = AppEngine::of(m_scroll);
        // The panel's services are all drawn from the engine, so without one only the heading is
        // shown.
        if (!engine)
            break;
        return new DevicesSettingsPanel(DevicesPanelServices::from(engine->services()), m_scroll->widget());
    }
    default:
        break;
    }
    // Not built yet: the section's heading alone.
    auto *empty = new QWidget(m_scroll->widget());
    // Named after the section, so the panel can still be told apart when it holds nothing but its
    // heading.
    empty->setObjectName(u"settings-"_s + enumName(section));
    settingsPanelColumn(empty, settingsSectionTitle(l10n::l10n(this), section));
    return empty;
}

// The window is given the state by reference only, so the shared pointer kept here is what holds
// the state for it.
SettingsWindowPresenter::SettingsWindowPresenter(std::shared_ptr<DesktopAppState> state,
                                                 SettingsWindowInputs inputs)
    : m_state(std::move(state)), m_inputs(std::move(inputs))
{
}

SettingsWindow *SettingsWindowPresenter::window() const
{
    // An overlay that is already closing counts as no window, so opening the settings at that
    // moment builds a new one instead of choosing a section in a card about to go. m_overlay is
    // tested first, because isClosing is called through it.
    return m_overlay && !m_overlay->isClosing() ? m_window.data() : nullptr;
}

void SettingsWindowPresenter::open(QWidget *context, SettingsSection section)
{
    // With a window already open only its section changes; context is not used, even if it belongs
    // to another place on the screen.
    if (SettingsWindow *open = window()) {
        open->select(section);
        return;
    }
    if (!m_state || !context)
        return;
    // The empty last argument means nobody waits for a result: the bool is there for the route's
    // type, and the window only ever dismisses it.
    m_overlay = showDeskModal<bool>(context,
                                    [this, context, section](const DeskModalRoute<bool> &route) -> QWidget * {
                                        // The host, not the context, becomes the parent of the
                                        // window and the card, so the window's constructor looks
                                        // up its texts and its engine from there.
                                        QWidget *host = deskModalHost(context);
                                        auto *window = new SettingsWindow(
                                            *m_state, m_inputs, section, [route] { route.dismiss(); }, host);
                                        // Remembered inside the builder, the only place where the
                                        // window is created, so that window() can return it later.
                                        m_window = window;
                                        return new DeskModalCard(window, SettingsWindow::cardWidth,
                                                                 SettingsWindow::cardHeight, host);
                                    },
                                    {});
}

SettingsWindowOpener settingsWindowOpener(std::shared_ptr<SettingsWindowPresenter> presenter)
{
    // The closure takes over the shared pointer, so the presenter lives at least as long as the
    // opener or a copy of it.
    return SettingsWindowOpener{
        .open = [presenter = std::move(presenter)](QWidget *context, SettingsSection section) {
            presenter->open(context, section);
        }};
}

} // namespace kestrovale
