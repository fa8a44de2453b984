/*
 * Sorts code points into scripts and holds the rows that the token code turns into lookups. The
 * position of a code in `latinLanguages` ties the tables together: rows name a language by its
 * code, `latinLanguageIndex` turns the code into a number, and that number becomes a bit in a
 * language set and a slot in the census counters. The letter rows of both scripts are checked
 * while compiling, so a repeated or misplaced letter stops the build. Folds and Latin stop words
 * depend on each other: a token is folded before it is looked up, so changing a fold can require
 * respelling words.
 */
#pragma once

// The fixed data of offline language detection, entered as readable rows:
// the letter classes of the five scripts the detector knows, the letters
// that point to one or a few Latin-script languages, the Cyrillic letter
// classes, the accent folds of the tokenizer, the script lowering of
// capitals and the stop-word lists. The per-letter lookups are derived from
// these rows at compile time (language_detection_tokens.cpp).

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrovale::language_detection {

/// The five scripts whose letters the detector counts.
enum class LetterScript { latin, cyrillic, greek, georgian, devanagari };

/// The class of a code point of lower-cased text, or none for digits,
/// punctuation, spaces, upper-case A to Z and other scripts.
constexpr std::optional<LetterScript> letterScriptOf(char32_t c) noexcept
{
    // The gaps at U+00D7 and U+00F7 leave out the multiplication and division signs, which sit
    // among the accented letters: é (U+00E9) falls in the third range and counts, × falls between
    // the second and the third and does not. Accented capitals such as É (U+00C9) are inside the
    // ranges although A to Z are not. The end at U+024F matters for `loweredForScript`: the
    // lower-case form of Ɓ is U+0253, just outside, so that capital has to be mapped to no class.
    if ((c >= 0x0061 && c <= 0x007A) || (c >= 0x00C0 && c <= 0x00D6) || (c >= 0x00D8 && c <= 0x00F6)
        || (c >= 0x00F8 && c <= 0x024F) || (c >= 0x1E00 && c <= 0x1EFF))
        return LetterScript::latin;
    // The same bounds stand in `isCyrillicCodePoint`, and the size of the Cyrillic letter table in
    // language_detection_tokens.cpp follows from them. Change them together, or the census will
    // count letters as Cyrillic that the class lookup refuses, or the reverse.
    if (c >= 0x0400 && c <= 0x052F)
        return LetterScript::cyrillic;
    // The second range holds the precomposed letters with breathings and accents, so polytonic
    // text counts like modern text. The ohm sign U+2126 lies outside both ranges;
    // `loweredForScript` turns it into ω (U+03C9), which lies inside the first.
    if ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF))
        return LetterScript::greek;
    // The three ranges hold the capital and small forms of Georgian together. Lowering U+10A0
    // gives U+2D00 and lowering U+1C90 gives U+10D0, and both ends of each pair are in this class,
    // so a Georgian word counts the same before and after lowering and needs no row in
    // `loweredForScript`.
    if ((c >= 0x10A0 && c <= 0x10FF) || (c >= 0x1C90 && c <= 0x1CBF) || (c >= 0x2D00 && c <= 0x2D2F))
        return LetterScript::georgian;
    // Vowel signs and the virama belong to the block and count like letters. The word हिन्दी
    // therefore gives six Devanagari code points, and the census sees one unbroken word; if the
    // signs had no class, each of them would end the word and start a new one.
    if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF))
        return LetterScript::devanagari;
    // Readers treat the empty result as a boundary or as nothing: `letterCensus` ends the current
    // word, `Tokenizer::next` ends a token that has begun unless its own earlier tests accept the
    // character, and `dominantScript` skips the code point.
    return std::nullopt;
}

// Guards the Cyrillic letter table: both the builder and the lookup subtract 0x400 from the letter
// and use the result as an array index, which is valid only after this test. The last accepted
// code point, U+052F, gives slot 303 of 304.
constexpr bool isCyrillicCodePoint(char32_t c) noexcept
{
    // Both ends are included. If the upper bound grows, `cyrillicSlots` has to grow with it,
    // because the index is taken straight from the code point.
    return c >= 0x0400 && c <= 0x052F;
}

// The tables below are laid out by hand, one entry or group to a line.
// clang-format off

/// The Latin-script languages in score-table order; the order breaks ties.
inline constexpr std::array<std::u16string_view, 26> latinLanguages = {
    u"en", u"de", u"fr", u"es", u"it", u"pt", u"nl", u"pl", u"tr", u"vi", u"sv", u"da", u"no",
    u"fi", u"cs", u"sk", u"hu", u"ro", u"hr", u"sl", u"et", u"lt", u"lv", u"uz", u"eu", u"ca",
};
// An int, so that loops compare it with the signed result of `latinLanguageIndex`, where -1 means
// unknown. The indexes run from 0 for en to 25 for ca. Each one is also a bit position in
// `LatinLanguageSet`, which therefore needs at least 26 bits, and is stored in a `std::int8_t` in
// the letter facts, which sets the upper limit at 127.
inline constexpr int latinLanguageCount = int(latinLanguages.size());

