#pragma once

#include <QWidget>

class QTextEdit;

namespace kestrovale {

/// The words an AI wrote, in a framed box: plain text only (a model's
/// answer never becomes markup or a link), selectable, 14 with a line
/// height of 1.45, and at most 42 % of the window's height tall, scrolling
/// beyond that.
class PassageWordView final : public QWidget
{
public:
    static constexpr double textSize = 14;
    static constexpr double lineHeight = 1.45;
    static constexpr double windowShare = 0.42;

    explicit PassageWordView(QWidget *parent = nullptr);

    /// Shows `text`, keeping the scroll position unless told where to go.
    void showText(const QString &text);
    QString text() const;
    void scrollToEnd();
    void scrollToTop();
    /// The scroll bar's position and its end (0 when it does not scroll).
    int scrollPosition() const;
    int scrollEnd() const;
    QTextEdit *editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fitHeight();

    QTextEdit *m_editor;
    QString m_text;
};

} // namespace kestrovale
