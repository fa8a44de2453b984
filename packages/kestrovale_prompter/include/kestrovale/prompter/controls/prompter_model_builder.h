#pragma once

#include <QMetaObject>
#include <QObject>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

/// Shows the part of an observable model that one control needs, and draws again
/// only when that part changes: on every notification of the model it selects the
/// value anew and redraws when it differs, by `==`, from the value kept. A record
/// of flags compared field by field so redraws only when a flag changes, however
/// often the model notifies.
///
/// The builder gets the content shown so far (null the first time) and the value;
/// it returns the content to show: the same widget updated in place (which keeps
/// its animations) or a new one, which replaces and deletes the old one.
template <typename T>
class PrompterModelBuilder : public QWidget
{
public:
    using Builder = std::function<QWidget *(QWidget *current, const T &value)>;

    /// `notify` is the model's change signal (`&Model::changed`).
    template <typename Model, typename Signal>
    PrompterModelBuilder(Model *model, Signal notify, std::function<T(const Model &)> select, Builder builder,
                         QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setInputs(model, notify, std::move(select), std::move(builder));
    }

    ~PrompterModelBuilder() override { QObject::disconnect(m_connection); }

    /// New inputs: listens to `model` instead when it is another object, selects
    /// the value anew and draws it.
    template <typename Model, typename Signal>
    void setInputs(Model *model, Signal notify, std::function<T(const Model &)> select, Builder builder)
    {
        if (model != m_model) {
            QObject::disconnect(m_connection);
            m_model = model;
            m_connection = QObject::connect(model, notify, this, [this] { onModelChanged(); });
        }
        m_select = [model, select = std::move(select)] { return select(*model); };
        m_builder = std::move(builder);
        m_kept = m_select();
        redraw();
    }

    /// The value last selected and drawn.
    const T &value() const { return *m_kept; }
    /// The widget the builder returned last.
    QWidget *content() const { return m_content; }

private:
    void onModelChanged()
    {
        T next = m_select();
        if (next == *m_kept)
            return;
        m_kept = std::move(next);
        redraw();
    }

    void redraw()
    {
        QWidget *next = m_builder(m_content, *m_kept);
        if (next == m_content)
            return;
        if (m_content) {
            layout()->removeWidget(m_content);
            delete m_content;
        }
        m_content = next;
        if (m_content)
            layout()->addWidget(m_content);
    }

    const QObject *m_model = nullptr;
    QMetaObject::Connection m_connection;
    std::function<T()> m_select;
    Builder m_builder;
    std::optional<T> m_kept;
    QWidget *m_content = nullptr;
};

} // namespace kestrovale
