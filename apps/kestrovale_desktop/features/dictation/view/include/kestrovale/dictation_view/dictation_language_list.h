#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

class DeskModalOverlay;
class HoverRow;

/// The list of dictation languages: the header "Language" and a 40-high
/// row per code in the given order, named in the language itself (the
/// code when dictation's table lacks it), keyed "dictation-language-" and
/// the code. The current language's row is selected and checked. A tap
/// answers that row's code, the current one's too.
class DictationLanguageList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;

    DictationLanguageList(const QStringList &languages, const QString &current,
                          std::function<void(std::optional<QString>)> onClose, QWidget *parent);

    /// The row of `code`, or null.
    HoverRow *row(const QString &code) const;
};

/// Shows the list as a desk modal card 420 wide and 0.8 of the window's
/// height over `context`; `onChosen` hears the code tapped, or none when the
/// list is closed without one.
DeskModalOverlay *showDictationLanguageList(QWidget *context, const QStringList &languages,
                                            const QString &current,
                                            std::function<void(std::optional<QString>)> onChosen);

} // namespace kestrovale
