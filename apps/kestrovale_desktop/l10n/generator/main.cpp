// Turns the per-locale JSON files of the message catalog into C++: a catalog
// header with one method per message, the lookup, and one class per locale.
// Every fault of the data stops the build with the file and the message named.
//
//   kestrovale_l10n_generator --out <folder> <data/*.json>
//   kestrovale_l10n_generator --check <data/*.json>
//   kestrovale_l10n_generator --out <folder> --namespace <name> <files>   (a test catalog)
//   --setting supportEmail=<address>   a product setting the texts name (empty: unset)

#include "catalog_source.h"
#include "cpp_emitter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace {

bool writeIfChanged(const std::filesystem::path &path, const std::string &content)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream existing;
        existing << in.rdbuf();
        if (existing.str() == content)
            return true;
    }
    in.close();
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace kestrovale::l10n::generator;
    std::string outFolder;
    std::string nestedNamespace;
    bool checkOnly = false;
    std::vector<std::string> paths;
    std::map<std::string, std::string> settings = defaultSettings();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--out" && i + 1 < argc)
            outFolder = argv[++i];
        else if (argument == "--namespace" && i + 1 < argc)
            nestedNamespace = argv[++i];
        else if (argument == "--setting" && i + 1 < argc) {
            const std::string item = argv[++i];
            const std::size_t equals = item.find('=');
            const std::string name = item.substr(0, equals);
            const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
            if (const auto fault = settingFault(name, value)) {
                std::cerr << "error: --setting " << item << ": " << *fault << "\n";
                return 2;
            }
            settings[name] = value;
        } else if (argument == "--check")
            checkOnly = true;
        else
            paths.push_back(argument);
    }
    if ((outFolder.empty() && !checkOnly) || paths.empty()) {
        std::cerr
            << "usage: kestrovale_l10n_generator (--out <folder> | --check) [--setting name=value] <locale files...>\n";
        return 2;
    }

    std::vector<std::string> errors;
    std::optional<Catalog> catalog;
    try {
        catalog = readCatalog(paths, settings, errors);
    } catch (const std::exception &e) {
        // A value of the wrong type where the checks do not look yet.
        errors.push_back(std::string("the data files are malformed: ") + e.what());
    }
    if (!catalog) {
        for (const std::string &error : errors)
            std::cerr << "error: " << error << "\n";
        return 1;
    }

    // One line for the build log; the names of what is missing go to a file.
    std::string partial;
    for (const LocaleCatalog &locale : catalog->locales)
        if (!locale.missing.empty())
            partial += (partial.empty() ? "" : ", ") + locale.code + " "
                + std::to_string(locale.missing.size());
    if (!partial.empty()) {
        std::cout << "[l10n] of " << catalog->declarations.size()
                  << " messages, these locales answer some in English: " << partial;
        if (!checkOnly)
            std::cout << " (listed in "
                      << (std::filesystem::path(outFolder) / "english_fallbacks.txt").string() << ")";
        std::cout << "\n";
    }
    if (checkOnly)
        return 0;

    for (const auto &[path, content] : emitCatalog(*catalog, nestedNamespace))
        if (!writeIfChanged(std::filesystem::path(outFolder) / path, content)) {
            std::cerr << "error: cannot write " << path << " in " << outFolder << "\n";
            return 1;
        }
    return 0;
}
