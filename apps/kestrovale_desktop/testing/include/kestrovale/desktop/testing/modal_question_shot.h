#pragma once

// The frame of a shot program of a modal question: the question over a
// sample page, shown for looking at by eye, or, given a folder as the first
// argument, drawn light and dark and written there as <stem>-light.png and
// <stem>-dark.png.

#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QList>
#include <QPixmap>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale::testing {

struct ModalQuestionShot {
    /// The page's window title, followed by " (light)" or " (dark)".
    QString title;
    /// The files' names before "-light.png" and "-dark.png".
    QString fileStem;
    /// Fills the sample page's column, which has its margins already.
    std::function<void(QWidget *page, QVBoxLayout *column)> fillPage;
    /// Asks the question over the page.
    std::function<QCoro::Task<bool>(QWidget *over)> ask;
    /// The page's size: a narrow one shows how a card folds.
    QSize pageSize{960, 640};
    /// The language code of the page's catalog.
    QString locale = QStringLiteral("en");
};

namespace modal_question_shot_detail {

inline std::unique_ptr<QWidget> page(const ModalQuestionShot &shot, bool dark)
{
    using namespace Qt::StringLiterals;
    auto root = std::make_unique<QWidget>();
    root->setWindowTitle(shot.title + (dark ? u" (dark)"_s : u" (light)"_s));
    DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, 0xFFFF375F));
    l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(shot.locale));
    root->setAutoFillBackground(true);
    root->resize(shot.pageSize);
    auto *column = new QVBoxLayout(root.get());
    column->setContentsMargins(48, 40, 48, 40);
    shot.fillPage(root.get(), column);
    column->addStretch();
    return root;
}

inline QCoro::Task<void> ask(const ModalQuestionShot &shot, QWidget *over, bool &answered)
{
    co_await shot.ask(over);
    answered = true;
}

// The card's window goes unanswered: its question is answered no from the
// event loop, which ends the asking.
inline void closeUnanswered(std::unique_ptr<QWidget> &root, const bool &answered)
{
    root.reset();
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace modal_question_shot_detail

/// The whole program of several questions: `main` returns what this
/// returns. Shown by eye, the first question alone.
inline int runModalQuestionShots(int argc, char **argv, const QList<ModalQuestionShot> &shots)
{
    using namespace Qt::StringLiterals;
    namespace detail = modal_question_shot_detail;
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (folder.isEmpty()) {
        auto light = detail::page(shots.first(), false);
        light->show();
        bool answered = false;
        auto asking = detail::ask(shots.first(), light.get(), answered);
        const int status = app.exec();
        detail::closeUnanswered(light, answered);
        return status;
    }

    QDir().mkpath(folder);
    int status = 0;
    for (const ModalQuestionShot &shot : shots) {
        for (const bool dark : {false, true}) {
            auto root = detail::page(shot, dark);
            root->move(0, 0);
            root->show();
            bool answered = false;
            auto asking = detail::ask(shot, root.get(), answered);
            // Past the card's 220 ms entrance, and drawn.
            QTimer::singleShot(1200, &app, [&] {
                const QPixmap pixels = root->screen()->grabWindow(root->winId());
                const QString file = folder + u"/"_s + shot.fileStem
                    + (dark ? u"-dark.png"_s : u"-light.png"_s);
                if (!pixels.save(file))
                    status = 1;
                app.quit();
            });
            app.exec();
            detail::closeUnanswered(root, answered);
        }
    }
    return status;
}

/// The whole program of one question: `main` returns what this returns.
inline int runModalQuestionShot(int argc, char **argv, const ModalQuestionShot &shot)
{
    return runModalQuestionShots(argc, argv, {shot});
}

} // namespace kestrovale::testing
