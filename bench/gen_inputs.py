#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Generates the benchmark inputs for recodex and kirilex.

Usage: gen_inputs.py OUT_DIR

Writes into OUT_DIR (created if needed):
  page.html          ~20 MiB Serbian Latin HTML page, UTF-8
  page-cp1250.html   the same page in code page 1250 (other characters as &#N;)
  page-cyr.html      ~20 MiB: the articles of page.html with their running text
                     in Serbian Cyrillic, the input of kirilex -latin
  text.html          a 10 MiB prefix of page.html, closed as a page of its own
  text-cp1250.html   the same in code page 1250
  news.txt           ~20 MiB plain Serbian Latin text in agency-news style
  prose.txt          news.txt cut down to lower-case letters, blanks, commas and
                     full stops, in long stretches: the best case of its text path
  lt.html a.txt lta.html www.txt abcd.txt img-base64.html meta.html
                     10 MiB adversarial inputs (one byte pattern or one tag)
  dotted.txt at-tag.txt
                     10 MiB of lines that match attempts from neighbouring
                     starts all read to the end, out of step with each other

The output is deterministic for a given machine: the random generator has a
fixed seed, and the vocabulary comes from the sr@latin message catalogues
installed under /usr/share/locale (read in sorted order) plus a built-in list.
"""

import base64
import glob
import os
import random
import re
import struct
import sys

MIB = 1024 * 1024
PAGE_SIZE = 20 * MIB
TEXT_SIZE = 10 * MIB
NEWS_SIZE = 20 * MIB
ADVERSARIAL_SIZE = 10 * MIB
SEED = 1250

# Common Serbian Latin vocabulary, used on its own when no catalogue is
# installed and mixed with the catalogue words otherwise.
BUILTIN_WORDS = """
ljubav ljudi ljudski ljubazno ljeto ljuska ljutnja kralj kraljevina prijatelj
prijateljstvo učitelj roditelji nedelja nedeljni polje zemlja zemljište bolje
volja nevolja porodica posao poslovi njiva njega njihov njihova njima konj
konjanik knjiga knjižara knjiženje njegov pesnik sunce jesenji kuhinja
kolonija pitanje mišljenje znanje saznanje stanje kretanje rešenje ponašanje
džak džep džemper džungla džin hodža narudžbina pridružiti odžak svedočanstvo
čovek čovečanstvo čekati čitati čista čast čas časopis čaša čelik četiri
četvrtak čudo čuvati članak član ključ ključni plač noć noćas ćerka ćuprija
ćutati kuća kuće sreća srećan moć moćan vreća sveća pomoć pomoći voće
plaćanje treći sećanje osećaj leća đak đaci đurđevak međutim među smeđ grožđe
rođen rođendan zgrada tuđ tuđina slađi mlađi viđen šuma šume škola školski
šef šest šesnaest šetnja širok široko šta štampa štampati šampion šargarepa
šljiva šljivovica piše pisati odmaraš više košarka košulja kiša tišina
žena žene život živeti žuto žurno žito žaba žeđ žica ruža muž muževi
ležati jež nož težak teško dužnost društvo država državni građanin građani
grad gradski selo seoski reka more obala brdo planina dolina polje vetar kiša
sneg magla oblak nebo zvezda mesec godina dan dani noć jutro veče podne
ponedeljak utorak sreda petak subota januar februar mart april maj jun jul
avgust septembar oktobar novembar decembar proleće leto jesen zima vreme
sat minut sekund sedmica vek istorija kultura umetnost muzika pesma slika
film pozorište izložba predstava glumac glumica pevač pevačica pisac
novinar novine vest vesti izveštaj agencija saopštenje konferencija sastanak
razgovor pregovori sporazum ugovor zakon predlog odluka vlada ministar
ministarstvo predsednik poslanik skupština stranka izbori glasanje birači
opština uprava policija sud sudija advokat tužilac presuda privreda banka
novac dinar evro cena cene porez budžet plata penzija fabrika preduzeće
radnik radnici proizvodnja izvoz uvoz tržište trgovina prodavnica
poljoprivreda pšenica kukuruz šećer mleko hleb meso riba vino voda pivo
kafa čaj ručak večera doručak sto stolica prozor vrata krov zid soba kupatilo
stan kuća ulica trg most put autoput železnica voz autobus automobil avion
aerodrom stanica luka brod granica putovanje turista turizam hotel
bolnica lekar lekovi zdravlje bolest škola učenik učenica student studenti
fakultet univerzitet profesor nauka istraživanje računar program mreža
internet stranica adresa poruka pošta telefon broj podaci datoteka
sistem korisnik jezik reč rečenica pismo slovo azbuka latinica ćirilica
prevod prevodilac rečnik gramatika pravopis srpski hrvatski ruski engleski
nemački francuski dobar dobra dobro loš loša veliki velika malo mali mala
nov nova novo star stara staro lep lepa lepo mlad mlada mlađi visok niska
dug duga kratak brz brzo spor sporo jak jaka slab topao hladan hladno
toplo crven crvena plav plava zelen zelena beo bela crn crna žut siv
prvi drugi treći četvrti peti šesti sedmi osmi deveti deseti jedan dva tri
pet šest sedam osam devet deset sto hiljada milion milijarda pola
biti jesam jeste bio bila bilo bili imati ima imaju imao imala hteti hoće
reći rekao rekla kaže kažu govoriti govori pričati videti vidi gledati
slušati čuti znati zna misliti misli verovati raditi radi činiti ići ide
doći došao došla otići otišao vratiti vratio ostati ostao postati postao
dobiti dobio dati dao uzeti uzeo staviti nositi doneti odneti kupiti
prodati platiti početi počeo završiti završio nastaviti učiti naučiti
pomagati pomogao tražiti našao izgubiti čekati zatvoriti otvoriti
pisati napisao pročitati objaviti saopštiti izjaviti najaviti potvrditi
odbiti prihvatiti izabrati odlučiti održati održan održana učestvovati
je su sam si smo ste nije nisu bih bi će ćemo ćete neće i a ali ili pa te
ni niti nego već da li ako kad kada dok jer pošto mada iako čim kao
u na za od do iz sa s o po pri pred pod nad među kroz prema zbog bez
oko posle pre tokom protiv osim umesto pored blizu ispred iza između
ja ti on ona ono mi vi oni one meni tebi njemu njoj nama vama njima
moj moja moje tvoj tvoja naš naša vaš vaša svoj svoja njen njena
ovaj ova ovo taj ta to onaj ona ono koji koja koje čiji čija šta ko
neki neka nešto niko ništa svaki svaka sve svi sav cela ceo
ovde tamo gde kuda odakle sada tada uvek nikad ponekad često retko
danas juče sutra već još samo čak baš skoro gotovo možda svakako naravno
vrlo veoma mnogo malo više manje najviše najmanje dovoljno previše
takođe zajedno odmah kasnije ranije opet ipak inače zato stoga dakle
""".split()

# Words that stand between content words far more often than others.
FUNCTION_WORDS = """
je i u na da se za od su sa iz o po koji koja koje ne će a kao što to
ali ili do bi bio bila biti kako već još samo da li kada jer prema
""".split()

CITIES = ["BEOGRAD", "NOVI SAD", "NIŠ", "KRAGUJEVAC", "SUBOTICA", "ČAČAK",
          "ŠABAC", "ZRENJANIN", "PANČEVO", "KRALJEVO", "UŽICE", "LESKOVAC",
          "VRANJE", "SMEDEREVO", "VALJEVO", "SOMBOR", "PODGORICA", "BANJALUKA",
          "LJUBLJANA", "SKOPLJE", "ZAJEČAR", "PIROT", "ĆUPRIJA", "JAGODINA"]

MONTHS_GEN = """januara februara marta aprila maja juna jula avgusta
septembra oktobra novembra decembra""".split()
WEEKDAYS = "ponedeljak utorak sreda četvrtak petak subota nedelja".split()
ROMAN = "I II III IV V VI VII VIII IX X XI XII XIV XIX XX XXI".split()
DOMAINS = ["primer.rs", "vesti.co.rs", "grad.org.rs", "skola.edu.rs",
           "portal.net", "novine.com", "posta.yu", "biblioteka.rs"]
PATHS = ["index.html", "vesti/danas.html", "arhiva/2003/mart.php",
         "sport/fudbal.htm", "kultura/?id=42&str=2", "download/", "o-nama.html"]
FILES = ["izvestaj.doc", "slika.jpg", "tabela.xls", "uputstvo.pdf",
         "program.zip", "setup.exe", "spisak.txt", "mapa.gif"]
UNITS = ["MB", "KB", "GB", "km", "kg", "m", "cm", "ml", "kWh", "MHz"]
# Characters that code page 1250 lacks: the cp1250 page carries them as &#N;.
OUTSIDE_CP1250 = ["\u2192", "\u2248", "\u2116", "\u0416", "\u221e", "\u263a"]


def read_mo_strings(path):
    """Yields the translated strings of one compiled gettext catalogue."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20:
        return
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    if struct.unpack(order + "I", data[:4])[0] != 0x950412DE:
        return
    count, orig_table, trans_table = struct.unpack(order + "3I", data[8:20])
    for i in range(count):
        length, offset = struct.unpack_from(order + "2I", data,
                                            orig_table + 8 * i)
        original = data[offset:offset + length]
        length, offset = struct.unpack_from(order + "2I", data,
                                            trans_table + 8 * i)
        yield original, data[offset:offset + length]


def catalogue_words():
    """Serbian Latin words from the installed sr@latin catalogues.

    Returns (common words, proper names). Words that also occur in the
    English originals are dropped, and so is anything with q, w, x or y.
    """
    word = re.compile(r"[A-Za-zČĆĐŠŽčćđšž]+")
    english, found = set(), set()
    pattern = "/usr/share/locale/sr@latin/LC_MESSAGES/*.mo"
    for path in sorted(glob.glob(pattern)):
        try:
            for original, translated in read_mo_strings(path):
                english.update(w.lower() for w in word.findall(
                    original.decode("utf-8", "replace")))
                found.update(word.findall(
                    translated.decode("utf-8", "replace")))
        except (OSError, struct.error):
            continue
    common, names = set(), set()
    for w in found:
        if not 2 <= len(w) <= 14 or re.search("[qwxyQWXY]", w):
            continue
        if w.lower() in english:
            continue
        if w.islower():
            common.add(w)
        elif w[0].isupper() and w[1:].islower() and len(w) > 2:
            names.add(w)
    return sorted(common), sorted(names)


class Text:
    """Random Serbian Latin text: words, sentences and special tokens."""

    def __init__(self, rng, html):
        self.rng = rng
        self.html = html
        common, names = catalogue_words()
        builtin = sorted(set(BUILTIN_WORDS))
        common = sorted(set(common) - set(builtin))
        self.names = names or [w.capitalize() for w in builtin[:80]]
        # Share of the running text taken by each group of words; the pool
        # repeats each word so that a uniform draw from it gives these shares.
        groups = [(FUNCTION_WORDS, 0.35), (builtin, 0.30 if common else 0.60),
                  (common, 0.30), (self.names, 0.05)]
        unit = min(share / len(words) for words, share in groups if words)
        self.pool = []
        for words, share in groups:
            for w in words:
                self.pool += [w] * max(1, round(share / len(words) / unit))

    def words_list(self, n):
        return self.rng.choices(self.pool, k=n)

    def word(self):
        return self.words_list(1)[0]

    def words_run(self, n):
        return " ".join(self.words_list(n))

    def quoted(self, text):
        """Wraps text in one of the quotation styles found on real pages."""
        if self.html:
            styles = ['"%s"', ",,%s''", "\u00ab%s\u00bb", "\u201c%s\u201d",
                      "\u201e%s\u201c", "&quot;%s&quot;", "&#8222;%s&#8220;",
                      "'%s'", "&#171;%s&#187;", "``%s''"]
        else:
            styles = ['"%s"', '"%s"', ",,%s''", "\u00ab%s\u00bb",
                      "\u201e%s\u201c", "\u201c%s\u201d", "'%s'", "``%s''"]
        return self.rng.choice(styles) % text

    def url(self):
        rng = self.rng
        if rng.random() < 0.4:
            return rng.choice(["www.", "www.", "ftp."]) + rng.choice(DOMAINS)
        host = rng.choice(["www.", "", "ftp.", "mail."]) + rng.choice(DOMAINS)
        return rng.choice(["http://", "https://"]) + host + "/" + \
            rng.choice(PATHS).replace("&", "&amp;" if self.html else "&")

    def email(self):
        rng = self.rng
        user = rng.choice(["redakcija", "info", "marko.petrovic", "ana_jovic",
                           "kontakt", "web-admin", "pisma"])
        return user + "@" + rng.choice(DOMAINS)

    def special(self):
        """One token that a transliterator must treat with care."""
        rng = self.rng
        deg = "&ordm;" if self.html else "\u00b0"
        kind = rng.randrange(17)
        if kind == 0:
            return self.url()
        if kind == 1:
            return self.email()
        if kind == 2:
            return "%d:%02dh" % (rng.randrange(24), rng.randrange(0, 60, 5))
        if kind == 3:
            return "u %dh" % rng.randrange(1, 24)
        if kind == 4:
            return "%d%s" % (rng.randrange(1, 999), rng.choice(UNITS))
        if kind == 5:
            return "%d,%d %s" % (rng.randrange(1, 99), rng.randrange(10),
                                 rng.choice(UNITS))
        if kind == 6:
            return "%d%sC" % (rng.randrange(-15, 38), deg)
        if kind == 7:
            return rng.choice(ROMAN)
        if kind == 8:
            return self.quoted(self.words_run(rng.randrange(1, 6)))
        if kind == 9:
            return rng.choice(FILES)
        if kind == 10:
            return "%d. %s %d." % (rng.randrange(1, 29),
                                   rng.choice(MONTHS_GEN),
                                   rng.randrange(1990, 2010))
        if kind == 11:
            return "%d,%d odsto" % (rng.randrange(100), rng.randrange(10))
        if kind == 12 and self.html:
            return self.word() + rng.choice(["&nbsp;", "&nbsp;", " &amp; "]) \
                + self.word()
        if kind == 13:
            return self.word() + " " + rng.choice(OUTSIDE_CP1250 + ["\u2026",
                                                  "\u20ac", "-", "\u2013"])
        if kind == 14 and self.html:
            return "&#%d;%s" % (rng.choice([269, 263, 273, 353, 382, 268, 352]),
                                self.word())
        if kind == 15:
            return "%s (%s)" % (self.word(), rng.choice(
                ["engl. software", "lat. ex cathedra", "tzv. lobi", "sl."]))
        return "%d" % rng.randrange(1, 100000)

    def sentence(self):
        rng = self.rng
        n = rng.randrange(6, 22)
        parts = self.words_list(n)
        for _ in range(rng.choices((0, 1, 2), (0.4, 0.4, 0.2))[0]):
            parts[rng.randrange(n)] = self.special()
        if rng.random() < 0.6:
            parts[rng.randrange(n - 1)] += ","
        s = " ".join(parts)
        return s[0].upper() + s[1:] + rng.choice(
            [".", ".", ".", ".", "?", "!", "..."])

    def sentences(self, n):
        return " ".join(self.sentence() for _ in range(n))


# ---------------------------------------------------------------- HTML page

PAGE_HEAD = """<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1250">
<meta name="keywords" content="vesti, Srbija, politika, sport, kultura">
<meta name="description" content="Dnevne vesti iz zemlje i sveta">
<title>Vesti dana - nezavisni portal</title>
<link rel="stylesheet" type="text/css" href="/css/stil.css">
<style type="text/css">
<!--
body { font-family: Verdana, Arial, sans-serif; font-size: 12px; margin: 0 }
h1, h2 { color: #003366; font-weight: bold }
a:link { color: #0000cc; text-decoration: none }
a:hover { text-decoration: underline }
.clanak { border-bottom: 1px solid #cccccc; padding: 8px 4px }
.datum { color: #888888; font-size: 10px }
p.napomena:before { content: "Napomena: " }
-->
</style>
<script language="JavaScript" type="text/javascript">
<!--
var naslov = "Vesti dana";
function otvori(adresa, sirina, visina) {
  if (sirina < 100 || visina < 100) { sirina = 400; visina = 300; }
  var prozor = window.open(adresa, "slika", "width=" + sirina + ",height=" + visina);
  return prozor != null && sirina > 0;
}
document.write("<p class='datum'>Danas je " + new Date().toLocaleString() + "</p>");
// -->
</script>
</head>
<body bgcolor="#ffffff" onload="if (window.focus) window.focus();">
<table width="100%" border="0" cellpadding="0" cellspacing="0">
<tr><td><a href="/"><img src="/slike/logo.gif" width="468" height="60" border="0" alt="Vesti dana - naslovna strana"></a></td></tr>
</table>
<div id="meni">
<a href="/vesti/" title="Najnovije vesti">Vesti</a> |
<a href="/politika/" title="Politika i društvo">Politika</a> |
<a href="/ekonomija/" title="Privreda i finansije">Ekonomija</a> |
<a href="/sport/" title="Sportske vesti">Sport</a> |
<a href="/kultura/" title="Kultura i umetnost">Kultura</a> |
<a href="/nauka/" title="Nauka i tehnologija">Nauka</a>
</div>
<h1>Vesti dana</h1>
"""

PAGE_TAIL = """<hr>
<p class="napomena">Sva prava zadržana &copy; 2003. Pišite nam na
<a href="mailto:redakcija@primer.rs">redakcija@primer.rs</a>,
adresa: www.primer.rs, tel. 011/123-4567.</p>
<!-- kraj strane -->
</body>
</html>
"""


def article(t, n):
    """One news article of the page, with every kind of markup."""
    rng = t.rng
    out = []
    title = t.words_run(rng.randrange(3, 9))
    title = title[0].upper() + title[1:]
    out.append("<!-- clanak %d: %s -->\n" % (n, t.words_run(3)))
    out.append('<div class="clanak" id="c%d">\n' % n)
    out.append('<h2><a href="http://www.%s/vesti/%d.html" title="%s">%s</a>'
               '</h2>\n' % (rng.choice(DOMAINS), n, t.words_run(4), title))
    out.append('<p class="datum">%s, %d. %s %d. u %d:%02dh</p>\n' % (
        rng.choice(WEEKDAYS).capitalize(), rng.randrange(1, 29),
        rng.choice(MONTHS_GEN), rng.randrange(1998, 2010),
        rng.randrange(24), rng.randrange(0, 60, 5)))
    for _ in range(rng.randrange(2, 6)):
        body = t.sentences(rng.randrange(2, 7))
        if rng.random() < 0.4:
            body += ' <a href="%s" title="%s">%s</a>.' % (
                t.url(), t.words_run(3), t.words_run(rng.randrange(1, 4)))
        if rng.random() < 0.3:
            words = body.split(" ")
            i = rng.randrange(len(words))
            tag = rng.choice(["b", "i", "em", "strong"])
            words[i] = "<%s>%s</%s>" % (tag, words[i], tag)
            body = " ".join(words)
        out.append("<p>%s</p>\n" % body)
    kind = rng.randrange(10)
    if kind < 4:
        out.append('<img src="/slike/%d/foto%d.jpg" width="%d" height="%d" '
                   'border="0" alt="%s">\n' % (
                       rng.randrange(1998, 2010), n, rng.randrange(100, 400),
                       rng.randrange(80, 300), t.words_run(rng.randrange(2, 7))))
    elif kind == 4:
        out.append("<ul>\n%s</ul>\n" % "".join(
            "<li>%s</li>\n" % t.sentence() for _ in range(rng.randrange(2, 6))))
    elif kind == 5:
        rows = "".join("<tr><td>%s</td><td align=\"right\">%s</td></tr>\n" % (
            t.words_run(2), t.special()) for _ in range(rng.randrange(2, 6)))
        out.append('<table border="1" cellspacing="0">\n%s</table>\n' % rows)
    elif kind == 6:
        out.append('<form action="/trazi.php" method="get">\n'
                   '<input type="text" name="q" size="20" value="%s">\n'
                   '<input type="hidden" name="str" value="%d">\n'
                   '<input type="submit" value="%s">\n</form>\n' % (
                       t.words_run(rng.randrange(1, 4)), n,
                       rng.choice(["Traži", "Pošalji", "Pretraga", "Dalje"])))
    elif kind == 7:
        out.append("<pre><code>if (x &lt; 10) { printf(\"broj je manji\\n\"); }"
                   "\nfor (i = 0; i < n; i++) zbir += niz[i];</code></pre>\n")
    elif kind == 8:
        out.append('<script type="text/javascript">otvori("/slike/foto%d.jpg",'
                   ' 400, 300); var s = "%s";</script>\n' % (n, t.words_run(3)))
    else:
        out.append("<p><lang>Latinica ostaje: %s</lang></p>\n" % t.words_run(5))
    out.append('<p align="right"><a href="/vesti/%d.html#komentari" '
               'title="Komentari">Komentari (%d)</a> | <a href="mailto:%s">'
               'Pošaljite prijatelju</a></p>\n</div>\n' % (
                   n, rng.randrange(50), t.email()))
    return "".join(out)


def page_articles(t, size):
    """Articles until the page body reaches size bytes of UTF-8."""
    chunks, total, n = [], 0, 0
    while total < size:
        n += 1
        a = article(t, n)
        chunks.append(a)
        total += len(a.encode("utf-8"))
    return chunks


# ---------------------------------------------------------------- news text

LINE = re.compile(r"(.{1,72})(?: +|$)")


def wrap(text):
    """Breaks text into lines of at most 72 characters at spaces."""
    return LINE.sub("\\1\n", text).rstrip("\n")


def news_item(t):
    rng = t.rng
    head = "%s, %d. %s %d. (%s) - " % (
        rng.choice(CITIES), rng.randrange(1, 29), rng.choice(MONTHS_GEN),
        rng.randrange(1998, 2010), rng.choice(["NA", "DNA", "Agencija"]))
    paras = []
    for i in range(rng.randrange(2, 6)):
        p = t.sentences(rng.randrange(1, 4))
        if rng.random() < 0.6:
            p += " " + t.quoted(t.sentences(1)[:-1]) + ", " + rng.choice(
                ["rekao je", "izjavila je", "naveo je", "istakao je",
                 "kaže se u saopštenju"]) + " " + t.word() + " " + \
                rng.choice(t.names) + "."
        if rng.random() < 0.3:
            p += " Sastanak počinje u %d:%02d časova, a informacije su na %s." \
                % (rng.randrange(7, 20), rng.randrange(0, 60, 15), t.url())
        paras.append(wrap((head if i == 0 else "") + p))
    title = t.words_run(rng.randrange(3, 8)).upper()
    return title + "\n\n" + "\n\n".join(paras) + "\n\n(kraj) %d:%02d\n\n\n" % (
        rng.randrange(24), rng.randrange(60))


def news(t, size):
    chunks, total = [], 0
    while total < size:
        item = news_item(t)
        chunks.append(item)
        total += len(item.encode("utf-8"))
    return "".join(chunks)


# -------------------------------------------------------------- adversarial

def repeat_to(pattern, size):
    return (pattern * (size // len(pattern) + 1))[:size]


def img_base64(rng, size):
    head = b'<img src="data:image/png;base64,'
    tail = b'" width="1" height="1">\n'
    n = size - len(head) - len(tail)
    data = base64.b64encode(rng.randbytes(n * 3 // 4 + 3))[:n]
    return head + data + tail


def meta_tag(size):
    head = b'<meta name="x" content="'
    tail = b'; charset=utf-8">\n'
    filler = repeat_to(b"vesti, srbija, sport, kultura, politika, ",
                       size - len(head) - len(tail))
    return head + filler + tail


# ---------------------------------------------------------------------- main

# The Serbian Latin letters that stay in prose.txt, with the blanks and the
# two marks; every other character becomes a space.
PROSE_KEPT = set("abcdefghijklmnoprstuvz" "čćđšž" " \n,.")


def prose(news_text):
    """The news text in lower case (two capitals may start a Roman numeral)
    with only PROSE_KEPT, "ng" made "nk" (it may start "English") and a space
    after every "." (one before a letter may start an address): little of it
    starts anything but letters, blanks and marks."""
    kept = "".join(c if c in PROSE_KEPT else " " for c in news_text.lower())
    return kept.replace("ng", "nk").replace(".", ". ")


LATIN_TO_CYRILLIC = dict(zip(
    "abcčćdđefghijklmnoprsštuvzž",
    "абцчћдђефгхијклмнопрсштувзж"))
LATIN_TO_CYRILLIC.update({k.upper(): v.upper() for k, v in LATIN_TO_CYRILLIC.items()})
LATIN_TO_CYRILLIC.update({"lj": "љ", "nj": "њ", "dž": "џ", "Lj": "Љ", "Nj": "Њ", "Dž": "Џ",
                          "LJ": "Љ", "NJ": "Њ", "DŽ": "Џ"})
# What a page keeps as it is: scripts, style sheets, comments, code, Latin
# blocks, tags (but for the value and alt texts) and references; and, in its
# text, words with letters that Serbian lacks.
KEPT_MARKUP = re.compile(r"<script.*?</script>|<style.*?</style>|<!--.*?-->|<code.*?</code>"
                         r"|<lang>.*?</lang>|<[^>]*>|&#?\w+;", re.S | re.I)
SHOWN_VALUE = re.compile(r'(<(?:input|img)\b[^>]*\b(?:value|alt)=")([^"]*)', re.I)
SERBIAN_WORD = re.compile(r"[A-Za-zČĆĐŠŽčćđšž]+")
LATIN_LETTER = re.compile(r"[DLN][žŽjJ]|[dln][žj]|.", re.S)


def cyrillic_word(match):
    word = match.group(0)
    if re.search("[qwxyQWXY]", word):
        return word
    return "".join(LATIN_TO_CYRILLIC.get(c, c) for c in LATIN_LETTER.findall(word))


def cyrillic_page(page):
    """The page with the words of its text in Cyrillic, markup unchanged."""
    parts, at = [], 0
    for kept in KEPT_MARKUP.finditer(page):
        parts.append(SERBIAN_WORD.sub(cyrillic_word, page[at:kept.start()]))
        parts.append(SHOWN_VALUE.sub(
            lambda m: m.group(1) + SERBIAN_WORD.sub(cyrillic_word, m.group(2)), kept.group(0)))
        at = kept.end()
    parts.append(SERBIAN_WORD.sub(cyrillic_word, page[at:]))
    return "".join(parts)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        sys.stdout.write(__doc__)
        return 0
    # An option is no directory name: refuse it rather than fill a
    # directory called "-x" with inputs.
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.stderr.write("usage: gen_inputs.py OUT_DIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(SEED)

    html = Text(rng, html=True)
    body = page_articles(html, PAGE_SIZE - len(PAGE_HEAD) - len(PAGE_TAIL))
    page = PAGE_HEAD + "".join(body) + PAGE_TAIL
    prefix, total = [], len(PAGE_HEAD) + len(PAGE_TAIL)
    for a in body:
        if total >= TEXT_SIZE:
            break
        prefix.append(a)
        total += len(a.encode("utf-8"))
    text = PAGE_HEAD + "".join(prefix) + PAGE_TAIL
    for name, content in (("page", page), ("text", text)):
        write(os.path.join(out, name + ".html"), content.encode("utf-8"))
        write(os.path.join(out, name + "-cp1250.html"),
              content.encode("cp1250", errors="xmlcharrefreplace"))
    # The Cyrillic page: the same articles in Cyrillic, as many as make up
    # the same size (a Cyrillic letter takes two bytes, a Latin one mostly one).
    cyr = [cyrillic_page(PAGE_HEAD)]
    total = len(cyr[0].encode("utf-8")) + len(cyrillic_page(PAGE_TAIL).encode("utf-8"))
    for a in body:
        a = cyrillic_page(a)
        total += len(a.encode("utf-8"))
        if total > PAGE_SIZE:
            break
        cyr.append(a)
    cyr.append(cyrillic_page(PAGE_TAIL))
    write(os.path.join(out, "page-cyr.html"), "".join(cyr).encode("utf-8"))

    news_text = news(Text(rng, html=False), NEWS_SIZE)
    write(os.path.join(out, "news.txt"), news_text.encode("utf-8"))
    write(os.path.join(out, "prose.txt"), prose(news_text).encode("utf-8"))

    size = ADVERSARIAL_SIZE
    write(os.path.join(out, "lt.html"), repeat_to(b"<", size))
    write(os.path.join(out, "a.txt"), repeat_to(b"a", size))
    write(os.path.join(out, "lta.html"), repeat_to(b"<a", size))
    write(os.path.join(out, "www.txt"), repeat_to(b"www.", size))
    write(os.path.join(out, "abcd.txt"), repeat_to(b"ab.cd.", size))
    write(os.path.join(out, "img-base64.html"), img_base64(rng, size))
    write(os.path.join(out, "meta.html"), meta_tag(size))
    # A dotted name of single letters that a digit ends: the attempts from
    # its letters and from its dots; an address before a tag that never
    # closes: the attempts from the name before "@" and from the "<".
    write(os.path.join(out, "dotted.txt"),
          repeat_to(b"x.yz." + b"a." * 28 + b"1 ", size))
    write(os.path.join(out, "at-tag.txt"),
          repeat_to(b":xa@" + b"a" * 150 + b"<", size))
    # Latin blocks nested as deep as the size allows, around a little text:
    # the transliterator's start-condition stack grows to that depth.
    depth = size // 13
    write(os.path.join(out, "lang-nested.html"),
          b"<lang>" * depth + b"Ana \"x\"" + b"</lang>" * depth + b"Ana")
    return 0


if __name__ == "__main__":
    sys.exit(main())
