#pragma once

// The message catalog as the generator reads it from the per-locale JSON files,
// checked before any C++ is written.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrovale::l10n::generator {

enum class ArgumentKind { text, any, integer, real };

struct Argument {
    std::string name;
    ArgumentKind kind;
};

/// A literal run of UTF-16 units, or the slot of one argument (0-based).
struct Piece {
    std::u16string literal;
    int argument = -1;
};
using Pieces = std::vector<Piece>;

struct PluralForm {
    std::string key; // "zero", "one", "two", "few", "many", "other" or "=N"
    Pieces pieces;
};

/// One locale's answer to one message.
struct MessageValue {
    enum class Kind { plain, plural, alias };
    Kind kind = Kind::plain;
    Pieces text;                                   // plain
    std::optional<Pieces> ifEmpty;                 // plain: the text when the first argument is empty
    std::vector<PluralForm> forms;                 // plural, in the order written
    std::string sameAs;                            // alias: the message whose text this one has
    std::map<std::string, std::string> exceptions; // alias in the base: locale code -> other target
};

/// A message as the base file declares it.
struct Declaration {
    std::string name;
    std::string group;
    std::vector<Argument> arguments;
    MessageValue base;

    /// The first whole-number argument: the count of plural forms.
    std::optional<int> countArgument() const;
};

struct LocaleCatalog {
    std::string code;
    std::string fileName;
    bool complete = false;
    std::map<std::string, MessageValue> values;
    std::vector<std::string> missing; // declared messages without a text, in declaration order
};

struct Catalog {
    std::vector<Declaration> declarations; // in the order of the base file
    std::map<std::string, std::size_t> indexOf;
    std::vector<LocaleCatalog> locales; // sorted by code, the base among them
    std::string baseCode = "en";

    const Declaration *find(const std::string &name) const;
};

/// Reads the base file (the one whose name is `en.json`) and every other locale file,
/// and checks them. Each fault is appended to `errors` as "file: message: what".
/// `settings` holds the product settings texts may name as "{$name}" (see
/// `defaultSettings`), each with its value for this build; an empty value is unset.
std::optional<Catalog> readCatalog(const std::vector<std::string> &paths,
                                   const std::map<std::string, std::string> &settings,
                                   std::vector<std::string> &errors);

/// The product settings a text may name, all unset: the support e-mail address.
std::map<std::string, std::string> defaultSettings();

/// Why a setting's value cannot go into the texts, or nothing when it can.
std::optional<std::string> settingFault(const std::string &name, const std::string &value);

const char *kindName(ArgumentKind kind);

} // namespace kestrovale::l10n::generator
