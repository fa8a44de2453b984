// The pickers and the kept-as-copy notice over a library-like page, light
// and dark: the Notion picker with results (one pinned, one untitled),
// searching, finding nothing and failing; the Google Docs picker with
// results; and the notice of an edit kept as a library script. Given a
// folder, each is written there as <shot>-light.png and <shot>-dark.png.
#include "kestrovale/library/kept_as_copy_notice.h"
#include "kestrovale/library/source_pickers.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace kestrovale;

namespace {

using Answer = Result<QList<SourcePickItem>, QString>;

// Spins a nested event loop instead of sleeping, so painting, timers and animations go on during
// the wait.
void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

/// A window with a page of a few titles under the desk palette and the
/// English catalog, its content wrapped by the kept-as-copy notice.
struct ShotWindow {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QWidget *content = nullptr;
    KeptAsCopyNotice *notice = nullptr;

    ShotWindow(bool dark, LinkedFileSyncRepository *ids)
    {
        // The theme scope must be installed before desk(root.get()) is read below, since the
        // window, title and row colours come from it.
        DeskThemeScope::install(root.get(), DeskColors::forWindow(dark, std::nullopt));
        l10n::LocalizationScope::install(root.get(), l10n::DeskLocale::parse(u"en"));
        root->setAutoFillBackground(true);
        // The automatic background fill paints the palette's Window colour, so the desk colour has
        // to be put into the palette as well.
        QPalette ground = root->palette();
        ground.setColor(QPalette::Window, QColor::fromRgba(desk(root.get()).window));
        root->setPalette(ground);
        content = new QWidget();
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(48, 40, 48, 40);
        const DeskColors &colors = desk(root.get());
        auto *title = new QLabel(u"Notion"_s, content);
        QFont big = title->font();
        big.setPixelSize(28);
        big.setBold(true);
        title->setFont(big);
        QPalette ink = title->palette();
        // Labels draw their text in the WindowText colour. The rows below share this palette but
        // not the title's font.
        ink.setColor(QPalette::WindowText, QColor::fromRgba(colors.text));
        title->setPalette(ink);
        column->addWidget(title);
        for (const QString &row : {u"Board meeting"_s, u"Launch notes"_s, u"Evening show"_s}) {
            auto *line = new QLabel(row, content);
            line->setPalette(ink);
            column->addWidget(line);
        }
        // Takes up the spare height, so the labels stay together at the top.
        column->addStretch(1);
        new KestrovaleNoticeHost(content, {},
                                 [](const QWidget *context) { return deskNoticeStyle(context); });
        notice = new KeptAsCopyNotice(content, ids, root.get());
        // The notice, not the content, is what fills the window; without margins the page reaches
        // its edges.
        auto *fill = new QVBoxLayout(root.get());
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(notice);
        root->resize(1100, 780);
        root->setWindowTitle(u"Pickers"_s);
        root->show();
    }
};

/// A source whose search answers at once with `answer`, or never while
/// none is given; pins live in memory.
struct ShotSource {
    // Three cases: a list gives results or the empty note, an error text gives the failure, and no
    // value leaves the search pending, which keeps the spinner up.
    std::optional<Answer> answer;
    QSet<QString> pinned;
    // Holds the one-shots of pending searches until the destructor completes them.
    std::vector<std::shared_ptr<InlineOneShot<Answer>>> waiting;

