// The demo's prose in every language of the message catalog. Each starter
// keeps the same seven roles: welcome, heads-up, reader cue, hint, time
// anchor, optional paragraph, closing. Marker lines open paragraphs 3 to 6.
#include "seed_starters.h"

#include <algorithm>

namespace kestrovale::seeds {
namespace {

// The tables keep one language to a row, laid out by hand.
// clang-format off
constexpr Starter starters[] = {
    {u"en", 0xFF0A84FF, u"Welcome to Kestrovale",
     {u"Thank you for trying Kestrovale. Read this sample aloud at your normal pace and watch the text follow your voice, line by line.",
      u"A quick heads-up: the reader and cue pills and the live pace coach are switched off at first. Switch them on in the reading options to watch the marks in the next paragraphs light up.",
      u"##>1\nWhile you read, the prompter listens. Your speech is recognised by your phone's own recogniser, or by an offline language pack right on your device.",
      u"##>\"pause — look at the camera\"\nThe line above is a cue. It marks a spot in the text, and it is never read aloud.",
      u"##>@0:45\nThis is a time anchor. It sets a target time: you are meant to reach this line at about forty-five seconds.",
      u"##>?\nWhile reading, you control the text size, the scroll speed and mirroring, and you can steer with a paired remote. This paragraph is marked optional, so you can skip it when time is short.",
      u"That's all. Delete this sample and paste a text of your own."}},

    {u"ru", 0xFFFF375F, u"Добро пожаловать в Kestrovale",
     {u"Спасибо, что попробовали Kestrovale. Прочитайте этот пример вслух в своём обычном темпе и посмотрите, как текст строка за строкой следует за вашим голосом.",
      u"Небольшое замечание: метки чтеца и подсказок, а также живой тренер темпа поначалу выключены. Включите их в параметрах чтения, чтобы увидеть, как загораются отметки в следующих абзацах.",
      u"##>1\nПока вы читаете, суфлёр слушает. Речь распознаётся встроенным распознавателем вашего телефона или офлайн-пакетом языка прямо на устройстве.",
      u"##>\"пауза — посмотрите в камеру\"\nСтрока выше — это подсказка. Она отмечает место в тексте и никогда не читается вслух.",
      u"##>@0:45\nЭто временная отметка. Она задаёт целевое время: до этой строки нужно дойти примерно к сорок пятой секунде.",
      u"##>?\nВо время чтения вы управляете размером текста, скоростью прокрутки и зеркальным отображением, а также можете пользоваться сопряжённым пультом. Этот абзац помечен как необязательный, и его можно пропустить, если времени мало.",
      u"Вот и всё. Удалите этот пример и вставьте свой собственный текст."}},

    {u"de", 0xFF30D158, u"Willkommen bei Kestrovale",
     {u"Danke, dass du Kestrovale ausprobierst. Lies dieses Beispiel in deinem normalen Tempo laut vor und sieh zu, wie der Text deiner Stimme Zeile für Zeile folgt.",
      u"Kurzer Hinweis: Die Sprecher- und Hinweismarken sowie der Live-Tempocoach sind anfangs ausgeschaltet. Schalte sie in den Leseoptionen ein, um zu sehen, wie die Markierungen der folgenden Absätze aufleuchten.",
      u"##>1\nWährend du liest, hört der Prompter zu. Was du sagst, erkennt die eingebaute Spracherkennung deines Telefons oder ein Offline-Sprachpaket direkt auf deinem Gerät.",
      u"##>\"Pause – in die Kamera schauen\"\nDie Zeile darüber ist ein Hinweis. Er markiert eine Stelle im Text und wird nie laut gelesen.",
      u"##>@0:45\nDas ist ein Zeitanker. Er legt eine Zielzeit fest: Diese Zeile solltest du nach etwa fünfundvierzig Sekunden erreichen.",
      u"##>?\nBeim Lesen bestimmst du Textgröße, Scrollgeschwindigkeit und Spiegelung, und du kannst mit einer gekoppelten Fernbedienung steuern. Dieser Absatz ist als optional markiert, damit du ihn überspringen kannst, wenn die Zeit knapp ist.",
      u"Das war's. Lösche dieses Beispiel und füge einen eigenen Text ein."}},

    {u"es", 0xFFBF5AF2, u"Bienvenido a Kestrovale",
     {u"Gracias por probar Kestrovale. Lee este ejemplo en voz alta a tu ritmo habitual y observa cómo el texto sigue tu voz, línea a línea.",
      u"Un aviso: las etiquetas de lector y de indicaciones y el entrenador de ritmo en vivo están desactivados al principio. Actívalos en las opciones de lectura para ver cómo se iluminan las marcas de los párrafos siguientes.",
      u"##>1\nMientras lees, el teleprompter escucha. Tu voz se reconoce con el reconocedor del propio teléfono o con un paquete de idioma sin conexión en el mismo dispositivo.",
      u"##>\"pausa: mira a la cámara\"\nLa línea de arriba es una indicación. Marca un punto del texto y nunca se lee en voz alta.",
      u"##>@0:45\nEsto es un ancla de tiempo. Fija un tiempo objetivo: deberías llegar a esta línea hacia los cuarenta y cinco segundos.",
      u"##>?\nMientras lees, controlas el tamaño del texto, la velocidad de desplazamiento y el modo espejo, y puedes manejarlo todo con un mando vinculado. Este párrafo está marcado como opcional, así que puedes saltarlo si vas justo de tiempo.",
      u"Eso es todo. Borra este ejemplo y pega un texto tuyo."}},

    {u"fr", 0xFF64D2FF, u"Bienvenue dans Kestrovale",
     {u"Merci d'essayer Kestrovale. Lisez cet exemple à voix haute, à votre rythme habituel, et regardez le texte suivre votre voix, ligne après ligne.",
      u"Petite remarque\u00A0: les pastilles de lecteur et de repère ainsi que le coach de rythme en direct sont désactivés au départ. Activez-les dans les options de lecture pour voir s'allumer les marques des paragraphes suivants.",
      u"##>1\nPendant que vous lisez, le prompteur écoute. Votre voix est reconnue par la reconnaissance vocale de votre téléphone, ou par un pack de langue hors ligne directement sur l'appareil.",
      u"##>\"pause — regardez la caméra\"\nLa ligne ci-dessus est un repère. Il marque un endroit du texte et n'est jamais lu à voix haute.",
      u"##>@0:45\nVoici une ancre temporelle. Elle fixe un temps cible\u00A0: vous devriez atteindre cette ligne vers quarante-cinq secondes.",
      u"##>?\nPendant la lecture, vous réglez la taille du texte, la vitesse de défilement et le mode miroir, et vous pouvez piloter le tout avec une télécommande associée. Ce paragraphe est marqué comme facultatif\u00A0: vous pouvez le sauter si le temps presse.",
      u"C'est tout. Supprimez cet exemple et collez votre propre texte."}},

    {u"it", 0xFFFF9F0A, u"Benvenuto in Kestrovale",
     {u"Grazie per aver provato Kestrovale. Leggi ad alta voce questo esempio al tuo ritmo abituale e guarda il testo seguire la tua voce, riga dopo riga.",
      u"Una nota: le etichette del lettore e dei segnali e il coach del ritmo dal vivo all'inizio sono disattivati. Attivali nelle opzioni di lettura per vedere accendersi i segni dei paragrafi successivi.",
      u"##>1\nMentre leggi, il teleprompter ascolta. La tua voce viene riconosciuta dal riconoscimento vocale del telefono oppure da un pacchetto lingua offline direttamente sul dispositivo.",
      u"##>\"pausa — guarda la telecamera\"\nLa riga qui sopra è un segnale. Indica un punto del testo e non viene mai letta ad alta voce.",
      u"##>@0:45\nQuesto è un riferimento temporale. Fissa un tempo obiettivo: dovresti arrivare a questa riga intorno ai quarantacinque secondi.",
      u"##>?\nDurante la lettura controlli la dimensione del testo, la velocità di scorrimento e la modalità specchio, e puoi comandare tutto con un telecomando abbinato. Questo paragrafo è segnato come facoltativo: puoi saltarlo quando il tempo stringe.",
      u"È tutto. Elimina questo esempio e incolla un testo tuo."}},

    {u"nl", 0xFFFFD60A, u"Welkom bij Kestrovale",
     {u"Bedankt dat je Kestrovale uitprobeert. Lees dit voorbeeld hardop voor in je gewone tempo en kijk hoe de tekst je stem regel voor regel volgt.",
      u"Even een tip: de spreker- en aanwijzingslabels en de live tempocoach staan in het begin uit. Zet ze aan in de leesopties om de markeringen in de volgende alinea's te zien oplichten.",
      u"##>1\nTerwijl je leest, luistert de prompter mee. Je spraak wordt herkend door de eigen spraakherkenning van je telefoon of door een offline taalpakket op je apparaat zelf.",
      u"##>\"pauze — kijk in de camera\"\nDe regel hierboven is een aanwijzing. Die markeert een plek in de tekst en wordt nooit hardop gelezen.",
      u"##>@0:45\nDit is een tijdanker. Het legt een streeftijd vast: deze regel hoor je na ongeveer vijfenveertig seconden te bereiken.",
      u"##>?\nTijdens het lezen bepaal je de tekstgrootte, de scrollsnelheid en het spiegelen, en je kunt alles bedienen met een gekoppelde afstandsbediening. Deze alinea is als optioneel gemarkeerd, zodat je hem kunt overslaan als de tijd dringt.",
      u"Dat was het. Verwijder dit voorbeeld en plak een eigen tekst."}},

    {u"pl", 0xFFFF6482, u"Witamy w Kestrovale",
     {u"Dziękujemy za wypróbowanie Kestrovale. Przeczytaj ten przykład na głos w swoim zwykłym tempie i zobacz, jak tekst linijka po linijce podąża za Twoim głosem.",
      u"Mała uwaga: etykiety lektora i wskazówek oraz trener tempa na żywo są na początku wyłączone. Włącz je w opcjach czytania, aby zobaczyć, jak podświetlają się oznaczenia w kolejnych akapitach.",
      u"##>1\nGdy czytasz, prompter słucha. Mowę rozpoznaje wbudowany mechanizm rozpoznawania mowy w telefonie albo pakiet językowy offline bezpośrednio na urządzeniu.",
      u"##>\"pauza — spójrz w kamerę\"\nLinijka powyżej to wskazówka. Oznacza miejsce w tekście i nigdy nie jest czytana na głos.",
      u"##>@0:45\nTo jest znacznik czasu. Wyznacza czas docelowy: do tej linijki należy dotrzeć mniej więcej po czterdziestu pięciu sekundach.",
      u"##>?\nPodczas czytania ustawiasz rozmiar tekstu, szybkość przewijania i odbicie lustrzane, a także możesz sterować sparowanym pilotem. Ten akapit jest oznaczony jako opcjonalny, więc możesz go pominąć, gdy brakuje czasu.",
      u"To wszystko. Usuń ten przykład i wklej własny tekst."}},

    {u"pt", 0xFF5E5CE6, u"Bem-vindo ao Kestrovale",
     {u"Obrigado por experimentar o Kestrovale. Leia este exemplo em voz alta no seu ritmo habitual e veja o texto acompanhar a sua voz, linha a linha.",
      u"Uma observação: as etiquetas de leitor e de indicação e o treinador de ritmo ao vivo começam desativados. Ative-os nas opções de leitura para ver as marcas dos parágrafos seguintes acenderem.",
      u"##>1\nEnquanto lê, o teleprompter escuta. A fala é reconhecida pelo reconhecedor de voz do próprio telefone ou por um pacote de idioma offline no próprio dispositivo.",
      u"##>\"pausa — olhe para a câmera\"\nA linha acima é uma indicação. Ela marca um ponto do texto e nunca é lida em voz alta.",
      u"##>@0:45\nIsto é uma âncora de tempo. Ela define um tempo-alvo: esta linha deve ser alcançada por volta dos quarenta e cinco segundos.",
      u"##>?\nDurante a leitura, controla o tamanho do texto, a velocidade de rolagem e o espelhamento, e pode comandar tudo com um controle remoto emparelhado. Este parágrafo está marcado como opcional, por isso pode ser saltado quando o tempo é curto.",
      u"É tudo. Apague este exemplo e cole um texto seu."}},

    {u"uk", 0xFF66D4CF, u"Ласкаво просимо до Kestrovale",
     {u"Дякуємо, що спробували Kestrovale. Прочитайте цей приклад уголос у своєму звичному темпі й подивіться, як текст рядок за рядком стежить за вашим голосом.",
      u"Коротка примітка: мітки читця й підказок, а також живий тренер темпу спочатку вимкнені. Увімкніть їх у параметрах читання, щоб побачити, як засвічуються позначки в наступних абзацах.",
      u"##>1\nПоки ви читаєте, суфлер слухає. Мовлення розпізнає вбудований розпізнавач вашого телефона або офлайн-пакет мови просто на пристрої.",
      u"##>\"пауза — подивіться в камеру\"\nРядок вище — це підказка. Вона позначає місце в тексті й ніколи не читається вголос.",
      u"##>@0:45\nЦе часова позначка. Вона задає цільовий час: до цього рядка варто дійти приблизно на сорок п’ятій секунді.",
      u"##>?\nПід час читання ви керуєте розміром тексту, швидкістю прокручування та дзеркальним відображенням, а також можете користуватися під’єднаним пультом. Цей абзац позначено як необов’язковий, тож його можна пропустити, коли бракує часу.",
      u"От і все. Видаліть цей приклад і вставте власний текст."}},

    {u"tr", 0xFFFF453A, u"Kestrovale'e hoş geldiniz",
     {u"Kestrovale'i denediğiniz için teşekkürler. Bu örneği normal hızınızda sesli okuyun ve metnin satır satır sesinizi nasıl takip ettiğini izleyin.",
      u"Küçük bir not: okuyucu ve işaret etiketleri ile canlı tempo koçu başlangıçta kapalıdır. Sonraki paragraflardaki işaretlerin yandığını görmek için bunları okuma seçeneklerinden açın.",
      u"##>1\nSiz okurken prompter dinler. Konuşmanız telefonunuzun kendi tanıyıcısıyla ya da doğrudan cihazınızdaki çevrimdışı bir dil paketiyle tanınır.",
      u"##>\"durun — kameraya bakın\"\nYukarıdaki satır bir işarettir. Metinde bir yeri belirtir ve asla sesli okunmaz.",
      u"##>@0:45\nBu bir zaman çapasıdır. Bir hedef süre belirler: bu satıra yaklaşık kırk beşinci saniyede ulaşmanız beklenir.",
      u"##>?\nOkurken metin boyutunu, kaydırma hızını ve aynalamayı siz yönetirsiniz; eşleştirilmiş bir uzaktan kumandayla da kontrol edebilirsiniz. Bu paragraf isteğe bağlı olarak işaretlendi, böylece zaman daraldığında atlanabilir.",
      u"Hepsi bu kadar. Bu örneği silin ve kendi metninizi yapıştırın."}},

    {u"sv", 0xFF30B0C7, u"Välkommen till Kestrovale",
     {u"Tack för att du provar Kestrovale. Läs det här exemplet högt i din vanliga takt och se hur texten följer din röst, rad för rad.",
      u"En liten upplysning: etiketterna för talare och instruktioner och den direkta tempocoachen är avstängda från början. Slå på dem i läsalternativen så ser du markeringarna i de följande styckena lysa upp.",
      u"##>1\nMedan du läser lyssnar promptern. Ditt tal känns igen av telefonens egen taligenkänning eller av ett offlinespråkpaket direkt på enheten.",
      u"##>\"paus – titta in i kameran\"\nRaden ovanför är en instruktion. Den markerar ett ställe i texten och läses aldrig upp.",
      u"##>@0:45\nDet här är ett tidsankare. Det anger en tid att sikta mot: den här raden ska du nå efter ungefär fyrtiofem sekunder.",
      u"##>?\nMedan du läser styr du textstorlek, rullningshastighet och spegling, och du kan styra med en parkopplad fjärrkontroll. Det här stycket är markerat som valfritt, så du kan hoppa över det när tiden är knapp.",
      u"Det var allt. Radera det här exemplet och klistra in en egen text."}},

    {u"fi", 0xFF40C8E0, u"Tervetuloa Kestrovaleen",
     {u"Kiitos, että kokeilet Kestrovalea. Lue tämä esimerkki ääneen tavalliseen tahtiisi ja katso, miten teksti seuraa ääntäsi rivi riviltä.",
      u"Pieni huomautus: lukija- ja vihjetunnisteet sekä reaaliaikainen tahtivalmentaja ovat aluksi pois päältä. Ota ne käyttöön lukuasetuksista, niin näet seuraavien kappaleiden merkintöjen syttyvän.",
      u"##>1\nKun luet, telepromptteri kuuntelee. Puheesi tunnistaa puhelimen oma puheentunnistus tai offline-kielipaketti suoraan laitteessasi.",
      u"##>\"tauko – katso kameraan\"\nYllä oleva rivi on vihje. Se merkitsee kohdan tekstissä, eikä sitä koskaan lueta ääneen.",
      u"##>@0:45\nTämä on aika-ankkuri. Se asettaa tavoiteajan: tähän riviin on tarkoitus ehtiä noin neljänkymmenenviiden sekunnin kohdalla.",
      u"##>?\nLukiessasi hallitset tekstin kokoa, vieritysnopeutta ja peilausta, ja voit ohjata lukemista paritetulla kaukosäätimellä. Tämä kappale on merkitty valinnaiseksi, joten sen voi ohittaa, kun aikaa on vähän.",
      u"Siinä kaikki. Poista tämä esimerkki ja liitä tilalle oma tekstisi."}},

    {u"uz", 0xFFAF52DE, u"Kestrovalega xush kelibsiz",
     {u"Kestrovaleni sinab koʻrganingiz uchun rahmat. Ushbu namunani odatdagi surʼatingizda ovoz chiqarib oʻqing va matn ovozingizga qatorma-qator ergashishini kuzating.",
      u"Kichik eslatma: oʻquvchi va ishora belgilari hamda jonli surʼat murabbiyi boshida oʻchirilgan boʻladi. Keyingi xatboshilardagi belgilar yonishini koʻrish uchun ularni oʻqish sozlamalarida yoqing.",
      u"##>1\nSiz oʻqiyotganingizda prompter tinglab turadi. Nutqingizni telefoningizning oʻz tanib olish tizimi yoki bevosita qurilmadagi oflayn til paketi taniydi.",
      u"##>\"pauza — kameraga qarang\"\nYuqoridagi qator ishoradir. U matndagi bir joyni belgilaydi va hech qachon ovoz chiqarib oʻqilmaydi.",
      u"##>@0:45\nBu vaqt langari. U maqsadli vaqtni belgilaydi: bu qatorga taxminan qirq beshinchi soniyada yetib kelishingiz kerak.",
      u"##>?\nOʻqish paytida matn oʻlchami, aylantirish tezligi va koʻzgu rejimini oʻzingiz boshqarasiz, shuningdek, ulangan pult bilan ham boshqarishingiz mumkin. Bu xatboshi ixtiyoriy deb belgilangan, shuning uchun vaqt tigʻiz boʻlganda uni tashlab ketish mumkin.",
      u"Hammasi shu. Ushbu namunani oʻchiring va oʻz matningizni joylashtiring."}},

    {u"vi", 0xFF34C759, u"Chào mừng bạn đến với Kestrovale",
     {u"Cảm ơn bạn đã dùng thử Kestrovale. Hãy đọc to đoạn mẫu này với tốc độ bình thường của bạn và xem văn bản đi theo giọng nói của bạn từng dòng một.",
      u"Lưu ý nhỏ: nhãn người đọc, nhãn gợi ý và huấn luyện viên nhịp độ trực tiếp ban đầu đều tắt. Hãy bật chúng trong tùy chọn đọc để thấy các dấu ở những đoạn tiếp theo sáng lên.",
      u"##>1\nTrong lúc bạn đọc, máy nhắc chữ sẽ lắng nghe. Giọng nói của bạn được nhận dạng bằng bộ nhận dạng có sẵn của điện thoại hoặc bằng gói ngôn ngữ ngoại tuyến ngay trên thiết bị.",
      u"##>\"dừng lại — nhìn vào máy quay\"\nDòng phía trên là một gợi ý. Nó đánh dấu một vị trí trong văn bản và không bao giờ được đọc to.",
      u"##>@0:45\nĐây là mốc thời gian. Nó đặt ra thời gian mục tiêu: bạn nên đọc tới dòng này vào khoảng giây thứ bốn mươi lăm.",
      u"##>?\nKhi đọc, bạn điều chỉnh cỡ chữ, tốc độ cuộn và chế độ lật gương, và có thể điều khiển bằng một bộ điều khiển từ xa đã ghép nối. Đoạn này được đánh dấu là tùy chọn, nên bạn có thể bỏ qua khi không đủ thời gian.",
      u"Vậy là xong. Hãy xóa đoạn mẫu này và dán văn bản của riêng bạn vào."}},

    {u"cs", 0xFF5E5CE6, u"Vítejte v Kestrovale",
     {u"Děkujeme, že zkoušíte Kestrovale. Přečtěte si tuto ukázku nahlas svým obvyklým tempem a sledujte, jak text řádek po řádku následuje váš hlas.",
      u"Malé upozornění: štítky čtenáře a pokynů i živý trenér tempa jsou zpočátku vypnuté. Zapněte je v možnostech čtení a uvidíte, jak se rozsvítí značky v dalších odstavcích.",
      u"##>1\nZatímco čtete, prompter poslouchá. Řeč rozpoznává vestavěné rozpoznávání řeči vašeho telefonu nebo offline jazykový balíček přímo v zařízení.",
      u"##>\"pauza – podívejte se do kamery\"\nŘádek výše je pokyn. Označuje místo v textu a nikdy se nečte nahlas.",
      u"##>@0:45\nToto je časová kotva. Určuje cílový čas: k tomuto řádku byste se měli dostat zhruba ve čtyřicáté páté sekundě.",
      u"##>?\nBěhem čtení ovládáte velikost textu, rychlost posouvání a zrcadlení a můžete vše řídit i spárovaným dálkovým ovladačem. Tento odstavec je označený jako volitelný, takže ho můžete přeskočit, když není dost času.",
      u"To je vše. Smažte tuto ukázku a vložte vlastní text."}},

    {u"sk", 0xFF0B4EA2, u"Vitajte v Kestrovale",
     {u"Ďakujeme, že skúšate Kestrovale. Prečítajte si túto ukážku nahlas svojím bežným tempom a sledujte, ako text riadok po riadku nasleduje váš hlas.",
      u"Malé upozornenie: štítky čitateľa a pokynov aj živý tréner tempa sú na začiatku vypnuté. Zapnite ich v možnostiach čítania a uvidíte, ako sa rozsvietia značky v ďalších odsekoch.",
      u"##>1\nKým čítate, prompter počúva. Reč rozpoznáva vstavané rozpoznávanie reči vášho telefónu alebo offline jazykový balík priamo v zariadení.",
      u"##>\"pauza – pozrite sa do kamery\"\nRiadok vyššie je pokyn. Označuje miesto v texte a nikdy sa nečíta nahlas.",
      u"##>@0:45\nToto je časová kotva. Určuje cieľový čas: k tomuto riadku by ste sa mali dostať približne v štyridsiatej piatej sekunde.",
      u"##>?\nPočas čítania ovládate veľkosť textu, rýchlosť posúvania a zrkadlenie a všetko môžete ovládať aj spárovaným diaľkovým ovládačom. Tento odsek je označený ako voliteľný, takže ho môžete preskočiť, keď je málo času.",
      u"To je všetko. Odstráňte túto ukážku a vložte vlastný text."}},

    {u"hr", 0xFF171796, u"Dobro došli u Kestrovale",
     {u"Hvala što isprobavate Kestrovale. Pročitajte ovaj primjer naglas svojim uobičajenim tempom i gledajte kako tekst redak po redak prati vaš glas.",
      u"Kratka napomena: oznake čitatelja i uputa te trener tempa uživo na početku su isključeni. Uključite ih u mogućnostima čitanja pa ćete vidjeti kako zasvijetle oznake u sljedećim odlomcima.",
      u"##>1\nDok čitate, prompter sluša. Govor prepoznaje ugrađeno prepoznavanje govora vašeg telefona ili izvanmrežni jezični paket izravno na uređaju.",
      u"##>\"stanka – pogledajte u kameru\"\nRedak iznad je uputa. Označava mjesto u tekstu i nikad se ne čita naglas.",
      u"##>@0:45\nOvo je vremensko sidro. Zadaje ciljno vrijeme: do ovog retka trebali biste stići otprilike u četrdeset petoj sekundi.",
      u"##>?\nTijekom čitanja upravljate veličinom teksta, brzinom pomicanja i zrcaljenjem, a sve možete voditi i uparenim daljinskim upravljačem. Ovaj je odlomak označen kao neobavezan pa ga možete preskočiti kad nema dovoljno vremena.",
      u"To je sve. Izbrišite ovaj primjer i zalijepite vlastiti tekst."}},

    {u"ka", 0xFFAC8E68, u"კეთილი იყოს თქვენი მობრძანება Kestrovale-ში",
     {u"გმადლობთ, რომ Kestrovale-ს ცდით. წაიკითხეთ ეს ნიმუში ხმამაღლა, ჩვეულ ტემპში, და უყურეთ, როგორ მიჰყვება ტექსტი თქვენს ხმას სტრიქონ-სტრიქონ.",
      u"მცირე შენიშვნა: მკითხველისა და მინიშნების ნიშნები და ტემპის ცოცხალი მწვრთნელი თავიდან გამორთულია. ჩართეთ ისინი კითხვის პარამეტრებში და ნახავთ, როგორ აინთება შემდეგი აბზაცების ნიშნები.",
      u"##>1\nსანამ კითხულობთ, პრომპტერი გისმენთ. მეტყველებას ამოიცნობს თქვენი ტელეფონის ჩაშენებული ამომცნობი ან ენის ოფლაინ პაკეტი პირდაპირ მოწყობილობაზე.",
      u"##>\"პაუზა — შეხედეთ კამერას\"\nზემოთ მოცემული სტრიქონი მინიშნებაა. ის ტექსტში ადგილს აღნიშნავს და არასდროს იკითხება ხმამაღლა.",
      u"##>@0:45\nეს დროის ღუზაა. ის სამიზნე დროს ადგენს: ამ სტრიქონამდე დაახლოებით ორმოცდამეხუთე წამზე უნდა მიხვიდეთ.",
      u"##>?\nკითხვისას თქვენ მართავთ ტექსტის ზომას, გადახვევის სიჩქარესა და სარკისებურ ჩვენებას, ასევე შეგიძლიათ მართოთ დაწყვილებული პულტით. ეს აბზაცი არასავალდებულოდაა მონიშნული, ამიტომ, თუ დრო ცოტაა, შეგიძლიათ გამოტოვოთ.",
      u"სულ ეს არის. წაშალეთ ეს ნიმუში და ჩასვით საკუთარი ტექსტი."}},

    {u"kk", 0xFF00C7BE, u"Kestrovale-ге қош келдіңіз",
     {u"Kestrovale-ді қолданып көргеніңізге рахмет. Осы үлгіні әдеттегі қарқыныңызбен дауыстап оқып, мәтіннің дауысыңызға жол-жолымен қалай ілесетінін көріңіз.",
      u"Шағын ескерту: оқырман мен нұсқау белгілері және тікелей қарқын жаттықтырушысы басында өшірулі тұрады. Келесі абзацтардағы белгілердің қалай жанатынын көру үшін оларды оқу параметрлерінен қосыңыз.",
      u"##>1\nСіз оқып жатқанда суфлер тыңдап тұрады. Сөзіңізді телефоныңыздың кірістірілген тану құралы немесе тікелей құрылғыдағы офлайн тіл бумасы таниды.",
      u"##>\"үзіліс — камераға қараңыз\"\nЖоғарыдағы жол — нұсқау. Ол мәтіндегі бір орынды белгілейді және ешқашан дауыстап оқылмайды.",
      u"##>@0:45\nБұл — уақыт белгісі. Ол мақсатты уақытты белгілейді: бұл жолға шамамен қырық бесінші секундта жетуіңіз керек.",
      u"##>?\nОқу кезінде мәтін өлшемін, айналдыру жылдамдығын және айналық көріністі өзіңіз басқарасыз, сондай-ақ жұпталған пультпен де басқара аласыз. Бұл абзац міндетті емес деп белгіленген, сондықтан уақыт тапшы болғанда оны өткізіп жіберуге болады.",
      u"Бар болғаны осы. Бұл үлгіні жойып, өз мәтініңізді қойыңыз."}},

    {u"ky", 0xFF5856D6, u"Kestrovale-ге кош келиңиз",
     {u"Kestrovale-ни сынап көргөнүңүз үчүн рахмат. Бул үлгүнү кадимки ылдамдыгыңыз менен үн чыгарып окуп, текст үнүңүздү сап сайын кантип ээрчип жатканын көрүңүз.",
      u"Кыскача эскертүү: окурман жана кеңеш белгилери, ошондой эле ылдамдыктын жандуу машыктыруучусу башында өчүк турат. Кийинки абзацтардагы белгилердин кантип күйгөнүн көрүү үчүн аларды окуу параметрлеринен күйгүзүңүз.",
      u"##>1\nСиз окуп жатканда суфлёр угуп турат. Сүйлөгөнүңүздү телефонуңуздун өзүнүн таануу куралы же түздөн-түз түзмөктөгү оффлайн тил топтому тааныйт.",
      u"##>\"тыныгуу — камерага караңыз\"\nЖогорудагы сап — кеңеш. Ал тексттеги бир жерди белгилейт жана эч качан үн чыгарып окулбайт.",
      u"##>@0:45\nБул — убакыт белгиси. Ал максаттуу убакытты белгилейт: бул сапка болжол менен кырк бешинчи секундада жетишиңиз керек.",
      u"##>?\nОкуп жатканда тексттин өлчөмүн, жылдыруу ылдамдыгын жана күзгү көрүнүшүн өзүңүз башкарасыз, ошондой эле туташтырылган пульт менен да башкара аласыз. Бул абзац милдеттүү эмес деп белгиленген, ошондуктан убакыт аз болгондо аны өткөрүп жиберсеңиз болот.",
      u"Болду, ушул. Бул үлгүнү өчүрүп, өз текстиңизди коюңуз."}},

    {u"no", 0xFF00205B, u"Velkommen til Kestrovale",
     {u"Takk for at du prøver Kestrovale. Les dette eksempelet høyt i ditt vanlige tempo, og se hvordan teksten følger stemmen din, linje for linje.",
      u"En liten merknad: etikettene for leser og stikkord og den direkte tempocoachen er slått av i starten. Slå dem på i lesealternativene for å se markeringene i de neste avsnittene lyse opp.",
      u"##>1\nMens du leser, lytter prompteren. Talen din gjenkjennes av telefonens egen talegjenkjenning eller av en frakoblet språkpakke rett på enheten.",
      u"##>\"pause – se inn i kameraet\"\nLinjen over er et stikkord. Den markerer et sted i teksten og leses aldri høyt.",
      u"##>@0:45\nDette er et tidsanker. Det angir en tid å sikte mot: denne linjen bør du nå etter omtrent førtifem sekunder.",
      u"##>?\nMens du leser, styrer du tekststørrelse, rullehastighet og speiling, og du kan styre med en sammenkoblet fjernkontroll. Dette avsnittet er merket som valgfritt, så du kan hoppe over det når tiden er knapp.",
      u"Det var alt. Slett dette eksempelet og lim inn en egen tekst."}},

    {u"ro", 0xFFFF9500, u"Bine ai venit în Kestrovale",
     {u"Îți mulțumim că încerci Kestrovale. Citește acest exemplu cu voce tare, în ritmul tău obișnuit, și urmărește cum textul îți urmează vocea, rând cu rând.",
      u"O mică precizare: etichetele pentru cititor și indicații, precum și antrenorul de ritm în timp real sunt dezactivate la început. Activează-le din opțiunile de citire ca să vezi cum se aprind marcajele din paragrafele următoare.",
      u"##>1\nÎn timp ce citești, prompterul ascultă. Vorbirea ta este recunoscută de recunoașterea vocală proprie a telefonului sau de un pachet de limbă offline, direct pe dispozitiv.",
      u"##>\"pauză – privește spre cameră\"\nRândul de mai sus este o indicație. Marchează un loc în text și nu se citește niciodată cu voce tare.",
      u"##>@0:45\nAcesta este un reper de timp. Stabilește un timp țintă: ar trebui să ajungi la acest rând în jur de patruzeci și cinci de secunde.",
      u"##>?\nÎn timpul citirii controlezi mărimea textului, viteza de derulare și oglindirea și poți comanda totul cu o telecomandă asociată. Acest paragraf este marcat ca opțional, așa că îl poți sări când timpul e scurt.",
      u"Asta e tot. Șterge acest exemplu și lipește un text al tău."}},

    {u"el", 0xFF32ADE6, u"Καλώς ήρθατε στο Kestrovale",
     {u"Σας ευχαριστούμε που δοκιμάζετε το Kestrovale. Διαβάστε αυτό το δείγμα δυνατά, με τον συνηθισμένο σας ρυθμό, και δείτε το κείμενο να ακολουθεί τη φωνή σας, γραμμή προς γραμμή.",
      u"Μια μικρή σημείωση: οι ετικέτες αναγνώστη και υποδείξεων και ο ζωντανός προπονητής ρυθμού είναι αρχικά απενεργοποιημένοι. Ενεργοποιήστε τους στις επιλογές ανάγνωσης για να δείτε τις σημάνσεις των επόμενων παραγράφων να φωτίζονται.",
      u"##>1\nΕνώ διαβάζετε, το τηλεπρόμπτερ ακούει. Η ομιλία σας αναγνωρίζεται από την ενσωματωμένη αναγνώριση ομιλίας του τηλεφώνου σας ή από ένα πακέτο γλώσσας εκτός σύνδεσης απευθείας στη συσκευή.",
      u"##>\"παύση — κοιτάξτε την κάμερα\"\nΗ παραπάνω γραμμή είναι μια υπόδειξη. Σημαδεύει ένα σημείο του κειμένου και δεν διαβάζεται ποτέ δυνατά.",
      u"##>@0:45\nΑυτό είναι ένα χρονικό σημείο αναφοράς. Ορίζει έναν χρόνο-στόχο: σε αυτή τη γραμμή πρέπει να φτάσετε γύρω στα σαράντα πέντε δευτερόλεπτα.",
      u"##>?\nΚατά την ανάγνωση ελέγχετε το μέγεθος του κειμένου, την ταχύτητα κύλισης και τον κατοπτρισμό, και μπορείτε να τα χειρίζεστε όλα με ένα συζευγμένο τηλεχειριστήριο. Αυτή η παράγραφος έχει σημειωθεί ως προαιρετική, ώστε να την παραλείψετε όταν ο χρόνος πιέζει.",
      u"Αυτό ήταν. Διαγράψτε αυτό το δείγμα και επικολλήστε ένα δικό σας κείμενο."}},

    {u"hi", 0xFF32ADE6, u"Kestrovale में आपका स्वागत है",
     {u"Kestrovale आज़माने के लिए धन्यवाद। इस नमूने को अपनी सामान्य गति से ज़ोर से पढ़ें और देखें कि टेक्स्ट किस तरह पंक्ति-दर-पंक्ति आपकी आवाज़ के साथ चलता है।",
      u"एक छोटी-सी सूचना: पाठक और संकेत के लेबल और लाइव गति कोच शुरुआत में बंद रहते हैं। अगले अनुच्छेदों के निशान जगमगाते देखने के लिए उन्हें पढ़ने के विकल्पों में चालू करें।",
      u"##>1\nजब आप पढ़ते हैं, प्रॉम्प्टर सुनता रहता है। आपकी बोली को आपके फ़ोन का अपना पहचान तंत्र या सीधे डिवाइस पर मौजूद ऑफ़लाइन भाषा पैक पहचानता है।",
      u"##>\"रुकें — कैमरे की ओर देखें\"\nऊपर की पंक्ति एक संकेत है। यह टेक्स्ट में एक जगह को चिह्नित करती है और कभी ज़ोर से नहीं पढ़ी जाती।",
      u"##>@0:45\nयह एक समय चिह्न है। यह एक लक्ष्य समय तय करता है: इस पंक्ति तक आपको लगभग पैंतालीस सेकंड में पहुँचना चाहिए।",
      u"##>?\nपढ़ते समय आप टेक्स्ट का आकार, स्क्रॉल की गति और मिररिंग नियंत्रित करते हैं, और जोड़े गए रिमोट से भी इसे चला सकते हैं। यह अनुच्छेद वैकल्पिक के रूप में चिह्नित है, इसलिए समय कम होने पर आप इसे छोड़ सकते हैं।",
      u"बस इतना ही। इस नमूने को हटाएँ और अपना कोई टेक्स्ट चिपकाएँ।"}},

    {u"eu", 0xFFFF2D55, u"Ongi etorri Kestrovalera",
     {u"Eskerrik asko Kestrovale probatzeagatik. Irakurri adibide hau ozen, zure ohiko erritmoan, eta ikusi nola jarraitzen dion testuak zure ahotsari, lerroz lerro.",
      u"Ohar txiki bat: irakurlearen eta oharren etiketak eta zuzeneko erritmo-entrenatzailea desaktibatuta daude hasieran. Aktibatu itzazu irakurketa-aukeretan, hurrengo paragrafoetako markak nola pizten diren ikusteko.",
      u"##>1\nIrakurtzen duzun bitartean, prompterrak entzun egiten du. Zure hizketa telefonoaren berezko ezagutzaileak edo gailuan bertan dagoen lineaz kanpoko hizkuntza-pakete batek ezagutzen du.",
      u"##>\"etenaldia — begiratu kamerari\"\nGoiko lerroa ohar bat da. Testuko toki bat markatzen du, eta ez da inoiz ozen irakurtzen.",
      u"##>@0:45\nHau denbora-aingura bat da. Helburuko denbora bat finkatzen du: lerro honetara berrogeita bost segundo inguruan iritsi beharko zenuke.",
      u"##>?\nIrakurtzean, zuk kontrolatzen dituzu testuaren tamaina, korritze-abiadura eta ispilu modua, eta urruneko aginte parekatu batekin ere gidatu dezakezu. Paragrafo hau aukerakotzat markatuta dago; beraz, denbora gutxi duzunean salta dezakezu.",
      u"Hori da dena. Ezabatu adibide hau eta itsatsi zure testu bat."}},

    {u"ca", 0xFFFFCC00, u"Benvingut a Kestrovale",
     {u"Gràcies per provar Kestrovale. Llegeix aquest exemple en veu alta al teu ritme habitual i mira com el text segueix la teva veu, línia a línia.",
      u"Un avís: les etiquetes de lector i d'indicacions i l'entrenador de ritme en directe estan desactivats al principi. Activa'ls a les opcions de lectura per veure com s'il·luminen les marques dels paràgrafs següents.",
      u"##>1\nMentre llegeixes, el teleprompter escolta. La teva veu es reconeix amb el reconeixedor del mateix telèfon o amb un paquet d'idioma fora de línia al mateix dispositiu.",
      u"##>\"pausa: mira a la càmera\"\nLa línia de dalt és una indicació. Marca un punt del text i mai no es llegeix en veu alta.",
      u"##>@0:45\nAixò és una àncora de temps. Fixa un temps objectiu: hauries d'arribar a aquesta línia cap als quaranta-cinc segons.",
      u"##>?\nMentre llegeixes, controles la mida del text, la velocitat de desplaçament i el mode mirall, i pots fer-ho tot amb un comandament vinculat. Aquest paràgraf està marcat com a opcional, així que te'l pots saltar si vas just de temps.",
      u"Això és tot. Esborra aquest exemple i enganxa-hi un text teu."}},

    {u"da", 0xFFC8102E, u"Velkommen til Kestrovale",
     {u"Tak, fordi du prøver Kestrovale. Læs dette eksempel højt i dit normale tempo, og se, hvordan teksten følger din stemme, linje for linje.",
      u"En lille bemærkning: mærkaterne for oplæser og stikord og den direkte tempocoach er slået fra til at begynde med. Slå dem til i læseindstillingerne for at se markeringerne i de næste afsnit lyse op.",
      u"##>1\nMens du læser, lytter prompteren. Din tale genkendes af telefonens egen talegenkendelse eller af en offline sprogpakke direkte på enheden.",
      u"##>\"pause – kig ind i kameraet\"\nLinjen ovenover er et stikord. Den markerer et sted i teksten og læses aldrig højt.",
      u"##>@0:45\nDette er et tidsanker. Det angiver en tid at sigte efter: denne linje bør du nå efter cirka femogfyrre sekunder.",
      u"##>?\nMens du læser, styrer du tekststørrelse, rullehastighed og spejlvending, og du kan styre med en parret fjernbetjening. Dette afsnit er markeret som valgfrit, så du kan springe det over, når tiden er knap.",
      u"Det var det. Slet dette eksempel, og indsæt din egen tekst."}},

    {u"hu", 0xFFFF453A, u"Üdvözöl a Kestrovale",
     {u"Köszönjük, hogy kipróbálod a Kestrovale-t. Olvasd fel ezt a mintát a szokásos tempódban, és figyeld, ahogy a szöveg soronként követi a hangodat.",
      u"Egy kis tudnivaló: a felolvasó- és jelzéscímkék, valamint az élő tempóedző kezdetben ki vannak kapcsolva. Kapcsold be őket az olvasási beállításokban, és meglátod, hogyan gyulladnak fel a következő bekezdések jelölései.",
      u"##>1\nAmíg olvasol, a prompter figyel. A beszédedet a telefon saját beszédfelismerője vagy egy offline nyelvi csomag ismeri fel, közvetlenül az eszközön.",
      u"##>\"szünet – nézz a kamerába\"\nA fenti sor egy jelzés. Egy helyet jelöl a szövegben, és soha nem olvassuk fel.",
      u"##>@0:45\nEz egy időhorgony. Célidőt ad meg: ehhez a sorhoz nagyjából a negyvenötödik másodpercben kellene érned.",
      u"##>?\nOlvasás közben te szabályozod a betűméretet, a görgetés sebességét és a tükrözést, és egy párosított távirányítóval is irányíthatsz. Ez a bekezdés elhagyhatóként van megjelölve, így kihagyhatod, ha kevés az idő.",
      u"Ennyi az egész. Töröld ezt a mintát, és illessz be egy saját szöveget."}},
};

// The desktop wording of the reader-cue paragraph: the voice is recognised
// on this computer, with no connection.
constexpr LanguageText computerReaderCues[] = {
    {u"en", u"##>1\nWhile you read, the prompter follows your voice. With the speech pack for your language, it recognises speech right on this computer, without any connection."},
    {u"ru", u"##>1\nПока вы читаете, суфлёр следует за вашим голосом. С речевым пакетом для вашего языка он распознаёт речь прямо на этом компьютере, без подключения к сети."},
    {u"de", u"##>1\nWährend du liest, folgt der Prompter deiner Stimme. Mit dem Sprachpaket deiner Sprache erkennt er das Gesprochene direkt auf diesem Computer, ganz ohne Verbindung."},
    {u"es", u"##>1\nMientras lees, el teleprompter sigue tu voz. Con el paquete de voz de tu idioma, reconoce lo que dices en este mismo ordenador, sin ninguna conexión."},
    {u"fr", u"##>1\nPendant que vous lisez, le prompteur suit votre voix. Avec le pack vocal de votre langue, il reconnaît la parole directement sur cet ordinateur, sans aucune connexion."},
    {u"it", u"##>1\nMentre leggi, il teleprompter segue la tua voce. Con il pacchetto vocale della tua lingua riconosce il parlato direttamente su questo computer, senza alcuna connessione."},
    {u"nl", u"##>1\nTerwijl je leest, volgt de prompter je stem. Met het spraakpakket van je taal herkent hij spraak rechtstreeks op deze computer, zonder enige verbinding."},
    {u"pl", u"##>1\nGdy czytasz, prompter podąża za Twoim głosem. Z pakietem mowy dla Twojego języka rozpoznaje mowę bezpośrednio na tym komputerze, bez żadnego połączenia."},
    {u"pt", u"##>1\nEnquanto lê, o teleprompter acompanha a sua voz. Com o pacote de fala do seu idioma, reconhece a fala diretamente neste computador, sem precisar de internet."},
    {u"uk", u"##>1\nПоки ви читаєте, суфлер стежить за вашим голосом. З мовним пакетом для вашої мови він розпізнає мовлення просто на цьому комп’ютері, без жодного з’єднання."},
    {u"tr", u"##>1\nSiz okurken prompter sesinizi takip eder. Dilinizin konuşma paketiyle, hiçbir bağlantıya gerek kalmadan konuşmayı doğrudan bu bilgisayarda tanır."},
    {u"sv", u"##>1\nMedan du läser följer promptern din röst. Med talpaketet för ditt språk känner den igen tal direkt på den här datorn, helt utan anslutning."},
    {u"fi", u"##>1\nKun luet, telepromptteri seuraa ääntäsi. Kielesi puhepaketin avulla se tunnistaa puheen suoraan tällä tietokoneella ilman mitään yhteyttä."},
    {u"vi", u"##>1\nTrong lúc bạn đọc, máy nhắc chữ đi theo giọng nói của bạn. Với gói giọng nói cho ngôn ngữ của bạn, nó nhận dạng lời nói ngay trên máy tính này mà không cần kết nối nào."},
    {u"cs", u"##>1\nZatímco čtete, prompter sleduje váš hlas. S řečovým balíčkem pro váš jazyk rozpoznává řeč přímo na tomto počítači, bez jakéhokoli připojení."},
    {u"sk", u"##>1\nKým čítate, prompter sleduje váš hlas. S rečovým balíkom pre váš jazyk rozpoznáva reč priamo na tomto počítači, bez akéhokoľvek pripojenia."},
    {u"hr", u"##>1\nDok čitate, prompter prati vaš glas. Uz govorni paket za vaš jezik prepoznaje govor izravno na ovom računalu, bez ikakve veze."},
    {u"no", u"##>1\nMens du leser, følger prompteren stemmen din. Med talepakken for språket ditt gjenkjenner den tale rett på denne datamaskinen, helt uten tilkobling."},
    {u"ro", u"##>1\nÎn timp ce citești, prompterul îți urmează vocea. Cu pachetul de vorbire pentru limba ta, recunoaște vorbirea direct pe acest computer, fără nicio conexiune."},
    {u"el", u"##>1\nΕνώ διαβάζετε, το τηλεπρόμπτερ ακολουθεί τη φωνή σας. Με το πακέτο ομιλίας της γλώσσας σας, αναγνωρίζει την ομιλία απευθείας σε αυτόν τον υπολογιστή, χωρίς καμία σύνδεση."},
    {u"hi", u"##>1\nजब आप पढ़ते हैं, प्रॉम्प्टर आपकी आवाज़ के साथ चलता है। आपकी भाषा के स्पीच पैक के साथ यह बिना किसी कनेक्शन के सीधे इसी कंप्यूटर पर बोली को पहचानता है।"},
    {u"ca", u"##>1\nMentre llegeixes, el teleprompter segueix la teva veu. Amb el paquet de veu del teu idioma, reconeix la parla directament en aquest ordinador, sense cap connexió."},
    {u"da", u"##>1\nMens du læser, følger prompteren din stemme. Med talepakken til dit sprog genkender den tale direkte på denne computer, helt uden forbindelse."},
    {u"hu", u"##>1\nAmíg olvasol, a prompter követi a hangodat. A nyelvedhez tartozó beszédcsomaggal közvetlenül ezen a számítógépen ismeri fel a beszédet, mindenféle kapcsolat nélkül."},
};

// One paragraph in the language with a whole English sentence in the middle
// (a Spanish one in the English aside).
constexpr LanguageText mixedLanguageAsides[] = {
    {u"en", u"Kestrovale can follow a text written in more than one language. Esta frase, por ejemplo, está en español. You don't need to switch anything: just keep reading."},
    {u"ru", u"Kestrovale умеет следовать за текстом, написанным на нескольких языках. This sentence, for example, is in English. Ничего переключать не нужно — просто продолжайте читать."},
    {u"de", u"Kestrovale folgt auch einem Text, der mehr als eine Sprache enthält. This sentence, for example, is in English. Du musst nichts umschalten – lies einfach weiter."},
    {u"es", u"Kestrovale puede seguir un texto escrito en más de un idioma. This sentence, for example, is in English. No hace falta cambiar nada: sigue leyendo."},
    {u"fr", u"Kestrovale sait suivre un texte écrit dans plusieurs langues. This sentence, for example, is in English. Vous n'avez rien à changer\u00A0: continuez simplement à lire."},
    {u"it", u"Kestrovale sa seguire un testo scritto in più di una lingua. This sentence, for example, is in English. Non devi cambiare nulla: continua semplicemente a leggere."},
    {u"nl", u"Kestrovale kan een tekst volgen die in meer dan één taal is geschreven. This sentence, for example, is in English. Je hoeft niets om te schakelen: lees gewoon verder."},
    {u"pl", u"Kestrovale potrafi śledzić tekst napisany w więcej niż jednym języku. This sentence, for example, is in English. Nie musisz niczego przełączać – po prostu czytaj dalej."},
    {u"pt", u"O Kestrovale consegue acompanhar um texto escrito em mais de um idioma. This sentence, for example, is in English. Não é preciso alterar nada: basta continuar a leitura."},
    {u"uk", u"Kestrovale може стежити за текстом, написаним кількома мовами. This sentence, for example, is in English. Нічого перемикати не потрібно — просто читайте далі."},
    {u"tr", u"Kestrovale birden fazla dilde yazılmış bir metni de takip edebilir. This sentence, for example, is in English. Hiçbir şeyi değiştirmeniz gerekmez; okumaya devam edin."},
    {u"sv", u"Kestrovale kan följa en text som är skriven på mer än ett språk. This sentence, for example, is in English. Du behöver inte ställa om något – läs bara vidare."},
    {u"fi", u"Kestrovale osaa seurata tekstiä, joka on kirjoitettu useammalla kuin yhdellä kielellä. This sentence, for example, is in English. Mitään ei tarvitse vaihtaa – jatka vain lukemista."},
    {u"uz", u"Kestrovale bir nechta tilda yozilgan matnga ham ergasha oladi. This sentence, for example, is in English. Hech narsani almashtirish shart emas — shunchaki oʻqishda davom eting."},
    {u"vi", u"Kestrovale có thể đi theo một văn bản viết bằng nhiều ngôn ngữ. This sentence, for example, is in English. Bạn không cần chuyển đổi gì cả, cứ tiếp tục đọc."},
    {u"cs", u"Kestrovale umí sledovat text napsaný ve více než jednom jazyce. This sentence, for example, is in English. Nic není třeba přepínat – prostě čtěte dál."},
    {u"sk", u"Kestrovale dokáže sledovať aj text, ktorý je napísaný vo viacerých jazykoch. This sentence, for example, is in English. Nič netreba prepínať – jednoducho čítajte ďalej."},
    {u"hr", u"Kestrovale može pratiti tekst napisan na više jezika. This sentence, for example, is in English. Ništa ne trebate prebacivati – samo nastavite čitati."},
    {u"ka", u"Kestrovale-ს შეუძლია მიჰყვეს ტექსტს, რომელიც ერთზე მეტ ენაზეა დაწერილი. This sentence, for example, is in English. არაფრის გადართვა არ არის საჭირო — უბრალოდ განაგრძეთ კითხვა."},
    {u"kk", u"Kestrovale бірнеше тілде жазылған мәтінге де ілесе алады. This sentence, for example, is in English. Ештеңені ауыстырудың қажеті жоқ — жай ғана оқи беріңіз."},
    {u"ky", u"Kestrovale бир нече тилде жазылган текстти да ээрчий алат. This sentence, for example, is in English. Эч нерсени которуштуруунун кереги жок — жөн гана окуй бериңиз."},
    {u"no", u"Kestrovale kan følge en tekst som er skrevet på mer enn ett språk. This sentence, for example, is in English. Du trenger ikke å bytte noe – bare fortsett å lese."},
    {u"ro", u"Kestrovale poate urmări un text scris în mai multe limbi. This sentence, for example, is in English. Nu trebuie să comuți nimic – doar continuă să citești."},
    {u"el", u"Το Kestrovale μπορεί να ακολουθήσει ένα κείμενο γραμμένο σε περισσότερες από μία γλώσσες. This sentence, for example, is in English. Δεν χρειάζεται να αλλάξετε τίποτα· απλώς συνεχίστε να διαβάζετε."},
    {u"hi", u"Kestrovale एक से ज़्यादा भाषाओं में लिखे टेक्स्ट के साथ भी चल सकता है। This sentence, for example, is in English. आपको कुछ भी बदलने की ज़रूरत नहीं है, बस पढ़ते रहें।"},
    {u"eu", u"Kestrovalek hizkuntza bat baino gehiagotan idatzitako testua ere jarrai dezake. This sentence, for example, is in English. Ez duzu ezer aldatu behar: jarraitu irakurtzen."},
    {u"ca", u"Kestrovale pot seguir un text escrit en més d'una llengua. This sentence, for example, is in English. No cal canviar res: continua llegint."},
    {u"da", u"Kestrovale kan følge en tekst, der er skrevet på mere end ét sprog. This sentence, for example, is in English. Du behøver ikke at skifte noget – bare læs videre."},
    {u"hu", u"A Kestrovale olyan szöveget is tud követni, amely több nyelven íródott. This sentence, for example, is in English. Semmit sem kell átkapcsolnod, csak olvass tovább."},
};
// clang-format on

template <typename Entry, size_t count>
const Entry *findByCode(const Entry (&table)[count], std::u16string_view code)
{
    // Scans from the top and stops at the first equal code, so of two rows with the same code the
    // later one would never be found. The comparison is exact and case-sensitive: "pt" matches,
    // "PT" and "pt-BR" don't. A linear scan is enough for tables of a few dozen rows, and it lets
    // them stay in any order. The array is taken by reference so its length is deduced, and a new
    // row needs no count to be updated.
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const Entry &entry) { return entry.code == code; });
    // For a plain array the iterator is already a pointer to the entry, so it can be returned as
    // it is. The end pointer lies one past the last row and must not be read, hence the switch to
    // null. A found pointer refers to a constant table with static lifetime: callers don't free it
    // and may keep it.
    return found == std::end(table) ? nullptr : found;
}

} // namespace

