/*
 * Runs the language detector over two fixed tables and checks three calls against each other: the
 * best guess or nothing, the best guess with a caller's fallback, and the stricter decisive
 * verdict. Each sentence row names its language and says whether the strict call has to agree or
 * stay silent. The scrap rows hold text for which a guess may exist but the strict call has to
 * stay silent. The tests share only these constant tables and change nothing, so they can run in
 * any order. One further test watches over the sentence table itself, so that no language drops
 * out of it unnoticed.
 */
#include "kestrovale/domain/language_detection.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrovale;

namespace {

// Real sentences in every language the detector knows: a short one and a
// long one each, with digits and punctuation as scripts have them.
struct Sentence {
    // Zero-terminated language code, because it is read with QString::fromUtf16 without a length.
    // It must not be null: unlike a scrap, a sentence has no way to say that no verdict is
    // expected.
    const char16_t *language;
    /// False for short sentences whose evidence is too thin to be decisive.
    bool decisive;
    // Goes to the detector unchanged, so capitals, digits and punctuation are part of the test. It
    // also identifies the row in failure messages, since several rows share a code.
    QString text;
};

// Rows are grouped by language, the short sentence first. Four short ones, Italian, Polish,
// Finnish and Uzbek, are marked false: the detector still has to name their language, but the
// decisive call has to return nothing. The last two rows, English and Russian, are written in
// capitals throughout, so the text has to be lower-cased before a stored word can match. Close
// languages such as Danish and Norwegian, or Czech and Slovak, say nearly the same thing in their
// long sentences, which makes this table sensitive to an edit that favours one of such a pair.
const Sentence kSentences[] = {
    {u"en", true, QStringLiteral("The meeting starts at 9:30, and we will be there on time.")},
    {u"en", true,
     QStringLiteral("Thank you all for coming tonight. In 2023 we opened our first studio, and since then"
                    " more than 1,200 people have visited it. This is only the beginning: next year we "
                    "will travel to five new cities, and we hope you will join us.")},
    {u"de", true, QStringLiteral("Wir treffen uns um 19 Uhr vor dem Bahnhof, nicht später!")},
    {u"de", true,
     QStringLiteral("Vielen Dank, dass Sie heute Abend hier sind. Im Jahr 2023 haben wir unser erstes "
                    "Studio eröffnet, und seitdem sind mehr als 1.200 Menschen zu uns gekommen. Das ist "
                    "erst der Anfang: Nächstes Jahr reisen wir in fünf neue Städte, und wir hoffen, dass "
                    "Sie dabei sind.")},
    {u"fr", true, QStringLiteral("Nous partons demain à 8 h, avec les enfants et le chien.")},
    {u"fr", true,
     QStringLiteral("Merci à tous d'être venus ce soir. En 2023, nous avons ouvert notre premier studio, "
                    "et depuis, plus de 1 200 personnes nous ont rendu visite. Ce n'est que le début : "
                    "l'année prochaine, nous irons dans cinq nouvelles villes, et nous espérons que vous "
                    "serez avec nous.")},
    {u"es", true, QStringLiteral("Mañana vamos a la playa con mis padres a las 10.")},
    {u"es", true,
     QStringLiteral("Gracias a todos por venir esta noche. En 2023 abrimos nuestro primer estudio y desde"
                    " entonces más de 1.200 personas nos han visitado. Esto es solo el comienzo: el "
                    "próximo año viajaremos a cinco ciudades nuevas, y esperamos que ustedes estén con "
                    "nosotros.")},
    {u"it", false, QStringLiteral("Domani andiamo al mare con i nostri amici, alle 10.")},
    {u"it", true,
     QStringLiteral("Grazie a tutti per essere venuti stasera. Nel 2023 abbiamo aperto il nostro primo "
                    "studio e da allora più di 1.200 persone sono venute a trovarci. Questo è solo "
                    "l'inizio: il prossimo anno andremo in cinque nuove città, e speriamo che voi sarete "
                    "con noi.")},
    {u"pt", true, QStringLiteral("Amanhã vamos à praia com os nossos amigos, às 10 horas.")},
    {u"pt", true,
     QStringLiteral("Obrigado a todos por terem vindo esta noite. Em 2023 abrimos o nosso primeiro "
                    "estúdio e, desde então, mais de 1.200 pessoas nos visitaram. Isto é só o começo: no "
                    "próximo ano vamos viajar para cinco novas cidades, e esperamos que vocês estejam "
                    "conosco.")},
    {u"nl", true, QStringLiteral("Morgen gaan we om 10 uur met de trein naar Amsterdam.")},
    {u"nl", true,
     QStringLiteral("Bedankt dat jullie er vanavond allemaal zijn. In 2023 hebben we onze eerste studio "
                    "geopend en sindsdien zijn er meer dan 1.200 mensen bij ons geweest. Dit is pas het "
                    "begin: volgend jaar reizen we naar vijf nieuwe steden, en we hopen dat jullie er ook"
                    " bij zijn.")},
    {u"pl", false, QStringLiteral("Jutro o 10 jedziemy z rodzicami nad morze.")},
    {u"pl", true,
     QStringLiteral("Dziękuję wszystkim za przybycie dziś wieczorem. W 2023 roku otworzyliśmy nasze "
                    "pierwsze studio i od tego czasu odwiedziło nas ponad 1200 osób. To dopiero początek:"
                    " w przyszłym roku pojedziemy do pięciu nowych miast i mamy nadzieję, że będziecie z "
                    "nami.")},
    {u"tr", true, QStringLiteral("Yarın saat 10'da arkadaşlarımla denize gideceğim.")},
    {u"tr", true,
     QStringLiteral("Bu akşam geldiğiniz için hepinize teşekkür ederim. 2023 yılında ilk stüdyomuzu açtık"
                    " ve o zamandan beri 1.200'den fazla kişi bizi ziyaret etti. Bu sadece bir başlangıç:"
                    " gelecek yıl beş yeni şehre gideceğiz ve sizin de bizimle olmanızı umuyoruz.")},
    {u"vi", true, QStringLiteral("Ngày mai chúng tôi sẽ đi biển lúc 10 giờ.")},
    {u"vi", true,
     QStringLiteral("Cảm ơn tất cả các bạn đã đến tối nay. Năm 2023, chúng tôi đã mở phòng thu đầu tiên "
                    "và từ đó đến nay đã có hơn 1.200 người đến thăm. Đây mới chỉ là khởi đầu: năm tới "
                    "chúng tôi sẽ đến năm thành phố mới, và hy vọng các bạn sẽ đi cùng chúng tôi.")},
    {u"sv", true, QStringLiteral("Vi åker till stranden i morgon klockan 10, om det inte regnar.")},
    {u"sv", true,
     QStringLiteral("Tack till er alla för att ni kom i kväll. År 2023 öppnade vi vår första studio, och "
                    "sedan dess har mer än 1 200 personer besökt oss. Det här är bara början: nästa år "
                    "reser vi till fem nya städer, och vi hoppas att ni vill följa med.")},
    {u"da", true, QStringLiteral("Vi kører til stranden i morgen klokken 10, hvis det ikke regner.")},
    {u"da", true,
     QStringLiteral("Tak til jer alle, fordi I kom i aften. I 2023 åbnede vi vores første studie, og "
                    "siden da har mere end 1.200 mennesker besøgt os. Det her er kun begyndelsen: næste "
                    "år rejser vi til fem nye byer, og vi håber, at I vil være med.")},
    {u"no", true, QStringLiteral("Jeg har ikke sett deg på lenge, hva skjer med deg nå?")},
    {u"no", true,
     QStringLiteral("Takk til dere alle for at dere kom i kveld. I 2023 åpnet vi vårt første studio, og "
                    "siden da har mer enn 1 200 mennesker besøkt oss. Dette er bare begynnelsen: neste år"
                    " reiser vi til fem nye byer, og vi håper at dere blir med.")},
    {u"fi", false, QStringLiteral("Huomenna lähdemme rannalle kello 10, jos ei sada.")},
    {u"fi", true,
     QStringLiteral("Kiitos kaikille, että tulitte tänä iltana. Vuonna 2023 avasimme ensimmäisen "
                    "studiomme, ja sen jälkeen yli 1 200 ihmistä on käynyt luonamme. Tämä on vasta alkua:"
                    " ensi vuonna matkustamme viiteen uuteen kaupunkiin, ja toivomme, että olette mukana.")},
    {u"cs", true, QStringLiteral("Zítra v 10 hodin jedeme s rodiči k moři.")},
    {u"cs", true,
     QStringLiteral("Děkuji vám všem, že jste dnes večer přišli. V roce 2023 jsme otevřeli naše první "
                    "studio a od té doby nás navštívilo více než 1 200 lidí. To je teprve začátek: příští"
                    " rok pojedeme do pěti nových měst a doufáme, že budete s námi.")},
    {u"sk", true, QStringLiteral("Ďakujem, ale teraz nemôžem prísť, pretože som chorý.")},
    {u"sk", true,
     QStringLiteral("Ďakujem vám všetkým, že ste dnes večer prišli. V roku 2023 sme otvorili naše prvé "
                    "štúdio a odvtedy nás navštívilo viac ako 1 200 ľudí. Je to len začiatok: budúci rok "
                    "pôjdeme do piatich nových miest a dúfame, že budete s nami.")},
    {u"hu", true, QStringLiteral("Nem tudom, hogy holnap mikor jövök, de majd szólok.")},
    {u"hu", true,
     QStringLiteral("Köszönöm mindenkinek, hogy eljöttek ma este. 2023-ban nyitottuk meg az első "
                    "stúdiónkat, és azóta több mint 1200 ember látogatott meg minket. Ez még csak a "
                    "kezdet: jövőre öt új városba utazunk, és reméljük, hogy velünk tartanak.")},
    {u"ro", true, QStringLiteral("Mâine la ora 10 mergem la mare cu prietenii noștri.")},
    {u"ro", true,
     QStringLiteral("Vă mulțumim tuturor că ați venit în seara aceasta. În 2023 am deschis primul nostru "
                    "studio și de atunci peste 1.200 de oameni ne-au vizitat. Acesta este doar începutul:"
                    " anul viitor vom călători în cinci orașe noi și sperăm că veți fi alături de noi.")},
    {u"hr", true, QStringLiteral("Ne znam gdje je moj telefon, možda je ostao kod kuće.")},
    {u"hr", true,
     QStringLiteral("Hvala vam svima što ste došli večeras. Godine 2023. otvorili smo naš prvi studio i "
                    "od tada nas je posjetilo više od 1.200 ljudi. Ovo je tek početak: sljedeće godine "
                    "putujemo u pet novih gradova i nadamo se da ćete biti s nama.")},
    {u"sl", true, QStringLiteral("Jutri bomo šli na morje, ker je zdaj zelo toplo.")},
    {u"sl", true,
     QStringLiteral("Hvala vsem, ki ste prišli nocoj. Leta 2023 smo odprli naš prvi studio in od takrat "
                    "nas je obiskalo več kot 1.200 ljudi. To je šele začetek: prihodnje leto bomo "
                    "potovali v pet novih mest in upamo, da boste z nami. Zelo smo veseli, ker ste tudi "
                    "vi tukaj.")},
    {u"et", true, QStringLiteral("Homme kell 10 läheme sõpradega mere äärde.")},
    {u"et", true,
     QStringLiteral("Aitäh teile kõigile, et tulite täna õhtul. 2023. aastal avasime oma esimese stuudio "
                    "ja sellest ajast on meid külastanud üle 1200 inimese. See on alles algus: järgmisel "
                    "aastal sõidame viide uude linna ja loodame, et olete meiega.")},
    {u"lt", true, QStringLiteral("Rytoj 10 valandą su draugais važiuojame prie jūros.")},
    {u"lt", true,
     QStringLiteral("Dėkojame jums visiems, kad atvykote šį vakarą. 2023 metais atidarėme savo pirmąją "
                    "studiją ir nuo tada mus aplankė daugiau nei 1 200 žmonių. Tai tik pradžia: kitais "
                    "metais keliausime į penkis naujus miestus ir tikimės, kad būsite su mumis.")},
    {u"lv", true, QStringLiteral("Rīt pulksten 10 mēs ar draugiem brauksim uz jūru.")},
    {u"lv", true,
     QStringLiteral("Paldies jums visiem, ka atnācāt šovakar. 2023. gadā mēs atvērām savu pirmo studiju, "
                    "un kopš tā laika mūs ir apmeklējuši vairāk nekā 1200 cilvēku. Tas ir tikai sākums: "
                    "nākamgad mēs ceļosim uz piecām jaunām pilsētām, un ceram, ka jūs būsiet ar mums.")},
    {u"uz", false, QStringLiteral("Ertaga soat 10 da doʻstlarim bilan dengizga boramiz.")},
    {u"uz", true,
     QStringLiteral("Bugun kechqurun kelganingiz uchun barchangizga rahmat. 2023-yilda biz birinchi "
                    "studiyamizni ochdik va shundan beri 1200 dan ortiq kishi bizga tashrif buyurdi. Bu "
                    "faqat boshlanishi: kelgusi yili biz beshta yangi shaharga boramiz va siz ham biz "
                    "bilan boʻlasiz deb umid qilamiz.")},
    {u"eu", true, QStringLiteral("Gaur gauean etorri zarete eta oso pozik gaude.")},
    {u"eu", true,
     QStringLiteral("Eskerrik asko guztioi gaur gauean etortzeagatik. 2023an gure lehen estudioa ireki "
                    "genuen, eta ordutik 1.200 pertsona baino gehiagok bisitatu gaituzte. Hau hasiera "
                    "besterik ez da: datorren urtean bost hiri berritara bidaiatuko dugu, eta zuek "
                    "gurekin egotea espero dugu.")},
    {u"ca", true, QStringLiteral("Demà a les 10 anirem a la platja amb els amics.")},
    {u"ca", true,
     QStringLiteral("Gràcies a tots per venir aquesta nit. El 2023 vam obrir el nostre primer estudi i "
                    "des d'aleshores més de 1.200 persones ens han visitat. Això només és el començament:"
                    " l'any vinent viatjarem a cinc ciutats noves, i esperem que sigueu amb nosaltres. "
                    "Col·laborar amb vosaltres és un plaer.")},
    {u"ru", true, QStringLiteral("Завтра в 10 утра мы едем на море.")},
    {u"ru", true,
     QStringLiteral("Спасибо всем, что пришли сегодня вечером. В 2023 году мы открыли нашу первую студию,"
                    " и с тех пор у нас побывало более 1200 человек. Это только начало: в следующем году "
                    "мы поедем в пять новых городов и надеемся, что вы будете с нами.")},
    {u"uk", true, QStringLiteral("Завтра о 10 ми їдемо з друзями до моря.")},
    {u"uk", true,
     QStringLiteral("Дякуємо всім, що прийшли сьогодні ввечері. У 2023 році ми відкрили нашу першу "
                    "студію, і відтоді нас відвідали понад 1200 людей. Це лише початок: наступного року "
                    "ми поїдемо до п'яти нових міст і сподіваємося, що ви будете з нами.")},
    {u"kk", true, QStringLiteral("Ертең сағат 10-да достарыммен теңізге барамын.")},
    {u"kk", true,
     QStringLiteral("Бүгін кешке келгендеріңіз үшін барлығыңызға рахмет. 2023 жылы біз алғашқы "
                    "студиямызды аштық, содан бері бізге 1200-ден астам адам келді. Бұл тек бастамасы "
                    "ғана: келесі жылы біз бес жаңа қалаға барамыз және сіздер бізбен бірге боласыздар "
                    "деп үміттенеміз.")},
    {u"ky", true, QStringLiteral("Эртең саат 10до досторум менен деңизге барам.")},
    {u"ky", true,
     QStringLiteral("Бүгүн кечинде келгениңиздер үчүн баарыңыздарга рахмат. 2023-жылы биз биринчи "
                    "студиябызды ачтык, ошондон бери бизге 1200дөн ашык адам келди. Бул жөн гана "
                    "башталышы: кийинки жылы биз беш жаңы шаарга барабыз жана силер биз менен болосуздар "
                    "деп үмүттөнөбүз.")},
    {u"el", true, QStringLiteral("Αύριο στις 10 πάμε στη θάλασσα με τους φίλους μας.")},
    {u"el", true,
     QStringLiteral("Σας ευχαριστούμε όλους που ήρθατε απόψε. Το 2023 ανοίξαμε το πρώτο μας στούντιο και "
                    "από τότε μας έχουν επισκεφθεί περισσότεροι από 1.200 άνθρωποι. Αυτή είναι μόνο η "
                    "αρχή: του χρόνου θα ταξιδέψουμε σε πέντε νέες πόλεις.")},
    {u"ka", true, QStringLiteral("ხვალ 10 საათზე მეგობრებთან ერთად ზღვაზე მივდივართ.")},
    {u"ka", true,
     QStringLiteral("მადლობა ყველას, რომ დღეს საღამოს მოხვედით. 2023 წელს ჩვენ გავხსენით ჩვენი პირველი "
                    "სტუდია და მას შემდეგ 1200-ზე მეტი ადამიანი გვესტუმრა. ეს მხოლოდ დასაწყისია.")},
    {u"hi", true, QStringLiteral("कल सुबह 10 बजे हम दोस्तों के साथ समुद्र जाएंगे।")},
    {u"hi", true,
     QStringLiteral("आज शाम आने के लिए आप सभी का धन्यवाद। 2023 में हमने अपना पहला स्टूडियो खोला और तब से "
                    "1,200 से अधिक लोग हमसे मिलने आए हैं। यह तो बस शुरुआत है।")},
    {u"en", true, QStringLiteral("PLEASE READ THIS BEFORE THE SHOW STARTS!")},
    {u"ru", true, QStringLiteral("ВНИМАНИЕ: ЭФИР НАЧНЁТСЯ В 19:00, ПОЖАЛУЙСТА, НЕ ОПАЗДЫВАЙТЕ.")},
};

// Greetings, single words and numbers: too little evidence to be decisive.
struct Scrap {
    // Passed to both calls as it stands. Text without a single letter, such as "12:30 – 14:00",
    // belongs here as well and is paired with a null code.
    QString text;
    // A pointer and not a QString, so that null can stand for an absent verdict. An empty string
    // would become an engaged optional with an empty code, which does not equal std::nullopt.
    const char16_t *orNull; ///< nullptr: no verdict at all
};

// The codes pin the detector's answer, which need not be the language a reader would name:
// "Hallo!", "Bonjour" and "Ciao ciao" expect en, and "Ja." expects pt. Eight of the ten rows in
// Latin script expect en; "Ja." and "Tschüss" are the exceptions. For Greek, Georgian and
// Devanagari a single word is enough for a guess. Only the two rows without letters expect none.
// When a code here no longer matches, the guess for thin evidence has moved, even if the sentence
// tests still pass.
const Scrap kScraps[] = {
    {QStringLiteral("OK"), u"en"},
    {QStringLiteral("Hallo!"), u"en"},
    {QStringLiteral("Ja."), u"pt"},
    {QStringLiteral("Bonjour"), u"en"},
    {QStringLiteral("Saludos"), u"en"},
    {QStringLiteral("Ciao ciao"), u"en"},
    {QStringLiteral("Hej hej"), u"en"},
    {QStringLiteral("ok ok ok"), u"en"},
    {QStringLiteral("Teleprompter 3000"), u"en"},
    {QStringLiteral("Москва"), u"ru"},
    {QStringLiteral("Привет!"), u"ru"},
    {QStringLiteral("Καλή"), u"el"},
    {QStringLiteral("ნახვამდის"), u"ka"},
    {QStringLiteral("नमस्ते"), u"hi"},
    {QStringLiteral("Tschüss"), u"de"},
    {QStringLiteral("12:30 – 14:00"), nullptr},
    {QStringLiteral("!!! ???"), nullptr},
};

// Turns a table code into the value that detectLanguageOrNull is compared with: u"ru" becomes an
// optional holding "ru", and null becomes std::nullopt. The characters are copied, so the result
// does not point into the table.
std::optional<QString> code(const char16_t *language)
{
    // Has to come before the conversion. QString::fromUtf16 makes a null QString from a null
    // pointer, and an optional holding that is still engaged, so it could not equal an absent
    // verdict.
    if (!language)
        return std::nullopt;
    // Without a length Qt reads up to the terminating zero, which the string literals in the table
    // provide.
    return QString::fromUtf16(language);
}

} // namespace

