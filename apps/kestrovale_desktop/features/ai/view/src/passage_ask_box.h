#pragma once

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

namespace kestrovale {

/// The editor inside the instruction box: Enter (either one) submits,
/// Shift with Enter breaks the line.
class PassageAskEditor final : public QPlainTextEdit
{
public:
    PassageAskEditor(std::function<void()> onSubmit, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onSubmit;
};

/// How the passage is to change: a desk field of one to four lines, its
/// hint shown on at most two, with the accent border while it has focus.
class PassageAskBox final : public QWidget
{
public:
    static constexpr int mostLines = 4;
    static constexpr int mostHintLines = 2;

    PassageAskBox(const QString &hint, std::function<void()> onSubmit, std::function<void()> onChanged,
                  QWidget *parent);

    QString text() const;
    QPlainTextEdit *editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();

    PassageAskEditor *m_editor;
};

} // namespace kestrovale
