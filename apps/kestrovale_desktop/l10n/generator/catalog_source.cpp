#include "catalog_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>
#include <unicode/unistr.h>

namespace kestrovale::l10n::generator {

using Json = nlohmann::ordered_json;

namespace {

// Messages whose texts may leave out an argument on purpose: the value decides
// which screen shows the text, not what it says.
const std::set<std::string> unusedArgumentAllowed = {"deviceLinkCapReached", "handoffLinkedDevicesNote"};

const std::set<std::string> declarationKeys = {"group",   "args",   "text",  "ifEmpty",
                                               "ifUnset", "sameAs", "except"};

class Reporter
{
public:
    Reporter(std::vector<std::string> &errors, std::string file) : m_errors(errors), m_file(std::move(file))
    {
    }

    void operator()(const std::string &message, const std::string &what) const
    {
        m_errors.push_back(m_file + ": " + message + ": " + what);
    }
    void file(const std::string &what) const { m_errors.push_back(m_file + ": " + what); }
    const std::string &fileName() const { return m_file; }

private:
    std::vector<std::string> &m_errors;
    std::string m_file;
};

std::u16string utf16Of(const std::string &utf8)
{
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string utf8Of(const std::u16string &utf16)
{
    std::string out;
    icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())).toUTF8String(out);
    return out;
}

bool isIdentifierStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

/// Splits a text into literal pieces and argument slots. Both notations name a
/// declared argument: "{1}" by its place, "{name}" by its name. A brace that
/// does not enclose a number or a name stays literal.
std::optional<Pieces> piecesOf(const std::string &utf8, const std::vector<Argument> &arguments,
                               const std::string &message, const Reporter &report)
{
    const std::u16string text = utf16Of(utf8);
    Pieces pieces;
    bool ok = true;
    std::u16string literal;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            std::size_t j = i + 1;
            const bool numeric = j < text.size() && isDigit(text[j]);
            const bool named = j < text.size() && isIdentifierStart(text[j]);
            while (j < text.size()
                   && (numeric ? isDigit(text[j]) : (isIdentifierStart(text[j]) || isDigit(text[j]))))
                ++j;
            if ((numeric || named) && j < text.size() && text[j] == u'}') {
                const std::u16string inside = text.substr(i + 1, j - i - 1);
                int argument = -1;
                if (numeric) {
                    const int place = inside.size() > 3 ? 0 : std::stoi(utf8Of(inside));
                    if (place >= 1 && place <= static_cast<int>(arguments.size()))
                        argument = place - 1;
                } else {
                    const std::string name = utf8Of(inside);
                    for (std::size_t a = 0; a < arguments.size(); ++a)
                        if (arguments[a].name == name)
                            argument = static_cast<int>(a);
                }
                if (argument < 0) {
                    report(message, "placeholder \"{" + utf8Of(inside) + "}\" is not a declared argument");
                    ok = false;
                } else {
                    if (!literal.empty())
                        pieces.push_back({.literal = std::move(literal)});
                    literal.clear();
                    pieces.push_back({.argument = argument});
                }
                i = j + 1;
                continue;
            }
        }
        literal += text[i];
        ++i;
    }
    if (!literal.empty())
        pieces.push_back({.literal = std::move(literal)});
    if (!ok)
        return std::nullopt;
    return pieces;
}

/// The names of the build settings a text names as "{$name}", in order.
std::vector<std::string> settingNamesIn(const std::string &utf8)
{
    std::vector<std::string> names;
    for (std::size_t at = utf8.find("{$"); at != std::string::npos; at = utf8.find("{$", at + 2)) {
        const std::size_t close = utf8.find('}', at + 2);
        if (close == std::string::npos)
            break;
        const std::string name = utf8.substr(at + 2, close - at - 2);
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
                return isIdentifierStart(static_cast<char16_t>(c)) || isDigit(static_cast<char16_t>(c));
            }))
            names.push_back(name);
    }
    return names;
}

bool uses(const Pieces &pieces, int argument)
{
    return std::any_of(pieces.begin(), pieces.end(), [&](const Piece &p) { return p.argument == argument; });
}

