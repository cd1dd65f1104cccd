// SPDX-License-Identifier: MIT
// The library's conversions for JavaScript, over its WebAssembly module:
// loading the module, the calls on strings and bytes, streams, and the
// library's statuses as Error subclasses. The module exports the calls of
// the C interface as they are; this file is their one user.
//
// A Filters object owns one instance of the module. Whole-buffer calls are
// synchronous and run on it; each stream runs on an instance of its own,
// whose reads wait for the stream's next chunk. A call that fails inside
// the module ends with a trap: the instance is then replaced by a new one
// and the failure is thrown as the library's error.

// The statuses of the C interface (enum sf_status).
export const Status = Object.freeze({
  OK: 0,
  UNKNOWN_ENCODING: 1,
  READ_FAILED: 2,
  WRITE_FAILED: 3,
  OUT_OF_MEMORY: 4,
  INTERNAL: 5,
  INVALID_ARGUMENT: 6,
});

export class FilterError extends Error {
  constructor(code, message, options) {
    super(message, options);
    this.name = new.target.name;
    this.code = code;
  }
}
export class UnknownEncodingError extends FilterError {}
export class ReadError extends FilterError {}
export class WriteError extends FilterError {}
export class OutOfMemoryError extends FilterError {}
export class InternalError extends FilterError {}
export class InvalidArgumentError extends FilterError {}

const errorClasses = {
  [Status.UNKNOWN_ENCODING]: UnknownEncodingError,
  [Status.READ_FAILED]: ReadError,
  [Status.WRITE_FAILED]: WriteError,
  [Status.OUT_OF_MEMORY]: OutOfMemoryError,
  [Status.INVALID_ARGUMENT]: InvalidArgumentError,
};

function errorOf(code, message, cause) {
  const ErrorClass = errorClasses[code] ?? InternalError;
  return new ErrorClass(code, message, cause === undefined ? undefined : { cause });
}

// The fields of sf_options, in their order; each is an int.
const optionFields = ['html', 'to_latin', 'dictionary', 'signature'];
// Room for the suspended frames of a streaming call.
const suspendRoom = 64 * 1024;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function asBytes(input, what) {
  if (input instanceof Uint8Array) return input;
  if (input instanceof ArrayBuffer) return new Uint8Array(input);
  if (ArrayBuffer.isView(input)) return new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
  throw new TypeError(`${what} must be a Uint8Array, an ArrayBuffer or a typed array`);
}

function asText(input) {
  if (typeof input !== 'string') throw new TypeError('the text must be a string');
  return input;
}

// One instance of the module, with the host's side of its imports.
class Instance {
  constructor(module) {
    this.failure = null;  // what the module reported before its trap
    this.reader = null;   // the running stream's read(into) and write(bytes)
    this.writer = null;
    this.suspended = null;  // the promise a suspended read waits for
    const imports = {
      host: {
        read: (context, buffer, size) => this.read(buffer, size),
        write: (context, data, size) => this.write(data, size),
        failed: (status, message) => {
          this.failure = { status, message: this.string(message) };
        },
      },
      wasi_snapshot_preview1: wasiStubs(() => this.memory),
    };
    this.exports = new WebAssembly.Instance(module, imports).exports;
    this.memory = this.exports.memory;
    this.exports._initialize();
  }

  bytes(pointer, length) { return new Uint8Array(this.memory.buffer, pointer, length); }
  view() { return new DataView(this.memory.buffer); }
  string(pointer) {
    const all = new Uint8Array(this.memory.buffer);
    let end = pointer;
    while (all[end] !== 0) ++end;
    return decoder.decode(all.subarray(pointer, end));
  }

  // `length` bytes of memory for the length of `use(pointer)`.
  // After a trap nothing more is called on the instance, not even free().
  withMemory(length, use) {
    const pointer = this.exports.malloc(length === 0 ? 1 : length);
    if (pointer === 0) throw errorOf(Status.OUT_OF_MEMORY, 'out of memory');
    try {
      return use(pointer);
    } catch (error) {
      if (!(error instanceof FilterError)) this.trapped = true;
      throw error;
    } finally {
      if (!this.trapped) this.exports.free(pointer);
    }
  }

