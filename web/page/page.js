// SPDX-License-Identifier: MIT
// The page's script: its texts in the chosen language, the settings, the
// text and the files sent to the worker (which runs from the source that
// the page carries, so that no file is fetched), the progress of each file
// and the downloads.
import { languages, text } from './texts.js';
import { zip } from './zip.js';

const $ = (id) => document.getElementById(id);

function suffixed(name, latin) {
  const dot = name.lastIndexOf('.');
  const suffix = latin ? '-lat' : '-cyr';
  return dot > 0 ? name.slice(0, dot) + suffix + name.slice(dot) : name + suffix;
}

function downloadLink(blob, name, label) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.textContent = label;
  return link;
}

function save(blob, name) {
  const link = downloadLink(blob, name, name);
  document.body.append(link);
  link.click();
  link.remove();
}

export function start(workerSource) {
  let language = 'sr-Latn';
  let lastId = 0;
  const pending = new Map();  // id: { progress(share), done(message) }
  const results = [];         // the converted files: { name, blob }

  const worker = new Worker(URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' })));
  const ask = (message, progress) => new Promise((resolve) => {
    const id = ++lastId;
    pending.set(id, { progress, done: resolve });
    worker.postMessage({ id, ...message });
  });

  function status(key, detail = '') {
    $('status').dataset.text = key;
    $('status').dataset.detail = detail;
    $('status').textContent = text(key, language) + detail;
    $('status').classList.toggle('error', key === 'failed');
  }

  function showTexts() {
    document.documentElement.lang = language;
    for (const element of document.querySelectorAll('[data-text]'))
      if (element.id !== 'status') element.textContent = text(element.dataset.text, language);
    status($('status').dataset.text, $('status').dataset.detail ?? '');
    for (const link of document.querySelectorAll('#results a[data-text]'))
      link.textContent = `${text('download', language)} ${link.download}`;
  }

  for (const [code, { name }] of Object.entries(languages)) $('language').add(new Option(name, code));
  $('language').addEventListener('change', () => {
    language = $('language').value;
    showTexts();
  });
  showTexts();

  function settings() {
    const kind = document.querySelector('input[name=kind]:checked').value;
    return {
      latin: document.querySelector('input[name=direction]:checked').value === 'latin',
      html: kind === 'auto' ? null : kind === 'html',
      dictionary: $('dictionary').checked,
      signature: $('signature').checked,
      encoding: $('encoding').value,
    };
  }

  const fail = (error) => status('failed', `: ${error}`);

  worker.onmessage = ({ data }) => {
    if (data.ready) {
      if (data.auto) {
        const option = new Option(text('auto', language), 'auto');
        option.dataset.text = 'auto';
        $('encoding').add(option);
      }
      for (const name of data.encodings) $('encoding').add(new Option(name, name));
      for (const id of ['convert-text', 'convert-files']) $(id).disabled = false;
      status('ready');
      return;
    }
    const request = pending.get(data.id);
    if (data.progress !== undefined) {
      request.progress?.(data.progress);
      return;
    }
    pending.delete(data.id);
    request.done(data);
  };
  worker.onerror = (event) => fail(event.message);

  $('convert-text').addEventListener('click', async () => {
    status('working');
    const answer = await ask({ text: $('input').value, settings: settings() });
    if (answer.error !== undefined) return fail(answer.error);
    $('output').value = answer.text;
    $('download-text').disabled = false;
    status('done');
  });

  $('download-text').addEventListener('click', () => {
    const name = settings().latin ? 'tekst-lat.txt' : 'tekst-cyr.txt';
    save(new Blob([$('output').value], { type: 'text/plain;charset=utf-8' }), name);
  });

  async function convertFiles(files) {
    const chosen = settings();
    $('results').replaceChildren();
    $('download-all').hidden = true;
    results.length = 0;
    status('working');
    let failed = false;
    for (const file of files) {
      const item = document.createElement('li');
      const bar = document.createElement('progress');
      bar.max = 1;
      bar.value = 0;
      bar.setAttribute('aria-label', file.name);
      item.append(`${file.name} `, bar);
      $('results').append(item);
      const answer = await ask({ file, settings: chosen }, (share) => {
        bar.value = share;
      });
      if (answer.error !== undefined) {
        item.replaceChildren(`${file.name}: ${text('failed', language)}: ${answer.error}`);
        item.classList.add('error');
        failed = true;
        continue;
      }
      const name = suffixed(file.name, chosen.latin);
      results.push({ name, blob: answer.blob });
      const link = downloadLink(answer.blob, name, `${text('download', language)} ${name}`);
      link.dataset.text = 'download';
      item.replaceChildren(link);
    }
    $('download-all').hidden = results.length < 2;
    status(failed ? 'failed' : 'done');
  }

  $('convert-files').addEventListener('click', () => {
    if ($('files').files.length > 0) convertFiles([...$('files').files]);
  });

  $('download-all').addEventListener('click', async () => {
    const files = [];
    for (const { name, blob } of results) files.push({ name, bytes: new Uint8Array(await blob.arrayBuffer()) });
    save(zip(files), settings().latin ? 'latinica.zip' : 'cirilica.zip');
  });

  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer.files.length > 0) convertFiles([...event.dataTransfer.files]);
  });
}
