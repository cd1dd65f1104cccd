// SPDX-License-Identifier: MIT
// The WebAssembly module through the JavaScript package, under Node, against
// the native programs: every mode of kirilex and every encoding of recodex
// on the example pages and on a few MiB of generated bench inputs, byte for
// byte, on whole buffers and in streams cut into chunks of many sizes; then
// the package's calls on strings, its options and its errors.
//
// Environment: FILTERS_PACKAGE (the package's folder), KIRILEX, RECODEX,
// FILTERS_INPUTS (tests/web/subset_inputs.py's folder), FILTERS_EXAMPLES.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

const required = (name) => {
  assert.ok(process.env[name], `${name} is not set`);
  return process.env[name];
};
const sf = await import(path.join(required('FILTERS_PACKAGE'), 'index.js'));
const inputs = required('FILTERS_INPUTS');
const examples = required('FILTERS_EXAMPLES');

const native = (program, flags, input) =>
  execFileSync(program, flags, { input, maxBuffer: 1 << 30, stdio: ['pipe', 'pipe', 'ignore'] });
const kirilex = (flags, input) => native(required('KIRILEX'), flags, input);
const recodex = (flags, input) => native(required('RECODEX'), flags, input);

const read = (folder, name) => fs.readFileSync(path.join(folder, name));
const same = (actual, expected, what) => {
  if (Buffer.compare(Buffer.from(actual), expected) === 0) return;
  const a = Buffer.from(actual);
  let at = 0;
  while (at < a.length && at < expected.length && a[at] === expected[at]) ++at;
  assert.fail(`${what}: differs from byte ${at} on (${a.length} bytes, expected ${expected.length})`);
};

// kirilex's options as the package's.
const modes = [
  [[], { signature: true }],
  [['-nosig'], {}],
  [['-text'], { html: false, signature: true }],
  [['-text', '-nosig'], { html: false }],
  [['-dict'], { dictionary: true, signature: true }],
  [['-dict', '-text', '-nosig'], { dictionary: true, html: false }],
  [['-latin'], { latin: true, signature: true }],
  [['-latin', '-text', '-nosig'], { latin: true, html: false }],
];
const latinInputs = ['page.html', 'text.html', 'news.txt', 'prose.txt', 'lt.html', 'lta.html', 'a.txt',
  'www.txt', 'abcd.txt', 'img-base64.html', 'meta.html', 'dotted.txt', 'at-tag.txt', 'lang-nested.html'];
const transliterated = [
  ...latinInputs.map((name) => [name, read(inputs, name)]),
  ['page-cyr.html', read(inputs, 'page-cyr.html')],
  ...['primer-utf8.html', 'primer-cyr.html'].map((name) => [name, read(examples, name)]),
];
const legacy = [
  ...['page-cp1250.html', 'text-cp1250.html', 'meta.html', 'lt.html'].map((name) => [name, read(inputs, name)]),
  ['primer-cp1250.html', read(examples, 'primer-cp1250.html')],
];

async function streamed(transform, input, sizes) {
  let at = 0;
  let turn = 0;
  const source = new ReadableStream({
    pull(controller) {
      if (at >= input.length) return controller.close();
      const size = sizes[turn++ % sizes.length];
      controller.enqueue(input.subarray(at, at + size));
      at += size;
    },
  });
  const parts = [];
  for await (const part of source.pipeThrough(transform)) parts.push(part);
  return Buffer.concat(parts);
}

test('transliterates as kirilex does, in every mode', () => {
  for (const [flags, options] of modes)
    for (const [name, input] of transliterated)
      same(sf.transliterateBytes(input, options), kirilex(flags, input), `kirilex ${flags.join(' ')} ${name}`);
});

test('recodes as recodex does, from every encoding', () => {
  assert.ok(sf.encodings.length > 20);
  // "auto" where the library has it: the encoding is found in the page.
  for (const encoding of [...sf.encodings, ...(sf.isEncoding('auto') ? ['auto'] : [])])
    for (const [name, input] of legacy)
      same(sf.recodeBytes(input, encoding), recodex([`-${encoding}`], input), `recodex -${encoding} ${name}`);
});