  withString(text, use) {
    const bytes = encoder.encode(text);
    return this.withMemory(bytes.length + 1, (pointer) => {
      this.bytes(pointer, bytes.length).set(bytes);
      this.bytes(pointer + bytes.length, 1)[0] = 0;
      return use(pointer);
    });
  }

  withOptions(options, use) {
    const size = this.exports.sf_options_size();
    return this.withMemory(size, (pointer) => {
      this.exports.sf_default_options_into(pointer);
      const view = this.view();
      optionFields.forEach((field, index) => {
        if (options[field] !== undefined) view.setInt32(pointer + 4 * index, options[field] ? 1 : 0, true);
      });
      return use(pointer);
    });
  }

  // A one-shot call: `call(input, length, output, outputLength)` on a copy
  // of `input`; the output's bytes, copied out of the module.
  convert(input, call) {
    return this.withMemory(input.length, (pointer) => {
      this.bytes(pointer, input.length).set(input);
      return this.withMemory(8, (cells) => {
        this.check(call(pointer, input.length, cells, cells + 4));
        const view = this.view();
        const output = view.getUint32(cells, true);
        const length = view.getUint32(cells + 4, true);
        const copy = this.bytes(output, length).slice();
        this.exports.sf_free(output);
        return copy;
      });
    });
  }

  check(status) {
    if (status !== Status.OK) throw errorOf(status, this.string(this.exports.sf_status_message(status)));
  }

  // The streaming callbacks. A read with no chunk at hand suspends the call
  // (see run()); when it is resumed, it is made again.
  read(buffer, size) {
    if (this.exports.asyncify_get_state() === 2) this.exports.asyncify_stop_rewind();
    let got;
    try {
      got = this.reader(this.bytes(buffer, size));
    } catch {
      return -1;
    }
    if (typeof got === 'number') return got;
    this.suspended = got;
    this.exports.asyncify_start_unwind(this.suspendData);
    return 0;
  }

  // A writer that throws (a stream that was cancelled) fails the write.
  write(data, size) {
    try {
      this.writer(this.bytes(data, size).slice());
      return 0;
    } catch {
      return 1;
    }
  }

  // Runs `call()`, a streaming call, to its end: whenever a read suspends
  // it, waits for what the read waits for and resumes it.
  async run(call) {
    if (this.suspendData === undefined) {
      this.suspendData = this.exports.malloc(8 + suspendRoom);
      if (this.suspendData === 0) throw errorOf(Status.OUT_OF_MEMORY, 'out of memory');
      const view = this.view();
      view.setUint32(this.suspendData, this.suspendData + 8, true);
      view.setUint32(this.suspendData + 4, this.suspendData + 8 + suspendRoom, true);
    }
    let status = call();
    while (this.suspended !== null) {
      this.exports.asyncify_stop_unwind();
      const waited = this.suspended;
      this.suspended = null;
      await waited;
      this.exports.asyncify_start_rewind(this.suspendData);
      status = call();
    }
    return status;
  }
}

// The module's environment: under Node, LEX_SIMD where it is set, so that
// it chooses its vector level as the programs do and a test can hold one
// level against another; else nothing.
function environment() {
  const level = globalThis.process?.env?.LEX_SIMD;
  return level === undefined ? [] : [encoder.encode(`LEX_SIMD=${level}\0`)];
}

// The system calls that the C library of the module links to. The library
// itself uses none but the environment (no files).
function wasiStubs(memory) {
  const noSystem = 52;  // ENOSYS
  return {
    environ_sizes_get(count, size) {
      const view = new DataView(memory().buffer);
      const variables = environment();
      view.setUint32(count, variables.length, true);
      view.setUint32(size, variables.reduce((sum, variable) => sum + variable.length, 0), true);
      return 0;
    },
    environ_get(pointers, buffer) {
      const view = new DataView(memory().buffer);
      environment().forEach((variable, index) => {
        view.setUint32(pointers + 4 * index, buffer, true);
        new Uint8Array(memory().buffer, buffer, variable.length).set(variable);
        buffer += variable.length;
      });
      return 0;
    },
    fd_close: () => noSystem,
    fd_seek: () => noSystem,
    fd_write: () => noSystem,
    proc_exit(code) {
      throw new WebAssembly.RuntimeError(`exit ${code}`);
    },
  };
}