class PluralKeywords
{
public:
    /// The CLDR plural categories of a locale, as ICU knows them.
    const std::set<std::string> &of(const std::string &code)
    {
        auto found = m_cache.find(code);
        if (found != m_cache.end())
            return found->second;
        std::set<std::string> keywords;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(code.c_str()),
                                                                            status));
        if (U_SUCCESS(status) && rules) {
            std::unique_ptr<icu::StringEnumeration> names(rules->getKeywords(status));
            while (U_SUCCESS(status) && names) {
                const char *name = names->next(nullptr, status);
                if (!name)
                    break;
                keywords.insert(name);
            }
        }
        keywords.insert("other");
        return m_cache.emplace(code, std::move(keywords)).first->second;
    }

private:
    std::map<std::string, std::set<std::string>> m_cache;
};

bool isExactKey(const std::string &key)
{
    return key.size() >= 2 && key[0] == '=' && key.size() <= 18
        && std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isPluralKey(const std::string &key)
{
    static const std::set<std::string> categories = {"zero", "one", "two", "few", "many", "other"};
    return categories.count(key) > 0 || isExactKey(key);
}

bool looksLikePluralForms(const Json &value)
{
    if (!value.is_object() || value.empty())
        return false;
    for (const auto &[key, form] : value.items())
        if (!isPluralKey(key))
            return false;
    return true;
}

struct ValueReader {
    const Reporter &report;
    PluralKeywords &keywords;
    const std::string &localeCode;
    const std::map<std::string, std::string> &settings;

    std::optional<MessageValue> read(const std::string &message, const Json &value,
                                     const Declaration &declaration)
    {
        // Shorthands of the locale files: a bare text, or bare plural forms.
        if (value.is_string())
            return plain(message, value, nullptr, nullptr, declaration);
        if (looksLikePluralForms(value))
            return plural(message, value, declaration);
        if (!value.is_object()) {
            report(message,
                   "a text must be a string, plural forms, or an object with \"text\" or \"sameAs\"");
            return std::nullopt;
        }
        for (const auto &[key, item] : value.items())
            if (key != "text" && key != "ifEmpty" && key != "ifUnset" && key != "sameAs" && key != "except") {
                report(message, "unknown key \"" + key + "\"");
                return std::nullopt;
            }
        if (value.contains("sameAs")) {
            if (value.contains("text") || value.contains("ifEmpty") || value.contains("ifUnset")) {
                report(message, "\"sameAs\" stands alone, without \"text\", \"ifEmpty\" or \"ifUnset\"");
                return std::nullopt;
            }
            return alias(message, value);
        }
        if (value.contains("except")) {
            report(message, "\"except\" belongs to a \"sameAs\" message");
            return std::nullopt;
        }
        if (!value.contains("text")) {
            report(message, "has no \"text\"");
            return std::nullopt;
        }
        const Json &text = value["text"];
        if (text.is_string())
            return plain(message, text, value.contains("ifEmpty") ? &value["ifEmpty"] : nullptr,
                         value.contains("ifUnset") ? &value["ifUnset"] : nullptr, declaration);
        if (value.contains("ifEmpty") || value.contains("ifUnset")) {
            report(message, "\"ifEmpty\" and \"ifUnset\" go with a single text, not with plural forms");
            return std::nullopt;
        }
        if (text.is_object())
            return plural(message, text, declaration);
        report(message, "\"text\" must be a string or plural forms");
        return std::nullopt;
    }

    /// Puts the build's settings into a text. A text that names a setting must give an
    /// "ifUnset" variant, which stands while any setting it names is empty: a text
    /// never shows a hole, nor a made-up value, where the setting would be.
    std::optional<std::string> withSettings(const std::string &message, const std::string &text,
                                            const Json *ifUnset)
    {
        const std::vector<std::string> names = settingNamesIn(text);
        if (names.empty()) {
            if (ifUnset) {
                report(message, "\"ifUnset\" belongs to a text that names a setting");
                return std::nullopt;
            }
            return text;
        }
        bool unset = false;
        for (const std::string &name : names) {
            const auto found = settings.find(name);
            if (found == settings.end()) {
                report(message, "setting \"{$" + name + "}\" is not a setting of the build");
                return std::nullopt;
            }
            unset = unset || found->second.empty();
        }
        if (!ifUnset || !ifUnset->is_string()) {
            report(message, "names a setting but gives no \"ifUnset\" text for a build without it");
            return std::nullopt;
        }
        if (!settingNamesIn(ifUnset->get<std::string>()).empty()) {
            report(message, "\"ifUnset\" must not name a setting");
            return std::nullopt;
        }
        if (unset)
            return ifUnset->get<std::string>();
        std::string out = text;
        for (const std::string &name : names) {
            const std::string slot = "{$" + name + "}";
            const std::string &value = settings.at(name);
            for (std::size_t at = out.find(slot); at != std::string::npos;
                 at = out.find(slot, at + value.size()))
                out.replace(at, slot.size(), value);
        }
        return out;
    }

    std::optional<MessageValue> plain(const std::string &message, const Json &text, const Json *ifEmpty,
                                      const Json *ifUnset, const Declaration &declaration)
    {
        MessageValue result;
        const auto filled = withSettings(message, text.get<std::string>(), ifUnset);
        if (!filled)
            return std::nullopt;
        auto pieces = piecesOf(*filled, declaration.arguments, message, report);
        if (!pieces)
            return std::nullopt;
        result.text = std::move(*pieces);
        bool ok = true;
        if (!unusedArgumentAllowed.count(message)) {
            for (std::size_t a = 0; a < declaration.arguments.size(); ++a)
                if (!uses(result.text, static_cast<int>(a))) {
                    report(message,
                           "argument " + std::to_string(a + 1) + " (\"" + declaration.arguments[a].name
                               + "\") is not used");
                    ok = false;
                }
        }
        if (ifEmpty) {
            if (!ifEmpty->is_string()) {
                report(message, "\"ifEmpty\" must be a string");
                return std::nullopt;
            }
            if (declaration.arguments.empty() || declaration.arguments.front().kind != ArgumentKind::text) {
                report(message, "\"ifEmpty\" needs a first argument of kind text");
                return std::nullopt;
            }
            auto variant = piecesOf(ifEmpty->get<std::string>(), declaration.arguments, message, report);
            if (!variant)
                return std::nullopt;
            result.ifEmpty = std::move(*variant);
        }
        if (!ok)
            return std::nullopt;
        return result;
    }

    std::optional<MessageValue> plural(const std::string &message, const Json &forms,
                                       const Declaration &declaration)
    {
        if (!declaration.countArgument()) {
            report(message, "plural forms need an argument of kind int");
            return std::nullopt;
        }
        MessageValue result{.kind = MessageValue::Kind::plural};
        const std::set<std::string> &categories = keywords.of(localeCode);
        bool ok = true;
        for (const auto &[key, form] : forms.items()) {
            // zero, one and two are also taken for exactly 0, 1 and 2, so every
            // language may give them; few and many only where its rules have them.
            const bool valid = key == "zero" || key == "one" || key == "two" || isExactKey(key)
                || ((key == "few" || key == "many" || key == "other") && categories.count(key));
            if (!valid) {
                report(message, "plural key \"" + key + "\" is not valid for locale \"" + localeCode + "\"");
                ok = false;
                continue;
            }
            if (!form.is_string()) {
                report(message, "plural form \"" + key + "\" must be a string");
                ok = false;
                continue;
            }
            if (!settingNamesIn(form.get<std::string>()).empty()) {
                report(message, "a setting stands only in a single text, not in plural forms");
                ok = false;
                continue;
            }
            auto pieces = piecesOf(form.get<std::string>(), declaration.arguments, message, report);
            if (!pieces) {
                ok = false;
                continue;
            }
            result.forms.push_back({.key = key, .pieces = std::move(*pieces)});
        }
        if (!forms.contains("other")) {
            report(message, "plural forms lack \"other\"");
            ok = false;
        }
        if (!ok)
            return std::nullopt;
        return result;
    }

    std::optional<MessageValue> alias(const std::string &message, const Json &value)
    {
        MessageValue result{.kind = MessageValue::Kind::alias};
        if (!value["sameAs"].is_string()) {
            report(message, "\"sameAs\" must name a message");
            return std::nullopt;
        }
        result.sameAs = value["sameAs"].get<std::string>();
        if (value.contains("except")) {
            if (!value["except"].is_object()) {
                report(message, "\"except\" must map locale codes to message names");
                return std::nullopt;
            }
            for (const auto &[code, target] : value["except"].items()) {
                if (!target.is_string()) {
                    report(message, "\"except\" must map locale codes to message names");
                    return std::nullopt;
                }
                result.exceptions[code] = target.get<std::string>();
            }
        }
        return result;
    }
};

std::optional<Json> parseFile(const std::string &path, const Reporter &report)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.file("cannot be read");
        return std::nullopt;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    try {
        Json json = Json::parse(bytes.str());
        if (!json.is_object() || !json.contains("messages") || !json["messages"].is_object()) {
            report.file("must be an object with \"messages\"");
            return std::nullopt;
        }
        return json;
    } catch (const Json::exception &e) {
        report.file(std::string("is not valid JSON: ") + e.what());
        return std::nullopt;
    }
}