// The positions here are not the row numbers of `cyrillicStopWords`: kk is at 2 in this array but
// at row 1 there, because uk has no word list. Match the two by code and not by index. Asking
// `cyrillicStopWordSet` for uk gives an empty set.
inline constexpr std::array<std::u16string_view, 4> cyrillicLanguages = {
    u"ru", u"uk", u"kk", u"ky",
};

/// The index of a code in `latinLanguages`, or -1.
constexpr int latinLanguageIndex(std::u16string_view code) noexcept
{
    // A plain scan from the front is enough for so short a list, and it can run at compile time,
    // where the letter tables need it. For fr it stops at index 2. Since the first match wins, a
    // code entered twice in the array would leave its second position unused.
    for (int index = 0; index < latinLanguageCount; ++index) {
        // The comparison is exact and sensitive to case, so FR is not found. An empty code matches
        // no entry either, which is how two spaces in a row inside a candidate list are caught:
        // the empty piece between them comes back as unknown and the compile-time check fails.
        if (latinLanguages[std::size_t(index)] == code)
            return index;
    }
    // The letter table builder treats -1 as an invalid row and the build stops. `ownerIndex` uses
    // the result directly as a shift count, so the code of each `latinStopWords` row has to be
    // present in `latinLanguages`.
    return -1;
}

/// The languages the census counts distinctive letters for. es, it and nl have
/// no letter of their own; ca counts the middle dots between two l.
inline constexpr std::array<std::u16string_view, 16> distinctiveLanguages = {
    u"de", u"es", u"fr", u"it", u"pt", u"pl", u"nl", u"tr",
    u"vi", u"cs", u"sk", u"hu", u"ro", u"lt", u"lv", u"ca",
};

// One row of letters for one language. The builder walks the letters and writes the index of the
// language into the slot of each, so the order of rows and of letters has no effect on the result.
// Splitting the letters of a language over two rows would work as well, as long as no letter is
// repeated.
struct LanguageLetters {
    // Has to stand in both `latinLanguages` and `distinctiveLanguages`. The first gives the index
    // that is stored, the second is tested as well, so a row for a language such as sv, which is
    // only in the first, fails the build.
    std::u16string_view language;
    // Written without separators, since a space would be taken for a letter outside the Latin
    // class. Each letter must be one precomposed UTF-16 unit beyond a to z: a base letter followed
    // by a combining mark is read as two entries, and neither has a slot. A letter may appear once
    // in all these rows and may not also stand in `sharedLetters`.
    std::u16string_view letters;
};

/// Lower-case Latin letters that point to exactly one language.
inline constexpr LanguageLetters distinctiveLetters[] = {
    {u"vi", u"ươũĩạậấầắảếềểệịọỏốộớợủứừữự"},
    {u"cs", u"řěů"},
    {u"sk", u"ľĺŕ"},
    {u"hu", u"őű"},
    {u"ro", u"șțţ"},
    {u"lt", u"ėįų"},
    {u"lv", u"āēīģķļņ"},
    {u"de", u"ß"},
    {u"pt", u"ã"},
    {u"pl", u"łżźśń"},
    {u"fr", u"œ"},
    {u"tr", u"ığ"},
};

// Ties one letter to several languages. Each time the census meets the letter it adds one to the
// shared count of every candidate: a single ø gives one to da and one to no. The row number is
// kept in a `std::int8_t`, so the table can hold at most 128 rows.
struct SharedLetter {
    // May appear in one shared row only and not in `distinctiveLetters`, because each slot keeps
    // one row number and a letter cannot be proof of one language and a hint at several. It may
    // have a fold too: ş is a hint for tr and ro here and becomes s in a token.
    char16_t letter;
    // The list becomes a set of bits, so its order does not matter. With da at index 11 and no at
    // index 12, "da no" turns into 2048 + 4096 = 6144. A code missing from `latinLanguages` stops
    // the build.
    std::u16string_view candidates; ///< codes separated by single spaces
};

/// Lower-case Latin letters that point to a few candidate languages.
inline constexpr SharedLetter sharedLetters[] = {
    {u'ä', u"de fi et sv"},
    {u'å', u"sv da no fi"},
    {u'ø', u"da no"},
    {u'æ', u"da no"},
    {u'ö', u"de fi hu sv tr"},
    {u'ü', u"de et hu tr"},
    {u'ç', u"fr pt tr"},
    {u'ê', u"fr pt vi"},
    {u'î', u"fr ro"},
    {u'ă', u"ro vi"},
    {u'â', u"fr pt ro vi"},
    {u'ì', u"it vi"},
    {u'ò', u"it vi"},
    {u'ù', u"fr it vi"},
    {u'õ', u"pt et"},
    {u'ñ', u"es eu"},
    {u'ć', u"pl hr"},
    {u'ą', u"pl lt"},
    {u'ę', u"pl lt"},
    {u'ş', u"tr ro"},
};

