#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;

namespace kestrovale {

class DeskField;
class DeskIconButton;
class DeskTextController;
class KestrovaleThinkingText;

/// What the name box forwards of the user's intent.
struct RenameNameBoxActions {
    std::function<void()> submit;    ///< Enter in the field
    std::function<void()> ask;       ///< the sparkle
    std::function<void()> interrupt; ///< a tap on the thinking text
};

/// The rename dialog's name field: the desk field, and after its text the
/// sparkle that asks for a suggested name. While a suggestion runs, the text
/// gives way to a thinking text of the same words (the placeholder when the
/// field is empty): the line edit is hidden, which keeps it from the pointer,
/// the keys and screen readers. The box only shows; the dialog decides.
class RenameNameBox : public QWidget
{
public:
    /// `suggestionLabel` names the sparkle and the thinking text for screen
    /// readers and tooltips; without one neither is ever shown.
    RenameNameBox(const QString &text, const QString &placeholder, std::optional<QString> suggestionLabel,
                  RenameNameBoxActions actions, QWidget *parent);

    DeskField *field() const { return m_field; }
    QLineEdit *editor() const;
    DeskTextController *controller() const;
    QString text() const;
    void setText(const QString &text);

    /// Shows the thinking text in the field's place while `thinking` (the
    /// field read-only meanwhile), and the sparkle while `offersSuggestion`.
    void present(bool thinking, bool offersSuggestion);

private:
    void showThinking(const QString &shown);
    void dropThinking();

    QString m_placeholder;
    std::optional<QString> m_label;
    RenameNameBoxActions m_actions;
    DeskField *m_field = nullptr;
    QHBoxLayout *m_thinkingSlot = nullptr;
    DeskIconButton *m_sparkle = nullptr;
    KestrovaleThinkingText *m_thinking = nullptr;
    QRgb m_thinkingBase = 0;
    QRgb m_thinkingShine = 0;
};

} // namespace kestrovale