test('streams give the same bytes, wherever the chunks are cut', async () => {
  const page = read(inputs, 'page.html');
  const whole = kirilex(['-nosig'], page);
  same(await streamed(sf.transliterateStream(), page, [65536, 1, 8191, 3, 100000]), whole, 'page.html');
  const cyr = read(inputs, 'page-cyr.html');
  same(await streamed(sf.transliterateStream({ latin: true }), cyr, [4096, 17]), kirilex(['-latin', '-nosig'], cyr),
    'page-cyr.html');
  const legacyPage = read(inputs, 'text-cp1250.html');
  same(await streamed(sf.recodeStream('cp1250'), legacyPage, [9000, 2]), recodex(['-cp1250'], legacyPage),
    'text-cp1250.html');
  // One byte at a time: every match is cut at every place.
  const example = read(examples, 'primer-utf8.html');
  same(await streamed(sf.transliterateStream({ dictionary: true, signature: true }), example, [1]),
    kirilex(['-dict'], example), 'primer-utf8.html');
  same(await streamed(sf.transliterateStream(), new Uint8Array(0), [1]), Buffer.alloc(0), 'an empty stream');
});

test('streams run side by side, each on its own', async () => {
  const page = read(inputs, 'text.html');
  const cyr = read(inputs, 'page-cyr.html');
  const [cyrillic, latin] = await Promise.all([
    streamed(sf.transliterateStream(), page, [5000]),
    streamed(sf.transliterateStream({ latin: true }), cyr, [7000]),
  ]);
  same(cyrillic, kirilex(['-nosig'], page), 'text.html');
  same(latin, kirilex(['-latin', '-nosig'], cyr), 'page-cyr.html');
});

test('strings in, strings out, with the options of kirilex', () => {
  const cases = [
    ['toCyrillic', 'Ljubav je "sve" na www.primer.rs', {}, ['-nosig']],
    ['toCyrillic', 'Ljubav <b title="Ana">je</b>', { html: false }, ['-text', '-nosig']],
    ['toCyrillic', 'injekcija i Tanjug', { dictionary: true }, ['-dict', '-nosig']],
    ['toCyrillic', 'potpis', { signature: true }, []],
    ['toLatin', 'ЉУБАВ и Љубав <i>Њ</i>', {}, ['-latin', '-nosig']],
    ['toLatin', 'Џеп', { html: false, signature: true }, ['-latin', '-text']],
  ];
  for (const [call, text, options, flags] of cases)
    assert.equal(sf[call](text, options), kirilex(flags, Buffer.from(text)).toString(), `${call} ${text}`);
  assert.equal(sf.toCyrillic('Ljubav je "sve"'), 'Љубав је „све“');
  // toLatin is to Latin whatever the options say.
  assert.equal(sf.toLatin('Ана', { latin: false }), 'Ana');
  assert.equal(sf.recode(Uint8Array.of(0x8a, 0x9a, 0x20, 0xe8), 'windows-1250'), 'Šš č');
  // What "auto" takes is a name of the list, and recodes as "auto" does.
  for (const [name, input] of legacy) {
    const found = sf.detectEncoding(input);
    assert.ok(sf.encodings.includes(found), `${name}: ${found}`);
    if (sf.isEncoding('auto')) same(sf.recodeBytes(input, found), sf.recodeBytes(input, 'auto'), `auto ${name}`);
  }
});

test('errors are Error subclasses with the library codes', async () => {
  // The first fails inside the module, whose instance is then replaced; the
  // second before a stream's instance is made.
  for (const call of [() => sf.recode(Uint8Array.of(0x41), 'cp9999'), () => sf.recodeStream('')]) {
    assert.throws(call, (error) => error instanceof sf.UnknownEncodingError && error instanceof sf.FilterError &&
      error instanceof Error && error.code === sf.Status.UNKNOWN_ENCODING && error.name === 'UnknownEncodingError' &&
      /unknown encoding/.test(error.message));
    assert.equal(sf.recode(Uint8Array.of(0x9a), 'cp1250'), 'š');
  }
  assert.throws(() => sf.toCyrillic(42), TypeError);
  assert.throws(() => sf.transliterateBytes('text'), TypeError);
  assert.throws(() => sf.transliterateBytes(Uint8Array.of(0x41), null), TypeError);
  assert.throws(() => sf.recode(Uint8Array.of(0x41), 1250), TypeError);
  assert.equal(sf.isEncoding('ISO-8859-2'), true);
  assert.equal(sf.isEncoding('latin9x'), false);
  // A stream that is cancelled stops taking input.
  const stream = sf.transliterateStream();
  const writer = stream.writable.getWriter();
  await stream.readable.cancel(new Error('not wanted'));
  await assert.rejects(writer.write(Uint8Array.of(0x41)), /not wanted/);
  assert.equal(sf.toCyrillic('Ana'), 'Ана');
});

test('the version is the library version', () => {
  assert.match(sf.version, /^\d+\.\d+\.\d+$/);
  const manifest = JSON.parse(read(required('FILTERS_PACKAGE'), 'package.json'));
  assert.equal(manifest.version, sf.version);
});