// A chunk source for a streaming run: chunks go in with push() and end(),
// the run takes them with read(into), which returns a promise while it
// must wait. `drained` settles when every chunk pushed so far was read.
class ChunkQueue {
  constructor() {
    this.chunks = [];
    this.ended = false;
    this.wake = null;
    this.drainedWake = null;
  }
  push(chunk) {
    if (chunk.length > 0) this.chunks.push(chunk);
    this.wake?.();
    return new Promise((resolve) => {
      this.drainedWake = resolve;
      if (this.chunks.length === 0) resolve();
    });
  }
  end() {
    this.ended = true;
    this.wake?.();
  }
  read(into) {
    if (this.chunks.length === 0) {
      this.drainedWake?.();
      if (this.ended) return 0;
      return new Promise((resolve) => {
        this.wake = () => {
          this.wake = null;
          resolve();
        };
      });
    }
    const chunk = this.chunks[0];
    const length = Math.min(chunk.length, into.length);
    into.set(chunk.subarray(0, length));
    if (length === chunk.length) this.chunks.shift();
    else this.chunks[0] = chunk.subarray(length);
    return length;
  }
}

export class Filters {
  #module;
  #instance;

  constructor(module) {
    this.#module = module;
    this.#instance = new Instance(module);
    this.version = this.#instance.string(this.#instance.exports.sf_version());
    const names = [];
    for (let index = 0; ; ++index) {
      const name = this.#instance.exports.sf_encoding(index);
      if (name === 0) break;
      names.push(this.#instance.string(name));
    }
    this.encodings = Object.freeze(names);
  }

  // Runs `use(instance)`; a trap replaces the instance and becomes an error.
  #guarded(use) {
    const instance = this.#instance;
    try {
      return use(instance);
    } catch (error) {
      if (error instanceof FilterError || error instanceof TypeError) throw error;
      this.#instance = new Instance(this.#module);
      throw failureOf(instance, error);
    }
  }

  isEncoding(name) {
    return typeof name === 'string' &&
           this.#guarded((instance) => instance.withString(name, (pointer) => instance.exports.sf_is_encoding(pointer)) === 1);
  }

