#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/domain/script.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace kestrovale {

class DeskButton;
class DeskInkLabel;

/// The card into which a whole translation is pasted: the field, the line
/// that counts blocks against paragraphs as the text changes, a warning
/// when the paste would empty blocks a person wrote, the note and the
/// buttons. "Add" closes it with the whole field text.
class VersionsPasteCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cardWidth = 560;

    VersionsPasteCard(Script script, QString original, QString language, DeskModalRoute<QString> route,
                      QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return m_field; }
    QLabel *reportLine() const;
    QLabel *emptiesLine() const { return m_empties; }
    DeskButton *addButton() const { return m_add; }

private:
    void textChanged();

    Script m_script;
    QString m_original;
    QString m_language;
    DeskModalRoute<QString> m_route;
    QPlainTextEdit *m_field;
    DeskInkLabel *m_report;
    QLabel *m_empties;
    DeskButton *m_add;
};

/// Shows the paste card over the window of `context`; a click beside it
/// closes it without a text.
DeskModalOverlay *showVersionsPasteCard(QWidget *context, const Script &script, const QString &original,
                                        const QString &language,
                                        std::function<void(std::optional<QString>)> onClosed);

} // namespace kestrovale
