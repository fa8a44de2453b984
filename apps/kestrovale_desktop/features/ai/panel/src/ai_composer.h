#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace kestrovale {

class DeskIconButton;

/// The message field of the panel: one to five lines high (Enter alone
/// starts a new line), in the desk field's box whose border is the accent
/// while it has the focus, or the accent at 40 % while refining, and the
/// send button beside it.
class AiComposer : public QWidget
{
public:
    static constexpr int maxLines = 5;

    AiComposer(std::function<void(const QString &)> onEdited, std::function<void()> onSend, QWidget *parent);

    QPlainTextEdit *field() const { return m_field; }
    /// Shows the model's text (keeping the cursor when it is already shown).
    void setText(const QString &text);
    void setRefining(bool refining, const QString &hint);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();

    QPlainTextEdit *m_field;
    DeskIconButton *m_send;
    bool m_refining = false;
};

} // namespace kestrovale