std::optional<ArgumentKind> kindOf(const std::string &name)
{
    if (name == "text")
        return ArgumentKind::text;
    if (name == "any")
        return ArgumentKind::any;
    if (name == "int")
        return ArgumentKind::integer;
    if (name == "double")
        return ArgumentKind::real;
    return std::nullopt;
}

bool isIdentifier(const std::string &name)
{
    if (name.empty() || !isIdentifierStart(static_cast<char16_t>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return isIdentifierStart(static_cast<char16_t>(c)) || isDigit(static_cast<char16_t>(c));
    });
}

std::optional<Declaration> readDeclaration(const std::string &name, const Json &entry, ValueReader &reader)
{
    const Reporter &report = reader.report;
    if (!isIdentifier(name)) {
        report(name, "a message name must be an identifier");
        return std::nullopt;
    }
    if (!entry.is_object()) {
        report(name, "must be an object with \"group\" and \"text\" or \"sameAs\"");
        return std::nullopt;
    }
    Declaration declaration{.name = name};
    if (!entry.contains("group") || !entry["group"].is_string()
        || entry["group"].get<std::string>().empty()) {
        report(name, "has no \"group\"");
        return std::nullopt;
    }
    declaration.group = entry["group"].get<std::string>();
    if (entry.contains("args")) {
        if (!entry["args"].is_array()) {
            report(name, "\"args\" must be a list");
            return std::nullopt;
        }
        for (const Json &argument : entry["args"]) {
            const bool shaped = argument.is_object() && argument.contains("name")
                && argument["name"].is_string() && argument.contains("kind") && argument["kind"].is_string();
            const auto kind = shaped ? kindOf(argument["kind"].get<std::string>()) : std::nullopt;
            if (!kind) {
                report(name, "an argument needs a \"name\" and a \"kind\" of text, any, int or double");
                return std::nullopt;
            }
            const std::string argumentName = argument["name"].get<std::string>();
            if (!isIdentifier(argumentName)) {
                report(name, "argument name \"" + argumentName + "\" is not an identifier");
                return std::nullopt;
            }
            for (const Argument &earlier : declaration.arguments)
                if (earlier.name == argumentName) {
                    report(name, "argument \"" + argumentName + "\" is declared twice");
                    return std::nullopt;
                }
            declaration.arguments.push_back({.name = argumentName, .kind = *kind});
        }
    }
    Json value = Json::object();
    for (const auto &[key, item] : entry.items()) {
        if (!declarationKeys.count(key)) {
            report(name, "unknown key \"" + key + "\"");
            return std::nullopt;
        }
        if (key != "group" && key != "args")
            value[key] = item;
    }
    auto base = reader.read(name, value, declaration);
    if (!base)
        return std::nullopt;
    declaration.base = std::move(*base);
    return declaration;
}

