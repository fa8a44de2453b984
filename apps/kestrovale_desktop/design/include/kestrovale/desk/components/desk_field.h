#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace kestrovale {

class ColorTween;

/// The text of a text field, held apart from it so a screen can read and set
/// it; a field made without one owns its own.
class DeskTextController : public QObject
{
    Q_OBJECT

public:
    explicit DeskTextController(QString text = {}, QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};

struct DeskFieldOptions {
    std::optional<QString> icon; ///< a leading desk icon in `text3`
    std::optional<QString> placeholder;
    std::optional<QString> value;                   ///< the text the owner sets (ignored with a `controller`)
    std::function<void(const QString &)> onChanged; ///< every change the user makes
    std::function<void(const QString &)> onSubmitted; ///< Enter
    std::optional<QString> kbd;                       ///< a key cap after the text
    QWidget *trailing = nullptr;                      ///< a control after the text (the field takes it)
    bool mono = false;
    bool compact = false;
    bool autofocus = false;
    DeskTextController *controller = nullptr; ///< a controller of the owner's, never deleted by the field
    bool obscure = false;                     ///< the text hidden behind "•"
};

/// The desk's text field: a `fill2` box 34 high (30 when `compact`) with
/// corners of radius 9 and a 1.5-pixel border that turns the accent while the
/// field has focus (over 140 ms, the size unchanged), holding an optional icon,
/// a frameless line edit, an optional trailing control and an optional key
/// cap. The only desk control that takes keyboard focus. Qt 6.4's line edit
/// cannot colour its caret or set its height: the caret is the platform's.
class DeskField : public QWidget
{
    Q_OBJECT

public:
    explicit DeskField(DeskFieldOptions options = {}, QWidget *parent = nullptr);

    QLineEdit *editor() const { return m_editor; }
    DeskTextController *controller() const { return m_controller; }
    QString text() const;
    bool hasEditorFocus() const;
    const DeskFieldOptions &options() const { return m_options; }

    /// The owner's value. The text is replaced only when this value differs from
    /// the one the owner set before, so setting the same value again keeps what
    /// the user typed since. None changes nothing; with a given controller the
    /// value is ignored.
    void setValue(std::optional<QString> value);
    void setPlaceholder(std::optional<QString> placeholder);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    void setOnSubmitted(std::function<void(const QString &)> onSubmitted);

    QRgb borderTarget() const;
    ColorTween *borderTween() const { return m_border; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyEditorLook();

    DeskFieldOptions m_options;
    QLineEdit *m_editor;
    QPointer<DeskTextController> m_controller;
    std::optional<QString> m_lastValue;
    ColorTween *m_border;
    bool m_focusRequested = false;
};

} // namespace kestrovale
