/*
 * Serves a fixed table of languages in two ways: as a whole list in table order, and as a lookup
 * by code. The rows are string literals in a constant array; the first request for the list turns
 * them into QString entries. The first lookup builds a hash from code to list position, pulling in
 * the list if nobody has asked for it yet. Both are function-local statics that nothing changes
 * once they are built, so later calls only read them. Data therefore flows one way, from rows to
 * list to hash.
 */
#include "kestrovale/domain/language_registry.h"

#include <QHash>

namespace kestrovale {
namespace {

// Holds bare pointers to string literals so that the whole table can be constexpr, with no QString
// built until the list is first asked for. The literals live as long as the program, so the
// pointers never dangle. The field order matters: the rows are brace-initialised by position, and
// all four fields have the same type, so two swapped columns would still compile.
struct Row {
    // The key of the lookup: lower case, two letters, and different in each row. It has to stay
    // unique, because the hash keeps one position per code.
    const char16_t *code;
    // The language's name for itself, in its own script. It is no key: "nb" and "no" carry the
    // same native and English names and differ only in code.
    const char16_t *nativeName;
    const char16_t *englishName;
    // A four-letter ISO 15924 script code, capital first. A row has room for one script only, so a
    // language written in several gets a single value here: "sr" is listed as Cyrl and "uz" as
    // Latn.
    const char16_t *script;
};

// One row per ISO 639-1 code, in alphabetical order of code.
constexpr Row kRows[] = {
    {u"aa", u"Afaraf", u"Afar", u"Latn"},
    {u"ab", u"Аҧсуа", u"Abkhaz", u"Cyrl"},
    {u"ae", u"Avesta", u"Avestan", u"Avst"},
    {u"af", u"Afrikaans", u"Afrikaans", u"Latn"},
    {u"ak", u"Akan", u"Akan", u"Latn"},
    {u"am", u"አማርኛ", u"Amharic", u"Ethi"},
    {u"an", u"Aragonés", u"Aragonese", u"Latn"},
    {u"ar", u"العربية", u"Arabic", u"Arab"},
    {u"as", u"অসমীয়া", u"Assamese", u"Beng"},
    {u"av", u"Авар мацӀ", u"Avaric", u"Cyrl"},
    {u"ay", u"Aymar aru", u"Aymara", u"Latn"},
    {u"az", u"Azərbaycan dili", u"Azerbaijani", u"Latn"},
    {u"ba", u"Башҡорт теле", u"Bashkir", u"Cyrl"},
    {u"be", u"Беларуская", u"Belarusian", u"Cyrl"},
    {u"bg", u"Български", u"Bulgarian", u"Cyrl"},
    {u"bh", u"भोजपुरी", u"Bihari", u"Deva"},
    {u"bi", u"Bislama", u"Bislama", u"Latn"},
    {u"bm", u"Bamanankan", u"Bambara", u"Latn"},
    {u"bn", u"বাংলা", u"Bengali", u"Beng"},
    {u"bo", u"བོད་ཡིག", u"Tibetan", u"Tibt"},
    {u"br", u"Brezhoneg", u"Breton", u"Latn"},
    {u"bs", u"Bosanski", u"Bosnian", u"Latn"},
    {u"ca", u"Català", u"Catalan", u"Latn"},
    {u"ce", u"Нохчийн мотт", u"Chechen", u"Cyrl"},
    {u"ch", u"Chamoru", u"Chamorro", u"Latn"},
    {u"co", u"Corsu", u"Corsican", u"Latn"},
    {u"cr", u"ᓀᐦᐃᔭᐍᐏᐣ", u"Cree", u"Cans"},
    {u"cs", u"Čeština", u"Czech", u"Latn"},
    {u"cu", u"Ѩзыкъ словѣньскъ", u"Church Slavonic", u"Cyrl"},
    {u"cv", u"Чӑваш чӗлхи", u"Chuvash", u"Cyrl"},
    {u"cy", u"Cymraeg", u"Welsh", u"Latn"},
    {u"da", u"Dansk", u"Danish", u"Latn"},
    {u"de", u"Deutsch", u"German", u"Latn"},
    {u"dv", u"ދިވެހި", u"Divehi", u"Thaa"},
    {u"dz", u"རྫོང་ཁ", u"Dzongkha", u"Tibt"},
    {u"ee", u"Eʋegbe", u"Ewe", u"Latn"},
    {u"el", u"Ελληνικά", u"Greek", u"Grek"},
    {u"en", u"English", u"English", u"Latn"},
    {u"eo", u"Esperanto", u"Esperanto", u"Latn"},
    {u"es", u"Español", u"Spanish", u"Latn"},
    {u"et", u"Eesti keel", u"Estonian", u"Latn"},
    {u"eu", u"Euskara", u"Basque", u"Latn"},
    {u"fa", u"فارسی", u"Persian", u"Arab"},
    {u"ff", u"Fulfulde", u"Fula", u"Latn"},
    {u"fi", u"Suomi", u"Finnish", u"Latn"},
    {u"fj", u"Vosa Vakaviti", u"Fijian", u"Latn"},
    {u"fo", u"Føroyskt", u"Faroese", u"Latn"},
    {u"fr", u"Français", u"French", u"Latn"},
    {u"fy", u"Frysk", u"Western Frisian", u"Latn"},
    {u"ga", u"Gaeilge", u"Irish", u"Latn"},
    {u"gd", u"Gàidhlig", u"Scottish Gaelic", u"Latn"},
    {u"gl", u"Galego", u"Galician", u"Latn"},
    {u"gn", u"Avañe'ẽ", u"Guarani", u"Latn"},
    {u"gu", u"ગુજરાતી", u"Gujarati", u"Gujr"},
    {u"gv", u"Gaelg", u"Manx", u"Latn"},
    {u"ha", u"Hausa", u"Hausa", u"Latn"},
    {u"he", u"עברית", u"Hebrew", u"Hebr"},
    {u"hi", u"हिन्दी", u"Hindi", u"Deva"},
    {u"ho", u"Hiri Motu", u"Hiri Motu", u"Latn"},
    {u"hr", u"Hrvatski", u"Croatian", u"Latn"},
    {u"ht", u"Kreyòl ayisyen", u"Haitian Creole", u"Latn"},
    {u"hu", u"Magyar", u"Hungarian", u"Latn"},
    {u"hy", u"Հայերեն", u"Armenian", u"Armn"},
    {u"hz", u"Otjiherero", u"Herero", u"Latn"},
    {u"ia", u"Interlingua", u"Interlingua", u"Latn"},
    {u"id", u"Bahasa Indonesia", u"Indonesian", u"Latn"},
    {u"ie", u"Interlingue", u"Interlingue", u"Latn"},
    {u"ig", u"Asụsụ Igbo", u"Igbo", u"Latn"},
    {u"ii", u"ꆈꌠ꒿", u"Nuosu", u"Yiii"},
    {u"ik", u"Iñupiaq", u"Inupiaq", u"Latn"},
    {u"io", u"Ido", u"Ido", u"Latn"},
    {u"is", u"Íslenska", u"Icelandic", u"Latn"},
    {u"it", u"Italiano", u"Italian", u"Latn"},
    {u"iu", u"ᐃᓄᒃᑎᑐᑦ", u"Inuktitut", u"Cans"},
    {u"ja", u"日本語", u"Japanese", u"Jpan"},
    {u"jv", u"Basa Jawa", u"Javanese", u"Latn"},
    {u"ka", u"ქართული", u"Georgian", u"Geor"},
    {u"kg", u"Kikongo", u"Kongo", u"Latn"},
    {u"ki", u"Gĩkũyũ", u"Kikuyu", u"Latn"},
    {u"kj", u"Kuanyama", u"Kwanyama", u"Latn"},
    {u"kk", u"Қазақша", u"Kazakh", u"Cyrl"},
    {u"kl", u"Kalaallisut", u"Kalaallisut", u"Latn"},
    {u"km", u"ខ្មែរ", u"Khmer", u"Khmr"},
    {u"kn", u"ಕನ್ನಡ", u"Kannada", u"Knda"},
    {u"ko", u"한국어", u"Korean", u"Hang"},
    {u"kr", u"Kanuri", u"Kanuri", u"Latn"},
    {u"ks", u"كٲشُر", u"Kashmiri", u"Arab"},
    {u"ku", u"Kurdî", u"Kurdish", u"Latn"},
    {u"kv", u"Коми кыв", u"Komi", u"Cyrl"},
    {u"kw", u"Kernewek", u"Cornish", u"Latn"},
    {u"ky", u"Кыргызча", u"Kyrgyz", u"Cyrl"},
    {u"la", u"Latina", u"Latin", u"Latn"},
    {u"lb", u"Lëtzebuergesch", u"Luxembourgish", u"Latn"},
    {u"lg", u"Luganda", u"Ganda", u"Latn"},
    {u"li", u"Limburgs", u"Limburgish", u"Latn"},
    {u"ln", u"Lingála", u"Lingala", u"Latn"},
    {u"lo", u"ພາສາລາວ", u"Lao", u"Laoo"},
    {u"lt", u"Lietuvių kalba", u"Lithuanian", u"Latn"},
    {u"lu", u"Kiluba", u"Luba-Katanga", u"Latn"},
    {u"lv", u"Latviešu valoda", u"Latvian", u"Latn"},
    {u"mg", u"Malagasy", u"Malagasy", u"Latn"},
    {u"mh", u"Kajin M̧ajeļ", u"Marshallese", u"Latn"},
    {u"mi", u"Te reo Māori", u"Māori", u"Latn"},
    {u"mk", u"Македонски", u"Macedonian", u"Cyrl"},
    {u"ml", u"മലയാളം", u"Malayalam", u"Mlym"},
    {u"mn", u"Монгол хэл", u"Mongolian", u"Cyrl"},
    {u"mr", u"मराठी", u"Marathi", u"Deva"},
    {u"ms", u"Bahasa Melayu", u"Malay", u"Latn"},
    {u"mt", u"Malti", u"Maltese", u"Latn"},
    {u"my", u"မြန်မာဘာသာ", u"Burmese", u"Mymr"},
    {u"na", u"Dorerin Naoero", u"Nauruan", u"Latn"},
    {u"nb", u"Norsk bokmål", u"Norwegian Bokmål", u"Latn"},
    {u"nd", u"isiNdebele", u"North Ndebele", u"Latn"},
    {u"ne", u"नेपाली", u"Nepali", u"Deva"},
    {u"ng", u"Owambo", u"Ndonga", u"Latn"},
    {u"nl", u"Nederlands", u"Dutch", u"Latn"},
    {u"nn", u"Norsk nynorsk", u"Norwegian Nynorsk", u"Latn"},
    {u"no", u"Norsk bokmål", u"Norwegian Bokmål", u"Latn"},
    {u"nr", u"isiNdebele seSewula", u"South Ndebele", u"Latn"},
    {u"nv", u"Diné bizaad", u"Navajo", u"Latn"},
    {u"ny", u"Chichewa", u"Chichewa", u"Latn"},
    {u"oc", u"Occitan", u"Occitan", u"Latn"},
    {u"oj", u"Anishinaabemowin", u"Ojibwe", u"Latn"},
    {u"om", u"Afaan Oromoo", u"Oromo", u"Latn"},
    {u"or", u"ଓଡ଼ିଆ", u"Odia", u"Orya"},
    {u"os", u"Ирон æвзаг", u"Ossetian", u"Cyrl"},
    {u"pa", u"ਪੰਜਾਬੀ", u"Punjabi", u"Guru"},
    {u"pi", u"पाऴि", u"Pali", u"Deva"},
    {u"pl", u"Polski", u"Polish", u"Latn"},
    {u"ps", u"پښتو", u"Pashto", u"Arab"},
    {u"pt", u"Português", u"Portuguese", u"Latn"},
    {u"qu", u"Runa Simi", u"Quechua", u"Latn"},
    {u"rm", u"Rumantsch", u"Romansh", u"Latn"},
    {u"rn", u"Ikirundi", u"Kirundi", u"Latn"},
    {u"ro", u"Română", u"Romanian", u"Latn"},
    {u"ru", u"Русский", u"Russian", u"Cyrl"},
    {u"rw", u"Ikinyarwanda", u"Kinyarwanda", u"Latn"},
    {u"sa", u"संस्कृतम्", u"Sanskrit", u"Deva"},
    {u"sc", u"Sardu", u"Sardinian", u"Latn"},
    {u"sd", u"سنڌي", u"Sindhi", u"Arab"},
    {u"se", u"Davvisámegiella", u"Northern Sami", u"Latn"},
    {u"sg", u"Yângâ tî sängö", u"Sango", u"Latn"},
    {u"si", u"සිංහල", u"Sinhala", u"Sinh"},
    {u"sk", u"Slovenčina", u"Slovak", u"Latn"},
    {u"sl", u"Slovenščina", u"Slovenian", u"Latn"},
    {u"sm", u"Gagana fa'a Samoa", u"Samoan", u"Latn"},
    {u"sn", u"ChiShona", u"Shona", u"Latn"},
    {u"so", u"Soomaaliga", u"Somali", u"Latn"},
    {u"sq", u"Shqip", u"Albanian", u"Latn"},
    {u"sr", u"Српски", u"Serbian", u"Cyrl"},
    {u"ss", u"SiSwati", u"Swati", u"Latn"},
    {u"st", u"Sesotho", u"Southern Sotho", u"Latn"},
    {u"su", u"Basa Sunda", u"Sundanese", u"Latn"},
    {u"sv", u"Svenska", u"Swedish", u"Latn"},
    {u"sw", u"Kiswahili", u"Swahili", u"Latn"},
    {u"ta", u"தமிழ்", u"Tamil", u"Taml"},
    {u"te", u"తెలుగు", u"Telugu", u"Telu"},
    {u"tg", u"Тоҷикӣ", u"Tajik", u"Cyrl"},
    {u"th", u"ไทย", u"Thai", u"Thai"},
    {u"ti", u"ትግርኛ", u"Tigrinya", u"Ethi"},
    {u"tk", u"Türkmençe", u"Turkmen", u"Latn"},
    {u"tl", u"Wikang Tagalog", u"Tagalog", u"Latn"},
    {u"tn", u"Setswana", u"Tswana", u"Latn"},
    {u"to", u"Faka Tonga", u"Tongan", u"Latn"},
    {u"tr", u"Türkçe", u"Turkish", u"Latn"},
    {u"ts", u"Xitsonga", u"Tsonga", u"Latn"},
    {u"tt", u"Татар теле", u"Tatar", u"Cyrl"},
    {u"tw", u"Twi", u"Twi", u"Latn"},
    {u"ty", u"Reo Tahiti", u"Tahitian", u"Latn"},
    {u"ug", u"ئۇيغۇرچە", u"Uyghur", u"Arab"},
    {u"uk", u"Українська", u"Ukrainian", u"Cyrl"},
    {u"ur", u"اردو", u"Urdu", u"Arab"},
    {u"uz", u"Oʻzbekcha", u"Uzbek", u"Latn"},
    {u"ve", u"Tshivenḓa", u"Venda", u"Latn"},
    {u"vi", u"Tiếng Việt", u"Vietnamese", u"Latn"},
    {u"vo", u"Volapük", u"Volapük", u"Latn"},
    {u"wa", u"Walon", u"Walloon", u"Latn"},
    {u"wo", u"Wollof", u"Wolof", u"Latn"},
    {u"xh", u"isiXhosa", u"Xhosa", u"Latn"},
    {u"yi", u"ייִדיש", u"Yiddish", u"Hebr"},
    {u"yo", u"Yorùbá", u"Yoruba", u"Latn"},
    {u"za", u"Saɯ cueŋƅ", u"Zhuang", u"Latn"},
    {u"zh", u"中文", u"Chinese", u"Hans"},
    {u"zu", u"isiZulu", u"Zulu", u"Latn"},
};

} // namespace

// The reference stays good until the program's statics are destroyed, so callers may keep it
// instead of copying the list. Entries come in the order of the rows, which makes a position here
// the same as a row number: "aa" is 0, "ab" is 1, "ae" is 2.
const QList<LanguageRegistryEntry> &LanguageRegistry::entries()
{
    // The lambda runs once, on the first call; C++ makes other threads that arrive meanwhile wait
    // until the list is complete. Being const afterwards, it can be read from several threads
    // without a lock.
    static const QList<LanguageRegistryEntry> all = [] {
        QList<LanguageRegistryEntry> list;
        // The row count is known up front, so the list allocates once rather than growing as it is
        // filled. The cast is there because std::size yields an unsigned size while QList counts
        // in signed qsizetype.
        list.reserve(qsizetype(std::size(kRows)));
        for (const Row &row : kRows) {
            // Each fromUtf16 call gets no length, so it reads up to the terminating zero of the
            // literal and copies the characters. The four strings are matched to the entry by
            // position, so this order has to follow the entry's own declaration.
            list.append({QString::fromUtf16(row.code), QString::fromUtf16(row.nativeName),
                         QString::fromUtf16(row.englishName), QString::fromUtf16(row.script)});
        }
        return list;
    }();
    return all;
}

// Matches the code exactly as given, with no case folding and no trimming of a region: "en" is
// found, while "EN", "en_US" and an empty string give nullopt. A caller holding a locale id has to
// cut it down to the language first.
std::optional<LanguageRegistryEntry> LanguageRegistry::byCode(const QString &code)
{
    // Stores positions rather than entries, so the strings are held in one place. That works only
    // because the list never changes after it is built; inserting or sorting later would leave the
    // positions pointing at other languages.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> map;
        // This call makes sure the list exists before the hash does. The dependency must stay
        // one-way: if building the list called this lookup, a static would be re-entered during
        // its own initialisation, which is undefined behaviour.
        const QList<LanguageRegistryEntry> &all = entries();
        for (qsizetype i = 0; i < all.size(); ++i)
            map.insert(all[i].code, i);
        // QHash::insert replaces the value of a key it already has, so if two rows shared a code,
        // the lookup would find the later one while the list showed both.
        return map;
    }();
    const auto found = index.constFind(code);
    // The end iterator refers to no element, so this test has to come before the position is read.
    if (found == index.cend())
        return std::nullopt;
    // Dereferencing the iterator gives the stored position, not the code: "af" yields 3, and the
    // fourth entry is Afrikaans. The entry is copied into the optional, so the caller can alter
    // its copy without touching the list.
    return entries()[*found];
}

} // namespace kestrovale