    SourcePickerSource source()
    {
        // The callbacks capture this object, so it has to outlive the picker that uses them.
        return SourcePickerSource{
            .search = [this](QString) -> QCoro::Task<Answer> {
                if (answer)
                    co_return *answer;
                waiting.push_back(InlineOneShot<Answer>::make());
                auto held = waiting.back()->wait();
                co_return co_await held;
            },
            .isPinned = [this](const QString &id) { return pinned.contains(id); },
            .pin = [this](QString id) -> QCoro::Task<> {
                pinned.insert(id);
                co_return;
            },
            .unpin = [this](QString id) -> QCoro::Task<> {
                pinned.remove(id);
                co_return;
            },
            .onDone = []() -> QCoro::Task<> { co_return; },
        };
    }
    ~ShotSource()
    {
        // Completes what is still pending with an empty list, so the suspended search coroutines
        // can run to their end instead of waiting for good.
        for (const auto &held : waiting)
            held->complete(QList<SourcePickItem>());
    }
};

// Covers the row's edge cases: p2 has a title too long to be comfortable in a row, and p3 has only
// two spaces, which count as untitled.
QList<SourcePickItem> notionPages()
{
    return {
        {u"p1"_s, u"Opening monologue"_s},
        {u"p2"_s,
         u"Interview: the harbour school, with the head teacher and two of the pupils who built the boat"_s},
        {u"p3"_s, u"  "_s},
        {u"p4"_s, u"Closing notes"_s}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without an argument the folder stays empty: the windows still appear one after another for
    // the length of their waits, but nothing is saved.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    int status = 0;
    // Built from default inputs, as it serves here only as the sender of the keptAsCopy signal
    // emitted below.
    LinkedFileSyncRepository ids{LinkedFileSyncInputs{}};
    // The wait lets the picker or notice finish appearing before the pixels are taken. They are
    // copied from the screen, so the window has to be shown. For example, "source-picker-empty" in
    // the dark round becomes "source-picker-empty-dark.png". A failed write sets the exit status
    // to 1 but does not stop the remaining shots.
    const auto save = [&](QWidget *root, const QString &name, bool dark) {
        wait(700);
        if (folder.isEmpty())
            return;
        const QPixmap pixels = root->screen()->grabWindow(root->winId());
        if (!pixels.save(folder + u'/' + name + (dark ? u"-dark.png"_s : u"-light.png"_s)))
            status = 1;
    };
    struct Shot {
        QString name;
        bool gdocs;
        std::optional<Answer> answer;
        QString typed;
    };
    // Answers do not depend on the query: "zebra" is there to show typed text above the empty
    // note, and the list is empty whatever is typed.
    const std::vector<Shot> shots = {
        {u"source-picker-results"_s, false, Answer(notionPages()), {}},
        {u"source-picker-loading"_s, false, std::nullopt, {}},
        {u"source-picker-empty"_s, false, Answer(QList<SourcePickItem>()), u"zebra"_s},
        {u"source-picker-failed"_s, false, Answer(u"Notion answered 502: bad_gateway"_s), {}},
        {u"source-picker-gdocs"_s,
         true,
         Answer(QList<SourcePickItem>{{u"d1"_s, u"Quarterly review"_s}, {u"d2"_s, u"Wedding toast"_s}}),
         {}},
    };
    for (const bool dark : {false, true}) {
        for (const Shot &shot : shots) {
            // Declared before the window so that it is destroyed after it: the picker goes first,
            // and only then are pending searches completed.
            ShotSource source;
            source.answer = shot.answer;
            // One id from each list, p1 for Notion and d2 for Google Docs, so both result shots
            // show a pinned row beside unpinned ones.
            source.pinned = {u"p1"_s, u"d2"_s};
            ShotWindow window(dark, &ids);
            wait(200);
            const l10n::AppLocalizations &words = *l10n::AppLocalizations::of(window.root.get());
            const SourcePickerTexts texts = shot.gdocs
                ? SourcePickerTexts{words.sourcePickerGdocsTitle(), words.sourcePickerSearchGdocs()}
                : SourcePickerTexts{words.sourcePickerNotionTitle(), words.sourcePickerSearchNotion()};
            // The picker's task lasts until the picker closes, and nothing closes it before the
            // shot, so it is detached rather than awaited.
            detach(showSourcePicker(window.content, texts, source.source()), u"a picker shot"_s);
            // The key names the field, while the text belongs to the line edit inside it, hence
            // the two lookups.
            if (!shot.typed.isEmpty())
                if (auto *field = window.root->findChild<QWidget *>(source_picker_keys::search.toString()))
                    if (auto *line = field->findChild<QLineEdit *>())
                        line->setText(shot.typed);
            save(window.root.get(), shot.name, dark);
        }
        // A fresh window without a picker, so that nothing covers the notice.
        ShotWindow window(dark, &ids);
        wait(300);
        // Emitted by hand in place of a real sync. The notice has to exist by now, because a
        // signal reaches only what is already connected.
        Q_EMIT ids.keptAsCopy(u"file_f1"_s);
        save(window.root.get(), u"kept-as-copy"_s, dark);
    }
    if (folder.isEmpty())
        return app.exec();
    return status;
}