  #checkEncoding(encoding) {
    if (!this.isEncoding(encoding))
      throw errorOf(Status.UNKNOWN_ENCODING, `unknown encoding: ${String(encoding)}`);
  }

  // The page `bytes` from `encoding` to UTF-8, as recodex does.
  recodeBytes(bytes, encoding) {
    const input = asBytes(bytes, 'the page');
    if (typeof encoding !== 'string') throw new TypeError('the encoding must be a string');
    return this.#guarded((instance) => instance.withString(encoding, (name) =>
      instance.convert(input, (pointer, length, output, outputLength) =>
        instance.exports.sf_recode(pointer, length, name, output, outputLength))));
  }

  recode(bytes, encoding) { return decoder.decode(this.recodeBytes(bytes, encoding)); }

  // The encoding that "auto" takes for the page `bytes` (its first 64 KiB
  // decide), one of the names of `encodings`.
  detectEncoding(bytes) {
    const input = asBytes(bytes, 'the page').subarray(0, 65536);
    return this.#guarded((instance) => instance.withMemory(input.length, (pointer) => {
      instance.bytes(pointer, input.length).set(input);
      return instance.withMemory(4, (cell) => {
        instance.check(instance.exports.sf_detect_encoding(pointer, input.length, cell));
        return instance.string(instance.view().getUint32(cell, true));
      });
    }));
  }

  // UTF-8 bytes from Latin to Cyrillic (or with `latin`, back), as kirilex
  // does with the same options.
  transliterateBytes(bytes, options = {}) {
    const input = asBytes(bytes, 'the input');
    const fields = fieldsOf(options);
    return this.#guarded((instance) => instance.withOptions(fields, (settings) =>
      instance.convert(input, (pointer, length, output, outputLength) =>
        instance.exports.sf_transliterate(pointer, length, settings, output, outputLength))));
  }

  toCyrillic(text, options = {}) {
    return decoder.decode(this.transliterateBytes(encoder.encode(asText(text)), { ...options, latin: false }));
  }

  toLatin(text, options = {}) {
    return decoder.decode(this.transliterateBytes(encoder.encode(asText(text)), { ...options, latin: true }));
  }

  // Streams of UTF-8 bytes (Uint8Array chunks) through the converters; the
  // memory they use stays flat however long the stream.
  recodeStream(encoding) {
    this.#checkEncoding(encoding);
    return this.#stream((instance) => instance.withString(encoding, (name) => {
      const recoder = this.#handle(instance, (status) => instance.exports.sf_recoder_new(name, status));
      return [recoder, (read, write) => instance.exports.sf_recoder_run_stream(recoder, read, 0, write, 0),
              () => instance.exports.sf_recoder_free(recoder)];
    }));
  }

  transliterateStream(options = {}) {
    const fields = fieldsOf(options);
    return this.#stream((instance) => instance.withOptions(fields, (settings) => {
      const handle = this.#handle(instance, (status) => instance.exports.sf_transliterator_new(settings, status));
      return [handle, (read, write) => instance.exports.sf_transliterator_run_stream(handle, read, 0, write, 0),
              () => instance.exports.sf_transliterator_free(handle)];
    }));
  }

  #handle(instance, make) {
    return instance.withMemory(4, (status) => {
      const handle = make(status);
      if (handle === 0) instance.check(instance.view().getInt32(status, true));
      return handle;
    });
  }

  // A TransformStream over a run on an instance of its own; `open(instance)`
  // makes its handle and gives [handle, run(read, write), free].
  #stream(open) {
    const queue = new ChunkQueue();
    let running;
    return new TransformStream({
      start: (controller) => {
        const instance = new Instance(this.#module);
        const [, run, free] = open(instance);
        instance.reader = (into) => queue.read(into);
        instance.writer = (bytes) => controller.enqueue(bytes);
        const exports = instance.exports;
        running = instance.run(() => run(exports.sf_host_reader(), exports.sf_host_writer()))
          .then((status) => {
            instance.check(status);
            free();
          }, (error) => {
            throw error instanceof FilterError ? error : failureOf(instance, error);
          });
        // Until the transform or flush that awaits it.
        running.catch(() => {});
      },
      transform: (chunk) => Promise.race([queue.push(asBytes(chunk, 'a chunk')), running]),
      flush: () => {
        queue.end();
        return running;
      },
    });
  }
}

function fieldsOf(options) {
  if (options === null || typeof options !== 'object') throw new TypeError('the options must be an object');
  const fields = {};
  for (const name of ['html', 'dictionary', 'signature'])
    if (options[name] !== undefined) fields[name] = options[name];
  if (options.latin !== undefined) fields.to_latin = options.latin;
  return fields;
}

// The error of a trapped call: the status the module reported, or an
// internal error with the trap's message.
function failureOf(instance, error) {
  const failure = instance.failure;
  if (failure !== null) return errorOf(failure.status, failure.message || 'the conversion failed', error);
  return errorOf(Status.INTERNAL, `internal error of the library: ${error?.message ?? error}`, error);
}

// Compiles the module once: from bytes, a Response, a URL or a compiled
// WebAssembly.Module.
export async function compile(source) {
  if (source instanceof WebAssembly.Module) return source;
  if (source instanceof URL || typeof source === 'string') source = await fetch(source);
  if (typeof Response !== 'undefined' && source instanceof Response) {
    if (!source.ok) throw new Error(`the module could not be fetched: ${source.status} ${source.url}`);
    return WebAssembly.compile(await source.arrayBuffer());
  }
  return WebAssembly.compile(asBytes(source, 'the module'));
}

// A Filters object over the module from `source` (see compile()).
export async function load(source) {
  return new Filters(await compile(source));
}
