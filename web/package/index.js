// SPDX-License-Identifier: MIT
// The package's entry: the module beside this file, loaded once, and the
// conversions on it. Load a module of your own with load() from
// 'serbian-filters/core' instead.
import { load } from './serbian-filters.js';

async function moduleSource() {
  const where = new URL('./serbian-filters.wasm', import.meta.url);
  if (where.protocol === 'file:' && typeof process !== 'undefined' && process.versions?.node) {
    const { readFile } = await import('node:fs/promises');
    return readFile(where);
  }
  return where;
}

const filters = await load(await moduleSource());

export * from './serbian-filters.js';
export const { version, encodings } = filters;
export const isEncoding = (name) => filters.isEncoding(name);
export const toCyrillic = (text, options) => filters.toCyrillic(text, options);
export const toLatin = (text, options) => filters.toLatin(text, options);
export const recode = (bytes, encoding) => filters.recode(bytes, encoding);
export const recodeBytes = (bytes, encoding) => filters.recodeBytes(bytes, encoding);
export const detectEncoding = (bytes) => filters.detectEncoding(bytes);
export const transliterateBytes = (bytes, options) => filters.transliterateBytes(bytes, options);
export const recodeStream = (encoding) => filters.recodeStream(encoding);
export const transliterateStream = (options) => filters.transliterateStream(options);
