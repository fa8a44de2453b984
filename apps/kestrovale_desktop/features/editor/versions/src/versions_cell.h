#pragma once

#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class DeskIconButton;

/// The plain-text field of a cell: it grows with its text (Enter breaks
/// the line) and tells its owner when it gains or loses the focus.
class VersionsCellField : public QTextEdit
{
public:
    explicit VersionsCellField(QWidget *parent = nullptr);

    std::function<void(bool)> onFocus;

    /// The height the whole text takes at `width`.
    int textHeightFor(int width) const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

/// One block's translation in one language: the field on a rounded box
/// (an orange border while highlighted, a divider-coloured one while
/// empty), and a clear button while it holds text.
class VersionsCell : public QWidget
{
public:
    explicit VersionsCell(QWidget *parent = nullptr);

    std::function<void(const QString &)> onChanged;
    std::function<void()> onClear;
    std::function<void(bool)> onFocus;

    /// Shows the stored text. The field takes it only when its own text,
    /// normalised, differs, so a trailing space or line break being typed
    /// stays; then the caret goes to the end.
    void present(const std::optional<QString> &stored, bool highlighted);
    void setFieldKey(const QString &key, const QString &clearKey);
    void setHint(const QString &hint);
    void setClearTooltip(const QString &tooltip);

    VersionsCellField *field() const { return m_field; }
    DeskIconButton *clearButton() const { return m_clear; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    void textEdited();

    VersionsCellField *m_field;
    DeskIconButton *m_clear;
    bool m_highlighted = false;
    bool m_setting = false;
};

} // namespace kestrovale
