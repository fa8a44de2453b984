#include "kestrovale/settings_window/ai_model_dropdown.h"

#include "themed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A box that answers a tap; its border is the accent at half opacity
/// while `accented` says so.
class TapBox : public QWidget
{
public:
    TapBox(std::function<void()> onTap, std::function<bool()> accented, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap)), m_accented(std::move(accented))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_accented)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DeskColors &colors = desk(this);
        QColor border = m_accented() ? QColor::fromRgba(colors.accent) : QColor::fromRgba(colors.line);
        if (m_accented())
            border.setAlphaF(0.5);
        painter.setPen(QPen(border, 1));
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    std::function<void()> m_onTap;
    std::function<bool()> m_accented;
};

} // namespace

ModelDropdown::ModelDropdown(QString selectedId, QList<AiModel> models, QString autoLabel,
                             std::function<void(const QString &)> onSelected, QWidget *parent)
    : QWidget(parent), m_selectedId(std::move(selectedId)), m_models(std::move(models)),
      m_autoLabel(std::move(autoLabel)), m_onSelected(std::move(onSelected))
{
    setObjectName(u"ai-model-dropdown"_s);
    setMaximumWidth(maxWidth);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    m_header = new TapBox([this] { toggle(); }, [this] { return m_open; }, this);
    m_header->setObjectName(u"ai-model-header"_s);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(12, 8, 10, 8);
    row->addWidget(themedText(
                       headerLabel(), 13, QFont::Medium, [](const DeskColors &c) { return c.text; },
                       m_header),
                   1);
    m_chevron = new ThemedIcon(
        u"chevronDown"_s, 13, [](const DeskColors &c) { return c.text2; }, m_header);
    row->addWidget(m_chevron);
    m_column->addWidget(m_header);
}

QString ModelDropdown::headerLabel() const
{
    if (m_selectedId.isEmpty())
        return m_autoLabel;
    const auto found = std::find_if(m_models.begin(), m_models.end(),
                                    [this](const AiModel &model) { return model.id == m_selectedId; });
    return found == m_models.end() ? m_autoLabel : found->name;
}

QList<QWidget *> ModelDropdown::items() const
{
    if (!m_list)
        return {};
    return m_list->findChildren<QWidget *>(u"ai-model-item"_s);
}

void ModelDropdown::toggle()
{
    m_open = !m_open;
    QLayout *row = m_header->layout();
    row->removeWidget(m_chevron);
    retire(m_chevron);
    m_chevron = new ThemedIcon(
        m_open ? u"chevronUp"_s : u"chevronDown"_s, 13, [](const DeskColors &c) { return c.text2; },
        m_header);
    row->addWidget(m_chevron);
    m_header->update();
    if (m_open) {
        buildList();
    } else if (m_list) {
        retire(m_list);
        m_list = nullptr;
    }
}

void ModelDropdown::buildList()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"ai-model-list"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    QList<std::pair<QString, QString>> choices{{QString(), m_autoLabel}};
    for (const AiModel &model : m_models)
        choices.append({model.id, model.name});
    const QPointer<ModelDropdown> self(this);
    for (const auto &choice : choices) {
        const QString id = choice.first;
        auto *item = new TapBox(
            [self, id] {
                if (!self)
                    return;
                const auto chosen = self->m_onSelected;
                self->toggle();
                if (chosen)
                    chosen(id);
            },
            {}, content);
        item->setObjectName(u"ai-model-item"_s);
        item->setProperty("modelId", id);
        auto *row = new QHBoxLayout(item);
        row->setContentsMargins(8, 6, 8, 6);
        QLabel *text = themedText(
            choice.second, 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, item);
        text->setWordWrap(false);
        row->addWidget(text, 1);
        if (id == m_selectedId) {
            auto *check = new ThemedIcon(
                u"check"_s, 13, [](const DeskColors &c) { return c.accent; }, item);
            check->setObjectName(u"ai-model-check"_s);
            row->addWidget(check);
        }
        column->addWidget(item);
    }
    scroll->setWidget(content);
    scroll->setMaximumHeight(maxListHeight);
    scroll->setFixedHeight(std::min(maxListHeight, content->sizeHint().height()));
    m_list = scroll;
    m_column->addWidget(m_list);
}

} // namespace kestrovale