std::string signatureOf(const Declaration &declaration)
{
    std::string out = "(";
    for (std::size_t a = 0; a < declaration.arguments.size(); ++a)
        out += std::string(a ? ", " : "") + kindName(declaration.arguments[a].kind);
    return out + ")";
}

void checkAliasTarget(const Catalog &catalog, const Declaration &declaration, const std::string &target,
                      const Reporter &report)
{
    const Declaration *found = catalog.find(target);
    if (!found) {
        report(declaration.name, "sameAs target \"" + target + "\" is not a message");
        return;
    }
    const std::string mine = signatureOf(declaration);
    const std::string theirs = signatureOf(*found);
    if (mine != theirs)
        report(declaration.name,
               "sameAs target \"" + target + "\" takes " + theirs + ", this message takes " + mine);
}

/// The message an alias forwards to in a locale.
const std::string &aliasTarget(const MessageValue &value, const std::string &code)
{
    const auto exception = value.exceptions.find(code);
    return exception != value.exceptions.end() ? exception->second : value.sameAs;
}

const MessageValue &valueIn(const Catalog &catalog, const LocaleCatalog &locale,
                            const Declaration &declaration)
{
    const auto own = locale.values.find(declaration.name);
    if (own != locale.values.end())
        return own->second;
    (void)catalog;
    return declaration.base;
}

} // namespace

