// SPDX-License-Identifier: MIT
// The page's worker: it holds the module and converts what the page sends,
// a pasted text at once and each file as a stream, with the share of the
// file read so far as its progress, so that the page stays responsive
// however large the file.
//
// Messages in: { id, text, settings } or { id, file, settings }, where
// settings are { latin, html, dictionary, signature, encoding } and html is
// true, false or null (by the file's name: .txt is text). Messages out:
// { ready, encodings, auto }, { id, progress } (0 to 1), { id, text } or
// { id, blob }, and { id, error }.
import { load } from '../package/serbian-filters.js';

function isText(name) {
  return /\.te?xt$/i.test(name);
}

function transliterateOptions(settings, html) {
  return { latin: settings.latin, html, dictionary: settings.dictionary, signature: settings.signature };
}

// Counts the bytes that pass, as a share of `total`.
function progressCounter(total, report) {
  let done = 0;
  let shown = -1;
  return new TransformStream({
    transform(chunk, controller) {
      done += chunk.length;
      const share = total === 0 ? 1 : done / total;
      if (share - shown >= 0.01 || share === 1) {
        shown = share;
        report(share);
      }
      controller.enqueue(chunk);
    },
  });
}

async function convertFile(filters, file, settings, report) {
  const html = settings.html ?? !isText(file.name);
  let stream = file.stream().pipeThrough(progressCounter(file.size, report));
  if (settings.encoding) stream = stream.pipeThrough(filters.recodeStream(settings.encoding));
  stream = stream.pipeThrough(filters.transliterateStream(transliterateOptions(settings, html)));
  const parts = [];
  for await (const part of stream) parts.push(part);
  return new Blob(parts, { type: html ? 'text/html;charset=utf-8' : 'text/plain;charset=utf-8' });
}

export async function serve(module) {
  const filters = await load(module);
  postMessage({ ready: true, encodings: filters.encodings, auto: filters.isEncoding('auto') });
  onmessage = async ({ data }) => {
    const { id, settings } = data;
    try {
      if (data.file !== undefined) {
        const report = (progress) => postMessage({ id, progress });
        postMessage({ id, blob: await convertFile(filters, data.file, settings, report) });
      } else {
        const convert = settings.latin ? 'toLatin' : 'toCyrillic';
        const options = transliterateOptions(settings, settings.html ?? false);
        postMessage({ id, text: filters[convert](data.text, options) });
      }
    } catch (error) {
      postMessage({ id, error: `${error.name}: ${error.message}` });
    }
  };
}
