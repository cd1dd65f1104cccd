// SPDX-License-Identifier: MIT
// Times the WebAssembly module's calls under Node, in the process, for
// bench/run: each case ROUNDS times after one warm-up call, and prints
// "case median-seconds" a line. The cases are those of the native rows
// they are compared with: kirilex -nosig on the page, kirilex -latin -nosig
// on the Cyrillic page, recodex -cp1250 on the page in code page 1250, and
// the page through a stream of 64 KiB chunks.
//
// usage: node wasm_calls.mjs PACKAGE_DIR ROUNDS INPUTS_DIR
import fs from 'node:fs';
import path from 'node:path';

const [packageDir, rounds, inputs] = process.argv.slice(2);
const sf = await import(path.resolve(packageDir, 'index.js'));
const read = (name) => fs.readFileSync(path.join(inputs, name));

async function streamed(input) {
  const source = new ReadableStream({
    start(controller) {
      for (let at = 0; at < input.length; at += 65536) controller.enqueue(input.subarray(at, at + 65536));
      controller.close();
    },
  });
  let length = 0;
  for await (const part of source.pipeThrough(sf.transliterateStream())) length += part.length;
  return length;
}

const page = read('page.html');
const cyrillic = read('page-cyr.html');
const legacy = read('page-cp1250.html');
const cases = {
  page: () => sf.transliterateBytes(page),
  latin: () => sf.transliterateBytes(cyrillic, { latin: true }),
  recode: () => sf.recodeBytes(legacy, 'cp1250'),
  stream: () => streamed(page),
};
for (const [name, call] of Object.entries(cases)) {
  await call();
  const times = [];
  for (let round = 0; round < Number(rounds); ++round) {
    const start = process.hrtime.bigint();
    await call();
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  times.sort((a, b) => a - b);
  console.log(`${name} ${times[Math.floor(times.length / 2)].toFixed(9)}`);
}
