// SPDX-License-Identifier: MIT
// The page's own texts in Serbian, in Latin and in Cyrillic, and in English,
// by the key that an element names in its data-text attribute.
export const languages = {
  'sr-Latn': { name: 'Srpski (latinica)' },
  'sr-Cyrl': { name: 'Српски (ћирилица)' },
  en: { name: 'English' },
};

export const texts = {
  title: ['Latinica i ćirilica, bez servera', 'Латиница и ћирилица, без сервера', 'Latin and Cyrillic, without a server'],
  intro: ['Nalepite tekst ili dodajte datoteke. Sve radi u vašem pregledaču: ništa se ne šalje na mrežu.',
          'Налепите текст или додајте датотеке. Све ради у вашем прегледачу: ништа се не шаље на мрежу.',
          'Paste a text or add files. Everything runs in your browser: nothing is sent over the network.'],
  language: ['Jezik stranice', 'Језик странице', 'Language of the page'],
  settings: ['Podešavanja', 'Подешавања', 'Settings'],
  direction: ['Smer', 'Смер', 'Direction'],
  toCyrillic: ['Latinica u ćirilicu', 'Латиница у ћирилицу', 'Latin to Cyrillic'],
  toLatin: ['Ćirilica u latinicu', 'Ћирилица у латиницу', 'Cyrillic to Latin'],
  kind: ['Vrsta ulaza', 'Врста улаза', 'Kind of input'],
  byName: ['Po imenu datoteke (.txt je tekst)', 'По имену датотеке (.txt је текст)', 'By the file name (.txt is text)'],
  html: ['Stranica (HTML)', 'Страница (HTML)', 'Web page (HTML)'],
  plain: ['Običan tekst', 'Обичан текст', 'Plain text'],
  dictionary: ['Rečnik: nj, lj i dž kao dva slova u rečima gde ih tako piše ćirilica (injekcija → инјекција)',
               'Речник: nj, lj и dž као два слова у речима где их тако пише ћирилица (injekcija → инјекција)',
               'Dictionary: nj, lj and dž as two letters in words that Cyrillic writes so (injekcija → инјекција)'],
  signature: ['Dodaj potpis (komentar) na kraj', 'Додај потпис (коментар) на крај', 'Append the signature comment'],
  encoding: ['Kodna strana datoteka', 'Кодна страна датотека', 'Encoding of the files'],
  utf8: ['UTF-8 (bez prevođenja)', 'UTF-8 (без превођења)', 'UTF-8 (no recoding)'],
  auto: ['Prepoznaj po sadržaju', 'Препознај по садржају', 'Detect from the contents'],
  textHeading: ['Tekst', 'Текст', 'Text'],
  input: ['Ulazni tekst', 'Улазни текст', 'Input text'],
  convertText: ['Pretvori tekst', 'Претвори текст', 'Convert the text'],
  output: ['Rezultat', 'Резултат', 'Result'],
  downloadText: ['Preuzmi rezultat', 'Преузми резултат', 'Download the result'],
  filesHeading: ['Datoteke', 'Датотеке', 'Files'],
  files: ['Izaberite ili prevucite ovamo datoteke (.html, .txt)', 'Изаберите или превуците овамо датотеке (.html, .txt)',
          'Choose files, or drop them here (.html, .txt)'],
  convertFiles: ['Pretvori datoteke', 'Претвори датотеке', 'Convert the files'],
  downloadAll: ['Preuzmi sve (zip)', 'Преузми све (zip)', 'Download all (zip)'],
  download: ['Preuzmi', 'Преузми', 'Download'],
  working: ['Pretvaranje…', 'Претварање…', 'Converting…'],
  done: ['Gotovo', 'Готово', 'Done'],
  failed: ['Greška', 'Грешка', 'Error'],
  loading: ['Učitavanje…', 'Учитавање…', 'Loading…'],
  ready: ['Spremno', 'Спремно', 'Ready'],
  noFiles: ['Nijedna datoteka nije izabrana', 'Ниједна датотека није изабрана', 'No file chosen'],
};

// The text of `key` in `language`.
export function text(key, language) {
  const index = Object.keys(languages).indexOf(language);
  return texts[key][index < 0 ? 0 : index];
}
