#pragma once

#include <QString>
#include <QWidget>

namespace kestrovale {

class DeskPill;

/// The small heading of a settings section: the label in capitals for the
/// window's language, `text3` at 11, weight 600; an optional pill after it.
class SectionLabel : public QWidget
{
public:
    explicit SectionLabel(QString label, DeskPill *pill = nullptr, QWidget *parent = nullptr);

    QString label() const;
    /// The label as shown: in capitals by the rules of the window's language.
    QString shownText() const;
    void setLabel(const QString &label);
    DeskPill *pill() const { return m_pill; }

private:
    QWidget *m_text;
    DeskPill *m_pill;
};

} // namespace kestrovale
