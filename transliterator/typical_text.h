// A typical text for the transliterator: ordinary Serbian Latin prose as
// pages and news carry it. The build counts its bytes and pairs of bytes to
// choose where the fast paths stop (the rarer a pair, the better a stop);
// it never decides what is written.
#pragma once

namespace kirilex {

// Supplies one continuous sample string for byte statistics, joined by the compiler from adjacent
// literals. The space at the end of a piece is therefore part of the sample: without it two words
// would fuse and form a byte pair that the prose does not have. In UTF-8 a letter such as č takes
// two bytes, so "Juče" counts as 4A 75 C4 8D 65, five bytes and four pairs, one of them inside a
// letter. Digits, quotes, brackets and line ends occur among the words and count too, but there is
// no markup, so tags have no weight in the figures.
inline constexpr const char* kTypicalText =
    "Juče je u Beogradu održan sastanak predstavnika opština iz cele zemlje. Na sastanku se "
    "razgovaralo o tome kako da se poboljša snabdevanje vodom, o putevima i o školama, a "
    "posebno o tome šta građani očekuju od lokalne vlasti u narednih pet godina. Predsednik "
    "opštine rekao je da je najveći problem nedostatak novca, ali da se stanje popravlja: "
    "prošle godine izgrađeno je 12 kilometara novih puteva, obnovljene su tri škole i dva "
    "doma zdravlja, a ove godine plan je još veći.\n"
    "Njegova zamenica dodala je da ljudi najviše žele bolji javni prevoz, čistije ulice i "
    "više zelenila. Kako je objasnila, većina pitanja koja stižu u opštinu tiče se "
    "svakodnevnog života: kada će biti popravljen most, zašto autobus kasni, ko je zadužen "
    "za osvetljenje u parku. Odgovori na ta pitanja, kaže ona, moraju da budu brzi i jasni, "
    "jer građani s pravom traže da znaju na čemu su.\n"
    "Sastanku su prisustvovali i stručnjaci za zaštitu životne sredine, koji su upozorili da "
    "se reke i jezera zagađuju sve brže. Oni smatraju da bi trebalo uvesti strože kazne za "
    "fabrike koje ispuštaju otpadne vode, kao i da treba ulagati u prečišćavanje. Džon, gost "
    "iz inostranstva, govorio je o iskustvima drugih gradova, gde su slični problemi rešeni "
    "uz pomoć građana i udruženja.\n"
    "Tokom popodneva učesnici su obišli novi kulturni centar, u kome se nalaze biblioteka, "
    "galerija i sala za koncerte sa 350 mesta. Direktorka centra pokazala im je prostorije "
    "i najavila program za jesen (izložbe, predavanja, pozorišne predstave i radionice za "
    "decu). Ulaz na većinu događaja biće besplatan, a karte za koncerte koštaće od 300 do "
    "800 dinara.\n"
    "Na kraju dana usvojen je zaključak da se sastanci održavaju dva puta godišnje, naizmenično "
    "u različitim gradovima. Sledeći će biti u Nišu, u martu, a domaćin je obećao da će "
    "pripremiti detaljan izveštaj o tome šta je u međuvremenu urađeno. \"Ljudi treba da vide "
    "rezultate, a ne samo obećanja\", rekao je on novinarima posle sastanka.\n"
    "Vreme će sutra biti pretežno sunčano, uz slab do umeren vetar. Jutarnja temperatura biće "
    "od 8 do 14, a najviša dnevna od 22 do 27 stepeni. Krajem nedelje očekuje se promena: "
    "oblačnije i hladnije, mestimično sa kišom, naročito na jugu i istoku zemlje. Meteorolozi "
    "savetuju vozačima da budu oprezni, jer će kolovozi biti mokri i klizavi.\n"
    "Fudbaleri domaćeg kluba pobedili su goste rezultatom 2:1 i tako se popeli na treće mesto "
    "na tabeli. Trener je posle utakmice bio zadovoljan igrom, ali je rekao da ekipa mora još "
    "mnogo da radi. Navijači su celu utakmicu bodrili svoje ljubimce, a posle poslednjeg "
    "zvižduka dugo su slavili na tribinama. Sledeća utakmica igra se u subotu, u gostima.\n"
    "Ljubav prema knjigama, kaže naša sagovornica, počela je još u detinjstvu, kada joj je "
    "baka čitala bajke pred spavanje. Danas ona piše priče za decu i odrasle, a njene knjige "
    "prevedene su na nekoliko jezika. Najviše voli da piše o običnim ljudima i njihovim "
    "željama, strahovima i nadama, jer veruje da svaka priča, koliko god mala bila, može "
    "nekome da promeni dan.\n";

}  // namespace kirilex