std::map<std::string, std::string> defaultSettings()
{
    return {{"supportEmail", ""}};
}

std::optional<std::string> settingFault(const std::string &name, const std::string &value)
{
    if (!defaultSettings().count(name))
        return "\"" + name + "\" is not a setting of the catalog";
    if (value.empty())
        return std::nullopt;
    // Only a plain address: the value is shown as it stands, inside a sentence.
    const std::size_t at = value.find('@');
    static const std::string refused = "{}\"<>()[]\\,;:";
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
        return c > ' ' && c < 0x7F && refused.find(c) == std::string::npos;
    });
    if (!plain || at == std::string::npos || at == 0 || at + 1 >= value.size()
        || value.find('@', at + 1) != std::string::npos || value.find('.', at) == std::string::npos)
        return "\"" + value + "\" is not an e-mail address";
    return std::nullopt;
}

const char *kindName(ArgumentKind kind)
{
    switch (kind) {
    case ArgumentKind::text:
        return "text";
    case ArgumentKind::any:
        return "any";
    case ArgumentKind::integer:
        return "int";
    case ArgumentKind::real:
        return "double";
    }
    return "?";
}

std::optional<int> Declaration::countArgument() const
{
    for (std::size_t a = 0; a < arguments.size(); ++a)
        if (arguments[a].kind == ArgumentKind::integer)
            return static_cast<int>(a);
    return std::nullopt;
}

const Declaration *Catalog::find(const std::string &name) const
{
    const auto found = indexOf.find(name);
    return found == indexOf.end() ? nullptr : &declarations[found->second];
}

