#include "qt_control_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale::l10n {

namespace {

struct LoadedTranslations {
    QString language;
    std::unique_ptr<QTranslator> translator;
};

LoadedTranslations &loaded()
{
    static LoadedTranslations state;
    return state;
}

} // namespace

bool loadQtControlTranslations(const QString &languageCode)
{
    LoadedTranslations &state = loaded();
    if (state.language == languageCode)
        return state.translator != nullptr;
    state.language = languageCode;
    if (state.translator) {
        QCoreApplication::removeTranslator(state.translator.get());
        state.translator.reset();
    }
    if (languageCode == u"en")
        return false; // Qt's source texts are English
    auto translator = std::make_unique<QTranslator>();
    // "qt_<language>" pulls in the translations of every Qt module; QLocale's UI
    // languages find the files Qt names by region ("pt_BR") or by Bokmål ("nb").
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(languageCode), u"qt"_s, u"_"_s, folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    state.translator = std::move(translator);
    return true;
}

} // namespace kestrovale::l10n
