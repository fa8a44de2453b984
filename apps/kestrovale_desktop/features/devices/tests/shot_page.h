#pragma once

// What the devices' screenshot programs share: the page they draw their
// cards over (the desk palette and the English catalog on a window, a large
// heading and a few lines of text under it), and showing or shooting one
// card over it.

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale::testing {

struct ShotPage {
    /// The window's title; " (light)" or " (dark)" follows it.
    QString title;
    QString heading;
    QStringList lines;
    QSize size{960, 640};
};

inline std::unique_ptr<QWidget> shotPage(const ShotPage &page, bool dark)
{
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(page.title + (dark ? QStringLiteral(" (dark)") : QStringLiteral(" (light)")));
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
    root->setAutoFillBackground(true);
    root->resize(page.size);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    auto *heading = new QLabel(page.heading, root.get());
    QFont big = heading->font();
    big.setPixelSize(28);
    big.setBold(true);
    heading->setFont(big);
    column->addWidget(heading);
    for (const QString &line : page.lines)
        column->addWidget(new QLabel(line, root.get()));
    column->addStretch();
    return root;
}

/// Puts a card over the page; the flow sets `done` once the card has closed.
using OpenCard = std::function<QCoro::Task<void>(QWidget *page, bool &done)>;

/// The window goes with its card open: the card ends from the event loop,
/// and with it the flow.
inline void closeWithCard(std::unique_ptr<QWidget> &page, const bool &done)
{
    page.reset();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/// The card over the page for a person to look at, until the program quits.
inline int showCard(QApplication &app, std::unique_ptr<QWidget> page, const OpenCard &open)
{
    page->show();
    bool done = false;
    auto flow = open(page.get(), done);
    const int status = app.exec();
    closeWithCard(page, done);
    return status;
}

/// The card over the page, saved to `file` once `afterMs` have passed (past
/// the card's entrance and its first frames), `beforeShot` just before;
/// false when the file could not be written.
inline bool shootCard(QApplication &app, std::unique_ptr<QWidget> page, const QString &file,
                      const OpenCard &open, int afterMs = 1200,
                      const std::function<void(QWidget *page)> &beforeShot = {})
{
    page->move(0, 0);
    page->show();
    page->activateWindow();
    bool done = false;
    auto flow = open(page.get(), done);
    bool saved = false;
    QTimer::singleShot(afterMs, &app, [&] {
        if (beforeShot)
            beforeShot(page.get());
        saved = page->screen()->grabWindow(page->winId()).save(file);
        app.quit();
    });
    app.exec();
    closeWithCard(page, done);
    return saved;
}

} // namespace kestrovale::testing
