// SPDX-License-Identifier: MIT
// The package's declarations as a TypeScript user meets them: every export
// used as docs/web.md shows it, type-checked in strict mode against the
// package as npm packs it (tests/web/package_test.sh).
import { toCyrillic, toLatin, recode, recodeBytes, detectEncoding, transliterateBytes, transliterateStream, recodeStream,
  encodings, version, isEncoding, Status, FilterError, UnknownEncodingError, load, compile, Filters } from 'serbian-filters';
import * as core from 'serbian-filters/core';

const cyrillic: string = toCyrillic('Ljubav', { html: false, dictionary: true, signature: false });
const latin: string = toLatin('Љубав', { html: true });
const page: string = recode(new Uint8Array(4), 'cp1250');
const bytes: Uint8Array = recodeBytes(new ArrayBuffer(2), 'latin2');
const back: Uint8Array = transliterateBytes(bytes, { latin: true });
const names: readonly string[] = encodings;
const v: string = version;
const known: boolean = isEncoding('utf8');
const detected: string = detectEncoding(new Uint8Array(3));
async function streams(body: ReadableStream<Uint8Array>): Promise<ReadableStream<Uint8Array>> {
  const filters: Filters = await load(new URL('file:///x.wasm'));
  const module: WebAssembly.Module = await compile(new Uint8Array(8));
  const other: core.Filters = new core.Filters(module);
  other.toCyrillic('x');
  return body.pipeThrough(recodeStream('cp1250')).pipeThrough(transliterateStream({ signature: true }))
    .pipeThrough(filters.transliterateStream());
}
try {
  recode(new Uint8Array(1), 'none');
} catch (error) {
  if (error instanceof UnknownEncodingError && error.code === Status.UNKNOWN_ENCODING) console.log(error.message);
  if (error instanceof FilterError) console.log(error.code);
}
console.log(cyrillic, latin, page, back, names, v, known, detected, streams);
