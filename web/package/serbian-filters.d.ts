// SPDX-License-Identifier: MIT
// Types of serbian-filters/core: load a module, then convert with it.

/** The statuses of the library, the `code` of its errors. */
export declare const Status: Readonly<{
  OK: 0;
  UNKNOWN_ENCODING: 1;
  READ_FAILED: 2;
  WRITE_FAILED: 3;
  OUT_OF_MEMORY: 4;
  INTERNAL: 5;
  INVALID_ARGUMENT: 6;
}>;

/** An error of the library; `code` is one of Status. */
export declare class FilterError extends Error {
  constructor(code: number, message: string, options?: ErrorOptions);
  readonly code: number;
}
export declare class UnknownEncodingError extends FilterError {}
export declare class ReadError extends FilterError {}
export declare class WriteError extends FilterError {}
export declare class OutOfMemoryError extends FilterError {}
export declare class InternalError extends FilterError {}
export declare class InvalidArgumentError extends FilterError {}

/** Options of a transliteration; unset ones are the library's defaults. */
export interface TransliterateOptions {
  /** A web page (the default); false: plain text. */
  html?: boolean;
  /** nj, lj and dž as two letters in the dictionary's words (to Cyrillic only). */
  dictionary?: boolean;
  /** Append the signature comment (off by default). */
  signature?: boolean;
}

export interface BytesOptions extends TransliterateOptions {
  /** Cyrillic to Latin instead of Latin to Cyrillic. */
  latin?: boolean;
}

/** Where a module comes from: its bytes, a Response, a URL or a compiled module. */
export type ModuleSource = BufferSource | Response | URL | string | WebAssembly.Module;

/** The conversions on one instance of the module. */
export declare class Filters {
  constructor(module: WebAssembly.Module);
  /** The library's version, as "1.0.0". */
  readonly version: string;
  /** The encoding names that recode takes (more spellings are taken too). */
  readonly encodings: readonly string[];
  isEncoding(name: string): boolean;
  /** A page from `encoding` to UTF-8, as a string. */
  recode(bytes: BufferSource, encoding: string): string;
  /** The encoding that "auto" takes for the page (its first 64 KiB decide). */
  detectEncoding(bytes: BufferSource): string;
  /** A page from `encoding` to UTF-8 bytes. */
  recodeBytes(bytes: BufferSource, encoding: string): Uint8Array;
  /** UTF-8 bytes transliterated, byte for byte as the command-line program does. */
  transliterateBytes(bytes: BufferSource, options?: BytesOptions): Uint8Array;
  toCyrillic(text: string, options?: TransliterateOptions): string;
  toLatin(text: string, options?: Omit<TransliterateOptions, 'dictionary'>): string;
  /** Recodes a stream of bytes chunk by chunk, in flat memory. */
  recodeStream(encoding: string): TransformStream<BufferSource, Uint8Array>;
  /** Transliterates a stream of UTF-8 bytes chunk by chunk, in flat memory. */
  transliterateStream(options?: BytesOptions): TransformStream<BufferSource, Uint8Array>;
}

/** Compiles the module once, to be shared by many Filters. */
export declare function compile(source: ModuleSource): Promise<WebAssembly.Module>;
/** A Filters over the module from `source`. */
export declare function load(source: ModuleSource): Promise<Filters>;