/// The keys of the Cyrillic letter classes.
enum class CyrillicLetterClass { kkOnly, ukOnly, turkic, i, ruShared };

// Gives a class to those letters that help to tell the Cyrillic languages apart. A letter in no
// row, such as а, still counts as Cyrillic in the census but adds to no class. A new class also
// needs its own case in `CyrillicClassCounts::operator[]`, where whatever is not returned by a
// case ends up in `ruShared`.
struct CyrillicClassLetters {
    // Stored in the lookup as a `std::int8_t` and cast back on reading. The enumerators start at
    // 0, which leaves -1 free to mean that a letter has no class.
    CyrillicLetterClass letterClass;
    // The census reads lower-cased text, so a capital entered here would never be met. Several of
    // these letters look like Latin ones, for example і (U+0456) and һ (U+04BB); typing the Latin
    // twin by mistake fails the compile-time check, as it lies outside the Cyrillic range.
    std::u16string_view letters;
};

/// Lower-case Cyrillic letters that are evidence for one language or group.
inline constexpr CyrillicClassLetters cyrillicLetterClasses[] = {
    {CyrillicLetterClass::kkOnly, u"әғқұһ"},
    {CyrillicLetterClass::ukOnly, u"їєґ"},
    {CyrillicLetterClass::turkic, u"ңөү"},
    {CyrillicLetterClass::i, u"і"},
    {CyrillicLetterClass::ruShared, u"ыэъё"},
};

// One plain spelling and the letters that are written with it. The Vietnamese word được is folded
// letter by letter, đ to d, ư to u and ợ to o, and gives duoc, the spelling in the vi stop words.
// A language that loses its accents this way is still recognised by them, since the census reads
// the text before folding.
struct FoldRow {
    // Can be longer than one letter: ß adds ss, so straße becomes strasse. It must not be empty,
    // because `latinFoldOf` uses the empty view to say that a letter has no fold, and the
    // tokenizer would then keep the letter and not drop it.
    std::u16string_view replacement;
    // A letter may stand in one row only, which the builder checks. After moving a letter to
    // another row or adding one, go through `latinStopWords` as well: words spelled by the former
    // fold would no longer equal any token.
    std::u16string_view letters;
};

/// Lower-case Latin letters and the plain text the tokenizer writes for them.
/// Latin-class letters not listed pass unchanged (ð, þ, ŋ, ō, ŝ...).
inline constexpr FoldRow latinFolds[] = {
    {u"a", u"àáâãäåāăąạảấầẩẫậắằẳẵặ"},
    {u"ae", u"æ"},
    {u"c", u"çćč"},
    {u"d", u"ďđ"},
    {u"e", u"èéêëēėęěẹẻẽếềểễệ"},
    {u"g", u"ğģ"},
    {u"i", u"ìíîïĩīįıỉị"},
    {u"k", u"ķ"},
    {u"l", u"ĺļľł"},
    {u"n", u"ñńņň"},
    {u"o", u"òóôõöøőơọỏốồổỗộớờởỡợ"},
    {u"oe", u"œ"},
    {u"r", u"ŕř"},
    {u"s", u"śşšș"},
    {u"ss", u"ß"},
    {u"t", u"ţťț"},
    {u"u", u"ùúûüũūůűųưụủứừửữự"},
    {u"y", u"ýÿỳỵỷỹ"},
    {u"z", u"źżž"},
};

// One exception for `dominantScript`, which reads a word as it was written. `loweredForScriptOf`
// searches these rows only for code points from U+0181 to U+0245 and from U+2126 to U+212B, so a
// row outside these two ranges has no effect until the range test there is widened too.
struct ScriptLowering {
    // Compared with the code point before any lowering. The first row that matches is used, so a
    // second row for the same character would be ignored.
    char16_t from;
    // Otherwise a letter that `letterScriptOf` puts in a class, since the result goes straight to
    // it: the kelvin sign becomes k and counts as Latin.
    char16_t to; ///< `noClass`: the code point counts for nothing
};

// Zero can serve as the marker because U+0000 belongs to no script, so no row could need it as a
// real target. `loweredForScriptOf` turns it into an empty optional before it can be taken for a
// character.
inline constexpr char16_t noClass = 0;