// Gives the complete demo for one language, or null for a code without a row, an empty code
// included. No fallback happens here; seedScripts asks again with "en" when this returns null, so
// that row must stay. Norwegian is listed only as "no", and callers have to map "nb" and "nn"
// before asking. A new language needs its row here first, since the other two lookups are made
// with the code of the starter that was found.
const Starter *findStarter(std::u16string_view code)
{
    // The entry type is deduced as Starter here and as LanguageText in the two lookups below. The
    // shared helper needs nothing from either type but a code member that compares with a string
    // view.
    return findByCode(starters, code);
}
// Gives the desktop replacement for the paragraph about speech recognition. This table is shorter
// than the starters: "uz", "ka", "kk", "ky" and "eu" have a starter but no row here, and for them
// the result is null and the starter's own wording stays. Each text begins with the "##>1" marker
// line, as the paragraph it replaces does. A row added without that line would drop the reader cue
// from the desktop demo.
const LanguageText *findComputerReaderCue(std::u16string_view code)
{
    return findByCode(computerReaderCues, code);
}
// Gives the extra paragraph that switches language midway, which seedScripts places right after
// the welcome. It is kept apart from the seven starter paragraphs, so a language without a row
// simply gets a demo one paragraph shorter. At present each starter language has its row. The
// texts carry no marker line, so the search for the "##>1" paragraph isn't affected by them.
const LanguageText *findMixedLanguageAside(std::u16string_view code)
{
    return findByCode(mixedLanguageAsides, code);
}

} // namespace kestrovale::seeds
