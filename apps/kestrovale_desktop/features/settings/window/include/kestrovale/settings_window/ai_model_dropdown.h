#pragma once

#include "kestrovale/ai/ai_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace kestrovale {

class ThemedIcon;

/// The default model's choice: a header with the chosen model's label (the
/// automatic label when none of the models has the id) that opens a list
/// under it: the automatic choice first, then the models in their order,
/// the chosen one checked. Picking an item closes the list.
class ModelDropdown : public QWidget
{
public:
    static constexpr int maxWidth = 320;
    static constexpr int maxListHeight = 260;

    ModelDropdown(QString selectedId, QList<AiModel> models, QString autoLabel,
                  std::function<void(const QString &)> onSelected, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    /// The label the header shows.
    QString headerLabel() const;
    QWidget *header() const { return m_header; }
    /// The list's items, the automatic one first; none while closed.
    QList<QWidget *> items() const;
    void toggle();

private:
    void buildList();

    QString m_selectedId;
    QList<AiModel> m_models;
    QString m_autoLabel;
    std::function<void(const QString &)> m_onSelected;
    bool m_open = false;
    QWidget *m_header;
    ThemedIcon *m_chevron;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_column;
};

} // namespace kestrovale
