#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;

namespace kestrovale {

class AiKeyRowModel;
class DeskButton;
class DeskField;
class DeskIconButton;
class DeskPill;
class DeskTextController;

/// One provider's key: its coloured mark, its label and the state's pill,
/// then the field for a new key with its eye, and Verify. A stored key
/// shows only as the field's masked hint; the eye shows what is typed.
class KeyRow : public QWidget
{
public:
    /// `hue` in degrees; `placeholder` is shown while no key is stored.
    KeyRow(AiKeyRowModel *model, QString label, QString placeholder, double hue, QWidget *parent = nullptr);

    AiKeyRowModel *model() const { return m_model; }
    DeskField *field() const { return m_field; }
    DeskIconButton *eye() const { return m_eye; }
    DeskButton *verifyButton() const { return m_verify; }
    /// The state's pill; none while unknown or checking.
    DeskPill *pill() const { return m_pill; }
    bool obscured() const { return m_obscured; }

private:
    void refresh();
    void flipObscured();

    QPointer<AiKeyRowModel> m_model;
    QString m_placeholder;
    DeskTextController *m_text;
    QHBoxLayout *m_top;
    DeskPill *m_pill = nullptr;
    DeskField *m_field;
    DeskIconButton *m_eye;
    DeskButton *m_verify;
    bool m_obscured = true;
};

} // namespace kestrovale
