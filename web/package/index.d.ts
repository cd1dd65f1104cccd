// SPDX-License-Identifier: MIT
// Types of serbian-filters: the conversions on the module of the package.
import type { BytesOptions, TransliterateOptions } from './serbian-filters.js';

export * from './serbian-filters.js';
export declare const version: string;
export declare const encodings: readonly string[];
export declare function isEncoding(name: string): boolean;
export declare function toCyrillic(text: string, options?: TransliterateOptions): string;
export declare function toLatin(text: string, options?: Omit<TransliterateOptions, 'dictionary'>): string;
export declare function recode(bytes: BufferSource, encoding: string): string;
export declare function recodeBytes(bytes: BufferSource, encoding: string): Uint8Array;
export declare function detectEncoding(bytes: BufferSource): string;
export declare function transliterateBytes(bytes: BufferSource, options?: BytesOptions): Uint8Array;
export declare function recodeStream(encoding: string): TransformStream<BufferSource, Uint8Array>;
export declare function transliterateStream(options?: BytesOptions): TransformStream<BufferSource, Uint8Array>;