// Sends each sentence through all three calls. The two guessing calls have to name the language
// whether or not the row is decisive; the flag changes only what the strict call should return.
// The checks are EXPECT and not ASSERT, so one misjudged sentence does not hide the ones after it,
// which helps when a table edit moves several languages at once.
TEST(LanguageDetectionSentences, EachLanguageIsRecognised)
{
    for (const Sentence &sentence : kSentences) {
        // Converted once, so that all expectations of a row compare with the same value.
        const QString language = QString::fromUtf16(sentence.language);
        // An empty result compares unequal to a plain QString, so a sentence without a verdict is
        // reported as an ordinary mismatch and the loop goes on.
        EXPECT_EQ(detectLanguageOrNull(sentence.text), language) << sentence.text.toStdString();
        // "xx" is a code that no row uses, so a call that merely hands back its second argument
        // cannot pass by accident. With "en" in its place, an undetected English sentence would
        // look right.
        EXPECT_EQ(detectLanguageCode(sentence.text, QStringLiteral("xx")), language);
        // The short Italian row gives std::nullopt here, although its guess is still expected to
        // be "it"; the long Italian row gives "it" for both. std::optional(language) deduces
        // std::optional<QString>, which is the type std::nullopt converts to in the other branch.
        const std::optional<QString> decisive = sentence.decisive ? std::optional(language) : std::nullopt;
        // The rows marked false matter as much as the others: they fail when the strict call
        // becomes too lenient, while the rows marked true fail when it becomes too cautious. A
        // change that makes a short sentence decisive therefore needs its flag changed too.
        EXPECT_EQ(detectDecisiveLanguage(sentence.text), decisive) << sentence.text.toStdString();
    }
}