/// Capitals whose lower-case form has another class (or none), and the
/// compatibility letters that stand for a letter of a class, so that counting
/// an upper-case word gives what its lower-case form gives.
inline constexpr ScriptLowering loweredForScript[] = {
    // capitals whose lower-case form is outside the Latin class
    {u'Ɓ', noClass}, {u'Ɔ', noClass}, {u'Ɖ', noClass}, {u'Ɗ', noClass}, {u'Ə', noClass}, {u'Ɛ', noClass},
    {u'Ɠ', noClass}, {u'Ɣ', noClass}, {u'Ɩ', noClass}, {u'Ɨ', noClass}, {u'Ɯ', noClass}, {u'Ɲ', noClass},
    {u'Ɵ', noClass}, {u'Ʀ', noClass}, {u'Ʃ', noClass}, {u'Ʈ', noClass}, {u'Ʊ', noClass}, {u'Ʋ', noClass},
    {u'Ʒ', noClass}, {u'Ⱥ', noClass}, {u'Ⱦ', noClass}, {u'Ʉ', noClass}, {u'Ʌ', noClass},
    // compatibility letters that look like letters of a class
    {u'\u2126', u'\u03C9'}, // OHM SIGN to ω
    {u'\u212A', u'k'},      // KELVIN SIGN to k
    {u'\u212B', u'\u00E5'}, // ANGSTROM SIGN to å
};

// The word list of one language in a single literal. Splitting it makes views into that literal
// and copies no text, so the indexes built from these rows rely on the literals staying in place
// for the whole run, which string literals do.
struct StopWords {
    // For Latin rows this selects the bit that is set for each word. For Cyrillic rows it is
    // compared with the code the caller asks for, exactly and with regard to case.
    std::u16string_view language;
    // A leading or doubled space would add an empty word to the index. In a Latin row a word has
    // to be spelled as the tokenizer puts it out: für must be entered as fur, because the token
    // arrives without the umlaut and an accented entry would never match. Repeating a word inside
    // one row changes nothing, as it sets the same bit again.
    std::u16string_view words; ///< separated by single spaces, in stored order
};