std::optional<Catalog> readCatalog(const std::vector<std::string> &paths,
                                   const std::map<std::string, std::string> &settings,
                                   std::vector<std::string> &errors)
{
    const std::size_t errorsBefore = errors.size();
    Catalog catalog;
    PluralKeywords keywords;

    std::string basePath;
    std::vector<std::string> others;
    for (const std::string &path : paths)
        (std::filesystem::path(path).filename() == catalog.baseCode + ".json" ? basePath
                                                                              : others.emplace_back())
            = path;
    if (basePath.empty()) {
        errors.push_back("the base file " + catalog.baseCode + ".json is not among the data files");
        return std::nullopt;
    }

    auto readHeader = [&](const std::string &path, const Json &json, const Reporter &report) {
        LocaleCatalog locale{.fileName = std::filesystem::path(path).filename().string()};
        locale.code = std::filesystem::path(path).stem().string();
        if (json.contains("locale") && json["locale"] != locale.code)
            report.file("\"locale\" must be \"" + locale.code + "\", the name of the file");
        const std::string status = !json.contains("status") ? std::string("partial")
            : json["status"].is_string()                    ? json["status"].get<std::string>()
                                                            : std::string();
        if (status != "complete" && status != "partial")
            report.file("\"status\" must be \"complete\" or \"partial\"");
        locale.complete = status == "complete";
        return locale;
    };

    // The base: declarations and their English values.
    const Reporter baseReport(errors, std::filesystem::path(basePath).filename().string());
    const auto baseJson = parseFile(basePath, baseReport);
    if (!baseJson)
        return std::nullopt;
    LocaleCatalog base = readHeader(basePath, *baseJson, baseReport);
    ValueReader baseReader{.report = baseReport,
                           .keywords = keywords,
                           .localeCode = base.code,
                           .settings = settings};
    for (const auto &[name, entry] : (*baseJson)["messages"].items()) {
        auto declaration = readDeclaration(name, entry, baseReader);
        if (!declaration)
            continue;
        catalog.indexOf[name] = catalog.declarations.size();
        catalog.declarations.push_back(std::move(*declaration));
    }

    // Other locales: texts only, under declared names.
    std::vector<Json> otherJson;
    for (const std::string &path : others) {
        const Reporter report(errors, std::filesystem::path(path).filename().string());
        const auto json = parseFile(path, report);
        if (!json)
            continue;
        LocaleCatalog locale = readHeader(path, *json, report);
        ValueReader reader{.report = report,
                           .keywords = keywords,
                           .localeCode = locale.code,
                           .settings = settings};
        for (const auto &[name, value] : (*json)["messages"].items()) {
            const Declaration *declaration = catalog.find(name);
            if (!declaration) {
                report(name, "unknown message: it is not declared in " + baseReport.fileName());
                continue;
            }
            if (value.is_object() && value.contains("except")) {
                report(name, "\"except\" is given only in " + baseReport.fileName());
                continue;
            }
            auto read = reader.read(name, value, *declaration);
            if (read)
                locale.values[name] = std::move(*read);
        }
        catalog.locales.push_back(std::move(locale));
    }

    // Arguments become C++ parameters of the message methods.
    static const std::set<std::string> reserved = {
        "localeName", "of",       "auto",      "bool",     "break",  "case",  "char",      "class",
        "const",      "default",  "delete",    "do",       "double", "else",  "enum",      "explicit",
        "false",      "float",    "for",       "if",       "int",    "long",  "namespace", "new",
        "operator",   "private",  "protected", "public",   "return", "short", "signed",    "sizeof",
        "static",     "struct",   "switch",    "template", "this",   "true",  "try",       "typedef",
        "union",      "unsigned", "using",     "virtual",  "void",   "while"};
    for (const Declaration &declaration : catalog.declarations)
        for (const Argument &argument : declaration.arguments)
            if (reserved.count(argument.name) || catalog.find(argument.name))
                baseReport(declaration.name,
                           "argument name \"" + argument.name
                               + "\" is a C++ keyword or the name of a member");
    for (const Declaration &declaration : catalog.declarations)
        if (reserved.count(declaration.name))
            baseReport(declaration.name,
                       "a message name must not be a C++ keyword or a member of the catalog");

    std::set<std::string> codes = {base.code};
    for (const LocaleCatalog &locale : catalog.locales)
        codes.insert(locale.code);

    // Aliases: every target exists with the same arguments, and no chain runs in a circle.
    for (const Declaration &declaration : catalog.declarations) {
        if (declaration.base.kind != MessageValue::Kind::alias)
            continue;
        checkAliasTarget(catalog, declaration, declaration.base.sameAs, baseReport);
        for (const auto &[code, target] : declaration.base.exceptions) {
            if (!codes.count(code))
                baseReport(declaration.name, "\"except\" names \"" + code + "\", which has no data file");
            checkAliasTarget(catalog, declaration, target, baseReport);
        }
    }
    for (const LocaleCatalog &locale : catalog.locales) {
        const Reporter report(errors, locale.fileName);
        for (const auto &[name, value] : locale.values)
            if (value.kind == MessageValue::Kind::alias)
                checkAliasTarget(catalog, *catalog.find(name), value.sameAs, report);
    }
    if (errors.size() != errorsBefore)
        return std::nullopt;

    std::vector<LocaleCatalog *> all;
    all.push_back(&base);
    for (LocaleCatalog &locale : catalog.locales)
        all.push_back(&locale);
    for (LocaleCatalog *locale : all) {
        const Reporter report(errors, locale->fileName);
        for (const Declaration &start : catalog.declarations) {
            std::set<std::string> seen;
            const Declaration *at = &start;
            while (at) {
                const MessageValue &value = locale == &base ? at->base : valueIn(catalog, *locale, *at);
                if (value.kind != MessageValue::Kind::alias)
                    break;
                if (!seen.insert(at->name).second) {
                    report(start.name, "sameAs runs in a circle");
                    break;
                }
                at = catalog.find(aliasTarget(value, locale->code));
            }
        }
        if (locale == &base)
            continue;
        for (const Declaration &declaration : catalog.declarations)
            if (!locale->values.count(declaration.name) && declaration.base.kind != MessageValue::Kind::alias)
                locale->missing.push_back(declaration.name);
        if (locale->complete && !locale->missing.empty()) {
            std::string list;
            for (std::size_t i = 0; i < locale->missing.size(); ++i)
                list += (i ? ", " : "") + locale->missing[i];
            report.file("is marked \"complete\" but lacks " + std::to_string(locale->missing.size())
                        + " messages: " + list);
        }
    }
    if (errors.size() != errorsBefore)
        return std::nullopt;

    catalog.locales.push_back(std::move(base));
    std::sort(catalog.locales.begin(), catalog.locales.end(),
              [](const LocaleCatalog &a, const LocaleCatalog &b) { return a.code < b.code; });
    return catalog;
}

} // namespace kestrovale::l10n::generator