// Guards the table and not the detector. The loop over the sentences would pass just as well if
// the rows of a language were deleted, so the distinct codes are collected and counted here.
TEST(LanguageDetectionSentences, EveryLanguageHasSentences)
{
    // A list with a linear search is enough for a table of 68 rows.
    QStringList languages;
    for (const Sentence &sentence : kSentences) {
        // Only the first row of a code adds to the list. The capitalised English and Russian rows
        // at the end repeat codes already seen, so they do not raise the count.
        if (!languages.contains(QString::fromUtf16(sentence.language)))
            languages.append(QString::fromUtf16(sentence.language));
    }
    // The sum of 26 languages in Latin script, the four Cyrillic ones ru, uk, kk and ky, and el,
    // ka and hi. The number is kept by hand and has to change together with the rows when a
    // language is added; a mistyped code in one row would add a language and show up here as well.
    EXPECT_EQ(languages.size(), 33);
}

// Checks both sides of thin evidence: the guess stays what the table says, and the strict call
// gives no answer. Together with the decisive sentences this holds the strict call between two
// limits, since those rows demand a verdict and these forbid one.
TEST(LanguageDetectionSentences, ScrapsAreNeverDecisive)
{
    for (const Scrap &scrap : kScraps) {
        EXPECT_EQ(detectLanguageOrNull(scrap.text), code(scrap.orNull)) << scrap.text.toStdString();
        // Expected even where the script leaves little doubt: "Καλή" has the guess el, yet one
        // word must not be decisive, while the short Greek sentence in the other table is.
        EXPECT_EQ(detectDecisiveLanguage(scrap.text), std::nullopt) << scrap.text.toStdString();
    }
}