/// Function words of the Latin-script languages, lower case and folded the
/// way the tokenizer folds them. One word may stand in several sets.
inline constexpr StopWords latinStopWords[] = {
    // en: 104 words
    {u"en",
     u"the and of to in is that it for on with as this but are be at by have from or an not "
     u"you we they was his her what which i my me do no so am he she us if all has had been "
     u"will can one your our their who how when than then there here about into out up only "
     u"other any some more most also just now never always again same does did were would "
     u"should could may must these those them its off over under after before because while "
     u"where why each every both own such through once"},
    // de: 127 words
    {u"de",
     u"der die das und ist ein eine nicht den mit dem sich auch auf fur von zu im ich wir "
     u"aber oder wird sind war wie noch nur werden du es sie in was an aus einem einen "
     u"einer uber als hat keine kein uns hast diese dieser dieses diesem ohne wenn nie um "
     u"bei nach dich dir ob er kann wurde dein deine deinem deiner selbst nichts dann so wo "
     u"wer mehr ihr ihre ihm ihn sein seine am vom zum zur ins beim jetzt schon immer "
     u"wieder hier alle alles jede jeder jedes etwas sehr ganz doch dass weil damit durch "
     u"unter vor seit bis also man dort gegen sondern mich mir mein meine euch haben hatte "
     u"waren konnen muss soll darf gibt geht macht"},
    // fr: 110 words
    {u"fr",
     u"le la les des un une et est que qui dans pour pas plus sur avec ne se ce il elle "
     u"nous vous mais ou au aux du sont cette de tu en ton tes ta rien si par meme qu autre "
     u"tout deux sans as jamais cet depuis ni cela aucun aucune fois comme peut te avant "
     u"tous toute toutes leur leurs mon ma mes son sa ses notre nos votre vos je moi toi "
     u"lui eux dont ainsi alors donc car chaque encore deja tres bien peu ici quand quoi "
     u"entre vers chez apres pendant contre sous pourquoi parce celui celle ceux ceci ca "
     u"non me ci partir"},
    // es: 129 words
    {u"es",
     u"el la los las un una es que en por para con no se su lo del al como mas pero este "
     u"esta son muy sus ya porque tambien y hay esto eso ese esa asi ahora desde hasta "
     u"donde cuando quien todo todos toda otro otra algo nada sin sobre entre vamos gracias "
     u"siempre nunca aunque mientras cada puede tiene aqui de tu o si tus solo te ni dos "
     u"antes uno ha nos mi mis yo me sea ser era fue hace sino aun tan bien tras ante bajo "
     u"cual ella ellos ellas usted nosotros tuyo tuya mismo misma alli ahi luego despues "
     u"segun contra durante hacia tampoco quiza ademas estan estos estas esos esas aquel "
     u"aquella cuanto cuanta poco mucho mucha todavia tanto apenas vez dentro"},
    // it: 161 words
    {u"it",
     u"il la lo gli un una che per con non si ma come piu questo questa della nel sono "
     u"anche dei delle perche dal alla suo sempre quando dove tutto tutti ancora adesso "
     u"senza tra ogni qui grazie al del tu te e di in i su da le tuo tuoi tua tue o se sul "
     u"sui sulla sulle sullo nulla ha solo cui uno ti prima altro altra altri altre mai hai "
     u"dell ne cio cosa quel quella quelle quelli quello due puo nell nella nelle nello "
     u"essere mi ci li lui lei loro noi voi io era sia ed nei all ai agli alle allo dagli "
     u"dalle dalla dallo dello degli col coi questi queste qual quale quali chi gia poi "
     u"cosi molto tanto poco troppo ora oggi dopo fino verso sotto sopra dentro fuori "
     u"quindi allora invece oppure mentre durante stesso stessa me sto sta stai siamo siete "
     u"hanno abbiamo avete fa fai fanno va vai vanno contro"},
    // pt: 136 words
    {u"pt",
     u"os as um uma que em por para com nao se do da no na mais mas como isso este esta sao "
     u"voce porque tambem dos das tudo todos onde quando sempre nunca agora desde ate sobre "
     u"entre nada algo cada ainda assim aqui obrigado e o de ou teu tua teus tuas sem nos "
     u"ao aos te so foi ser nem ja pode tem mesmo mesma nenhum nenhuma outra outro outros "
     u"outras ha esse essa esses essas isto aquele aquela aquilo ele ela eles elas eu tu "
     u"vos me lhe lhes meu minha meus minhas seu sua seus suas nosso nossa estes estas pelo "
     u"pela pelos pelas num numa quem qual quais quanto tanto tao bem muito muita pouco "
     u"apenas logo entao porem embora enquanto sob contra apos antes durante depois era "
     u"dentro partir vez"},
    // nl: 106 words
    {u"nl",
     u"het een en van is dat op te voor met niet aan ook maar om zijn was we ik je deze dit "
     u"naar zij hij wij worden heeft de die in of er geen wordt wat dan bij niets als uit "
     u"ze alleen hoe over ons onze andere nooit eigen zelf zonder hem kan al waar elk elke "
     u"hebt door meer nog jou jouw u uw hun haar mijn welke wie wanneer waarom omdat dus "
     u"toch wel nu hier daar tot tussen tegen onder boven achter sinds na zo heel veel "
     u"altijd soms moet kunnen zou zal had heb hebben waren werd ben bent me alle"},
    // pl: 112 words
    {u"pl",
     u"i w z na nie to ze sie do jest o jak ale czy dla po za od tak co tego jego przez "
     u"oraz ktory ktora sa albo nic tym twoje twoja twoj twoim twoich bez gdy nigdy ma "
     u"tylko ani ktore ktorym ktorych go juz jesli ten je przy dopoki wiec moze sam sama "
     u"jako aby ta tej te cie lub ja zeby nas nich ci mu mnie ciebie tobie ty my wy oni one "
     u"jej ich im nim niej nimi tych tymi gdzie kiedy dlaczego bo zas lecz jeszcze tez "
     u"takze bardzo pod nad przed miedzy byl byla bylo byly jestem jestes bedzie beda mam "
     u"masz mamy mi by ile"},
    // tr: 88 words
    {u"tr",
     u"bir bu ve gibi cok daha icin degil kadar sonra yok var ama hangi nasil neden sey "
     u"kendi olarak yani artik boyle da de hicbir her ya ne o tek geri veya iki once bunu "
     u"ayni baska onu bize zaman asla en diger mi size hic sizin sen siz biz ben onlar onun "
     u"senin benim bizim ise ki ile mu olan hem ancak fakat cunku eger yine hala simdi "
     u"burada orada nerede hep hepsi tum butun bazi herkes kimse sana seni bana beni bunun "
     u"buna bunlar sunu ilk"},
    // vi: 50 words
    {u"vi",
     u"khong duoc cua nhung trong mot cac nguoi cung cho khi nhu tren truoc nay phai hoac "
     u"thi dang vao theo chung nhat nhieu va la co de ban toi no da se voi do ma moi con ra "
     u"len o tu ve bi roi chi hay neu vi hon"},
    // sv: 125 words
    {u"sv",
     u"och att inte jag till fran ett mycket vill ska vad nagot nagon hur ocksa hela genom "
     u"kunna nar helt det som har pa eller den en du for ar i av om din dina ditt med sa de "
     u"kan ingen inget inga vi dig andra bara over var aldrig dem finns oss igen in sig "
     u"samma utan an upp bort sjalv varje tva ni han hon mig sin sitt sina min mitt mina "
     u"vem varfor darfor eftersom men sedan redan alltid ofta ibland hade ha blir blev bli "
     u"skulle ville maste kunde gor gjorde fick ger tar ser vara varit mer mest lite alla "
     u"allt nagra dar hit dit ut ner fram under mellan hos vid efter fore innan trots "
     u"enligt nu man da"},
    // da: 114 words
    {u"da",
     u"af hvad meget nogle havde bliver altid gennem inden uden lige og ikke jeg til vil "
     u"ogsa kunne mens ved det som har pa eller i du den dem for om med kan var vi er sa de "
     u"en da over under ingen alle din dig sig mig igen aldrig skulle ville gor gjorde tar "
     u"bort sin blev efter nu et os hun han man her at denne fra dit dine der tilbage nar "
     u"selv hvis op anden kun dette skal samme hvor intet sammen bruge stadig mere noget "
     u"nogen andre eget egen hver mange lidt disse hvordan hele hvert derefter mod blive "
     u"findes ind ud vores endnu maske naeste bruger virker mellem fordi"},
    // no: 142 words
    {u"no",
     u"hva mye etter noen slik hadde gjennom deg seg opp enn og ikke jeg til vil ogsa kunne "
     u"mens ved det som har pa eller i du den dem for om av med kan var vi er sa de en da "
     u"over under ingen alle din meg oss sin skulle ville gjor gjorde tar bort na et han "
     u"hun man her inn ut tilbake igjen bare fortsatt uten ingenting ble aldri annen "
     u"trenger bruker kanskje rundt enna noe sier blir nytt mellom alltid mer hvordan blitt "
     u"vaere fordi derfor etterpa allerede bli hele hver denne dette dine fra selv nar hvis "
     u"andre sammen samme sprak skjerm apne annet trykk opptak at hvor der egen egne mange "
     u"begge velg bruk tilgang apen apnes hjelper oppdater deretter lenger hverandre manus "
     u"begynn fullfore gjore velge rett imot gjelder ferdig brukte sett takk utvikler "
     u"enhetene spraket"},
    // uz: 136 words
    {u"uz",
     u"va bir bu uchun bilan hamda bolgan ham mumkin yoki eng boshqa qilish oz uning qanday "
     u"bolishi deb edi ular ikki shu katta yaxshi biroq lekin orqali tomonidan bolib bor "
     u"joylashgan ularning emas qadar mavjud qiladi qayta chunki bolsa kop kerak ega ushbu "
     u"qilib keyin juda ancha shuningdek esa boladi qilgan birga togrisida haqida hozirgi "
     u"yangi kabi faqat olgan bergan degan uni unga undan sizning bizning ozining barcha "
     u"qismi holda tarzda hech narsa qurilma qurilmada qurilmalar matn matnni olib ulanish "
     u"oqish yozib bolmadi qoshish ochiq buni ergashish davom koring korsatish yoq bitta "
     u"olish yuklab yerda oflayn qoladi hali urinib tayyor ruxsat ilova ilovani oldin marta "
     u"bosing sifatida javob ovoz ovozga keyingi bekor paket ochirish oladi kirish saqlash "
     u"ishlaydi hozir ulangan qachon ozi yana qaysi etadi ishga biri istalgan shuning bepul "
     u"kodni qurilmalaringiz tanlang siz har til"},
    // fi: 164 words
    {u"fi",
     u"on ja ei oli ole sen kun jos tai vain voi tama taman siita mita jotka nama niita "
     u"eika mitaan seka jo sitten kuten jossa josta siina ilman etta mutta kuin niin myos "
     u"joka jonka koska joten vaikka ennen viela kaikki kanssa mukaan ovat nyt aina paljon "
     u"koko juuri tahansa sinut sita olisi se ne pois mika itse silla kuinka meille jota "
     u"voit kerran miten minka siihen talla olet mikaan tata sijaan mukana oma jotta toinen "
     u"tassa emme varten niista me en ette eivat olen olemme olette mina sina han he te "
     u"minun sinun hanen meidan teidan heidan minua sinua tuo nuo sille tasta tahan talle "
     u"naita naissa naista naihin niissa niihin niille niilla johon jolla jolle joita "
     u"joissa joista missa mista mihin milla kuka kenen miksi milloin taas koskaan usein "
     u"joskus hyvin aivan ihan ehka kylla vaan yli alla jalkeen vuoksi takia kautta asti "
     u"saakka pitaa taytyy saa saat voin voimme voivat olit olin olivat ollut olleet tulee "
     u"tuli yksi kaksi yhden olla"},
    // cs: 108 words
    {u"cs",
     u"jsem jsi jsme jste jsou neni ktery ktera ktere kdyz protoze jeste neco vsechno "
     u"vsichni jejich podle pokud tady zde jen jinak teprve kolem tedy je se si na to za o "
     u"v do od po ne i ale ze aby jako nic tym bez ani nas mi ti ty oni pod nad byl byla "
     u"bylo byly mam mas ma ja my vy tak jak co uz kde kdy proc pri u tento toto tomto tato "
     u"tohoto teto tuto jeho jej sam sama samo z potom vzdy nikdy nam vam svoje ci takze "
     u"stale ho k vas toho tom jeden jedna jedno chcete tam nich pred drzi vymaze"},
    // sk: 165 words
    {u"sk",
     u"sme alebo ked pretoze nieco vsetko vsetci podla medzi vdaka tiez iba cez viac preto "
     u"takmer nakoniec okrem hoci aj mozno kedze dokonca pokial naozaj je sa si na to za o "
     u"v do od po nie i ale ze aby ako nic tym bez ani nas mi ti ty oni pod nad bol bola "
     u"bolo boli mam mas ma ja my vy tak co uz kde kedy preco pri su som ste moze este len "
     u"ak znova vo ktore ktory ktora ktori ktorym ktorych ktorej ktorom mozete dalej vasu "
     u"vasa vase vasich vasej vasom nasich nasej nase vam nam ju ich jeho jej tato tejto "
     u"tohto ku zo so z potom kym teraz vzdy nikdy vsetky ziadny ziadne potrebuje musia "
     u"nech ci tento toto tomto takze sam sama samo svoje svoj svoju svojom priamo stale "
     u"pre ktoru skuste vasho vobec ho k vas toho tom jeden jedna jedno chcete tam nich "
     u"pred drzi vymaze zariadenie zariadenia zariadeniu zariadeni nechajte nemozno "
     u"pripojenie prepojenie vypnite zapnite"},
    // hu: 89 words
    {u"hu",
     u"hogy egy csak vagy mint minden ezt azt volt lesz lehet nincs mert akkor amikor "
     u"mindig igy pedig nagyon kozott elott tobb szerint sajat elso az es is nem de meg el "
     u"ez ha te mi ki be fel le en o mar ott itt majd ezek azok ennek annak ezzel azzal "
     u"ebben abban erre arra ezen azon aki ami amely ahol ahogy amit akik amik sem se ne "
     u"kell tud van vannak lenne ugy oda ide ezert azert utan alatt felett mellett nelkul "
     u"altal ellen fele ota kozben"},
    // ro: 94 words
    {u"ro",
     u"sunt pentru foarte acest toate acum doar chiar prin despre trebuie poate poti spre "
     u"fost decat cand dupa inca insa asa impreuna apoi bine nevoie si de la in cu pe un o "
     u"ca nu este mai dar sau din care ce se le te ne tu noi voi eu el ea ei ele ma va il "
     u"lui lor sa fie era au am ai are aveti avem intre peste sub fara pana unde cum cat "
     u"daca deci tot toti orice oricine nimic nimeni aici acolo mult multe putin unei unui "
     u"unor nici ori"},
    // hr: 146 words
    {u"hr",
     u"u ili jer nije koji koja koje kao prije nakon kroz prema dok ovaj ovo ovu sada gdje "
     u"ovdje uvijek takoder svaki vrlo zbog nista i da je se ne te si sam nas mi ja su na "
     u"to za o do od po ali pa ga ih ti ni bez oni pod nad bio bila bilo bili ima nema sve "
     u"sto tako samo jos vec onda kad ako li ce bi smo ste mu me nam vam im ponovno ovom "
     u"ovog ove ovoj ovih zelite iz pokusajte vasih vasem vasoj vaseg nikad dio ostaje "
     u"ostaju oba drugom drugi drugog kako kada svog svom zatim vise mogu treba svi sva "
     u"svim jedan koju kojem kojoj kojeg kojih njegov njegova njezin odmah izmedu umjesto "
     u"tijekom dakle cak odabrite odaberite nesto netko nitko tamo neka nego niti vasu vase "
     u"moze ponovo dodirnite vas drzi tom k jedna jedno"},
    // sl: 72 words
    {u"sl",
     u"v lahko tudi kot ki ni bo zelo vedno kje kjer zdaj tukaj vsak vsi vse nekaj brez saj "
     u"ker ampak kaj kdaj bil takoj in je se ne te si sem nas mi ja so na to za o do od po "
     u"ali pa ga ih ti da oni pod nad bila bilo bili ima nima tako samo ze potem ko ce bi "
     u"smo ste mu me nam vam jim sam"},
    // et: 72 words
    {u"et",
     u"kui kuid nii selle seda koik ning juba kuidas enne praegu igal ainult saab peab sinu "
     u"minu meie teie kuni nagu parast samas jaoks ja on ei ka et voi kas oma ta ma sa me "
     u"te nad siis aga kes mis seal siin sinna siia kus millal miks sest siiski veel ikka "
     u"alati kunagi mitte olen oled oleme olete oli olid olla olnud pole tema nende neid "
     u"selles sellest sellele sellega"},
    // lt: 80 words
    {u"lt",
     u"kaip yra buvo taip labai todel galite gali arba nuo prie apie daug kol jei jeigu "
     u"dabar beveik taciau jusu reikia nors veliau savo nera ir kad su ne tu i is o bet ar "
     u"jau tik kas per bus tai jis ji jie jos mes jus as ta tas to tos tie sio sis si siuo "
     u"sia sie sios kur kada kodel dar net nei del pagal po uz be iki pas tarp visi visa "
     u"viska pat kita kitas"},
    // lv: 78 words
    {u"lv",
     u"ka ari pec pirms nav lai tikai vina vins vel vairak tapec tomer vienmer loti lidz "
     u"tagad visu nekad musu butu daudz bija gandriz jebkura un ir ar no uz par kas ja ne "
     u"tu vai bet jau pie es mes jus tas ta tie sis si so sim sai kur kad kapec kada tad "
     u"tur seit pat jo bez starp pret zem virs visi visa katrs katra cits cita bus var "
     u"varat vajag esmu esi esam esat"},
    // eu: 132 words
    {u"eu",
     u"eta da du ez bat dira dute zen ziren bere hau hori hauek horiek honek baina edo ere "
     u"oso beste asko gehiago guztiak guztia dela duen zuen zituen dituen hemen orain gero "
     u"gara zara naiz dago daude behar ahal egin izan izango dezake dut ditu duzu dituzu "
     u"zure nire gure haien nola zer noiz zergatik zein zenbat bezala gabe buruz arabera "
     u"bidez aurretik ondoren barruan artean batzuk bakoitza berriz soilik bakarrik baino "
     u"baita beti inoiz orduan agian beraz gainera hala horrela hain bai zaio zaizu diote "
     u"ados aurrera den diren duten dagoen bada badu ezin nahi ari berriro honetan horretan "
     u"ezer oraindik bertan jada erabiltzen egiten zaie duzun erabili baduzu badago badira "
     u"baditu honen honi honetako horren zenbait denean dena denak egiteko izateko duzula "
     u"dagoela handiagoa gutxiago guztiei halaber baten batek batzuen"},
    // ca: 141 words
    {u"ca",
     u"de la el els les un una del dels al als que es son esta estan ha heu per amb aquest "
     u"aquesta aquests aquestes aquell aixo pero perque tambe molt molts mes fer veure "
     u"tenir ser tots totes tot cada sempre mai encara nomes seu seva seus seves nostre "
     u"nostra vostre vostra ens cal dins fins entre sobre des mateix mateixa altre altres "
     u"qui quan quant qual no si com ara abans despres durant mentre segons cap algun "
     u"alguna alguns qualsevol massa prou bastant aviat sovint doncs llavors aleshores hi "
     u"ho sota damunt vol volem poden pot fa fan sense i o havia caldra res aqui tan dues "
     u"quin quina quins estigui pugui tingui sigui pogut obriu toqueu torneu podeu permeteu "
     u"escriviu mireu trieu feu veieu activeu desactiveu propera proxima vegada cop bon "
     u"punt tampoc gens hauria haurem tenim fem anem"},
};

