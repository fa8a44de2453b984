#include "kestrovale/settings_window/ai_assistant_panel.h"

#include "themed.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings_window/ai_key_row.h"
#include "kestrovale/settings_window/ai_keys_model.h"
#include "kestrovale/settings_window/ai_model_dropdown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A hairline across the panel.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPen pen(QColor::fromRgba(desk(this).line));
        pen.setWidthF(0.5);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

/// A rounded box in the field colour, for the model's states that are not a choice.
class StateBox : public QWidget
{
public:
    explicit StateBox(QWidget *parent) : QWidget(parent) { setMaximumWidth(ModelDropdown::maxWidth); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(desk(this).line), 1));
        painter.setBrush(QColor::fromRgba(desk(this).fill2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

QLabel *detailText(const QString &text, QWidget *parent)
{
    return themedText(
        text, 12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, parent);
}

} // namespace

AiAssistantPanel::AiAssistantPanel(std::shared_ptr<AiAssistantService> service, QWidget *parent)
    : QWidget(parent), m_model(new AiAssistantPanelModel(std::move(service), this))
{
    setObjectName(u"ai-assistant-panel"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    const l10n::PlatformStrings platform(texts);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    column->addWidget(themedText(
        texts.tipAiAssistant(), 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    column->addWidget(detailText(platform.platformAiSettingsNotice(), this));
    column->addSpacing(6);
    column->addWidget(new SectionLabel(texts.aiDefaultModel(), nullptr, this));
    m_modelColumn = new QVBoxLayout;
    m_modelColumn->setSpacing(0);
    column->addLayout(m_modelColumn);
    column->addSpacing(6);
    column->addWidget(new Divider(this));
    column->addSpacing(6);
    column->addWidget(new SectionLabel(texts.aiOwnKeyTitle(), nullptr, this));
    column->addWidget(detailText(platform.platformAiOwnKeyDetail(), this));
    m_keysColumn = new QVBoxLayout;
    m_keysColumn->setSpacing(0);
    column->addLayout(m_keysColumn);

    connect(m_model, &AiAssistantPanelModel::changed, this, [this] {
        rebuildModelChoice();
        rebuildKeys();
    });
    rebuildModelChoice();
    rebuildKeys();
    m_model->load();
    m_model->row(AiProvider::anthropic)->start();
    m_model->row(AiProvider::openai)->start();
}

void AiAssistantPanel::rebuildModelChoice()
{
    if (!l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    retire(m_modelChoice);
    m_modelChoice = new QWidget(this);
    m_modelChoice->setObjectName(u"ai-model-choice"_s);
    auto *column = new QVBoxLayout(m_modelChoice);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (m_model->loading()) {
        auto *box = new StateBox(m_modelChoice);
        box->setObjectName(u"ai-model-loading"_s);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(new SyncDot(SyncState::syncing, box));
        row->addStretch(1);
        column->addWidget(box);
    } else if (m_model->models().isEmpty()) {
        auto *box = new StateBox(m_modelChoice);
        box->setObjectName(u"ai-model-none"_s);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(new ThemedIcon(
            u"sparkle"_s, 13, [](const DeskColors &c) { return c.text2; }, box));
        row->addWidget(themedText(
                           texts.aiModelAuto(), 13, QFont::Medium, [](const DeskColors &c) { return c.text; },
                           box),
                       1);
        column->addWidget(box);
        column->addWidget(detailText(texts.aiModelEmptyDetail(), m_modelChoice));
    } else {
        AiAssistantPanelModel *model = m_model;
        column->addWidget(new ModelDropdown(
            m_model->selectedId(), m_model->models(), texts.aiModelAuto(),
            [model](const QString &id) { model->selectModel(id); }, m_modelChoice));
        column->addWidget(detailText(m_model->selectedId().isEmpty() ? texts.aiModelAutoDetail()
                                                                     : texts.aiModelPickHint(),
                                     m_modelChoice));
    }
    m_modelColumn->addWidget(m_modelChoice);
}

void AiAssistantPanel::rebuildKeys()
{
    // The rows are made once: they hold what the user is typing.
    if (m_rowsBuilt || !l10n::LocalizationScope::of(this))
        return;
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    retire(m_keys);
    m_keys = new QWidget(this);
    auto *column = new QVBoxLayout(m_keys);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    if (m_model->rowsShown()) {
        m_rowsBuilt = true;
        column->addWidget(new KeyRow(m_model->row(AiProvider::anthropic), u"Claude — Anthropic"_s,
                                     u"sk-ant-…"_s, 30, m_keys));
        column->addWidget(new KeyRow(m_model->row(AiProvider::openai), u"OpenAI"_s, u"sk-…"_s, 150, m_keys));
    } else {
        AiAssistantPanelModel *model = m_model;
        auto *show = new DeskButton(
            texts.aiOwnKeyTitle(), [model] { model->showRows(); },
            {.kind = DeskButtonKind::outline, .size = DeskButtonSize::sm, .icon = u"key"_s}, m_keys);
        show->setObjectName(u"ai-own-key-show"_s);
        auto *row = new QHBoxLayout;
        row->addWidget(show);
        row->addStretch(1);
        column->addLayout(row);
    }
    m_keysColumn->addWidget(m_keys);
}

} // namespace kestrovale