/// Function words of Russian, Kazakh and Kyrgyz (there is no Ukrainian set),
/// lower case and not folded: е and ё are distinct letters.
inline constexpr StopWords cyrillicStopWords[] = {
    // ru: 104 words
    {u"ru",
     u"и в во не на что с со по это как для к из от но вы мы они же или то все всё так его "
     u"её а у о об при до за если чтобы когда только уже ещё еще можно нужно ваш ваша ваше "
     u"ваши этот эта эти там здесь где был была были будет есть нет без через после перед "
     u"между тоже также очень более самый который которые которая вас вам нас нам их им ему "
     u"ей себя свой своё свои ни бы ли вот тут потом сейчас чем кто кого этого этом том той "
     u"тем них оно она он да"},
    // kk: 60 words
    {u"kk",
     u"және мен үшін бұл сол немесе емес бар жоқ ғана тағы да де арқылы кейін дейін қайта "
     u"деп болады болса болып болған керек мүмкін сондықтан онда бірақ қандай қайсы қалай "
     u"не әр барлық басқа өз оны оның оған сіз сіздің сізге біз біздің олар ол бір екі "
     u"жерде туралы бойынша сияқты қазір бірден қанша еш енді егер келесі бұрын ішінде"},
    // ky: 64 words
    {u"ky",
     u"жана менен үчүн бул ошол же эмес бар жок гана дагы да аркылуу кийин чейин кайра эле "
     u"деп болот болсо болуп болгон керек мүмкүн ошондуктан анда бирок кандай кайсы кантип "
     u"эмне ар бардык башка өз аны анын ага сиз сиздин сизге биз биздин алар ал бир эки "
     u"жерде жөнүндө боюнча сыяктуу азыр дароо канча эч эми эгер кийинки мурун ичинде "
     u"үстүндө астында бирге болбосо"},
};
// clang-format on

} // namespace kestrovale::language_detection
