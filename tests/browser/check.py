#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the example page in a real browser, headless Chromium.

The example page in code page 1250 is converted with recodex and then with
kirilex, and Chromium loads the original, both results and the expected
Cyrillic page from file:// URLs and dumps the document it built from each
(--dump-dom). Then:

  * after recodex the browser builds the same document as from the original
    page read as windows-1250: the same elements, attributes, comments and
    text, apart from the charset meta tag;
  * after kirilex the element tree and every attribute are unchanged, apart
    from the text, the value of input tags and the alt of img tags; the
    contents of scripts and styles and the comments are unchanged too; the
    <lang> markers are gone, with their contents kept in place;
  * the kirilex result gives the same document as the expected Cyrillic page
    (examples/primer-cyr.html with this build's signature address),
    and the browser shows the Cyrillic (and the Latin) texts listed below;
  * the kirilex result converted back with kirilex -latin -nosig has the same
    element tree, attributes, scripts, styles and comments again, apart from
    the text, the input values and the alt texts, which are Latin again.

With the converter page of the WebAssembly build (web/), Chromium opens it
from file:// too, driven through the DevTools protocol: every control must
have a label and the page's texts each of its three languages; a text is
typed into it and converted with the keyboard, the Latin example page and a text file
are handed to its file input, then the example page in code page 1250 with
that encoding chosen; the downloads (one file, and the zip of two) must be
kirilex's output (after recodex's) byte for byte, the page must make no
network request, and a screenshot of it is kept in ARTIFACTS.

Chromium is looked for on PATH (chromium or chromium-browser), or taken from
the CHROMIUM environment variable; when there is none the test exits 77,
which CTest reports as skipped. The test installs nothing: Debian's chromium
package comes with the README's test command.

Usage: check.py RECODEX KIRILEX EXAMPLES_DIR EXPECTED_CYR [PAGE ARTIFACTS]
"""

import base64
import difflib
import html.parser
import io
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request
import zipfile

SKIPPED = 77
VOID_ELEMENTS = {
    "area", "base", "br", "col", "embed", "hr", "img", "input", "link",
    "meta", "param", "source", "track", "wbr",
}
# Elements whose text is code, not text for a reader.
CODE_ELEMENTS = {"script", "style"}


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIPPED)


def find_chromium():
    if os.environ.get("CHROMIUM"):
        return shutil.which(os.environ["CHROMIUM"])
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_command(chromium, scratch):
    """Chromium headless, on a new empty profile."""
    profile = tempfile.mkdtemp(prefix="profile-", dir=scratch)
    command = [
        chromium, "--headless", "--disable-gpu", "--no-first-run",
        "--disable-background-networking", "--disable-component-update",
        "--disable-sync", f"--user-data-dir={profile}",
    ]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command, profile


def dump_dom(chromium, page, scratch):
    """The document Chromium builds from `page`, serialised."""
    command, _ = chromium_command(chromium, scratch)
    command += ["--dump-dom", pathlib.Path(page).resolve().as_uri()]
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=180)
    except subprocess.TimeoutExpired:
        sys.exit(f"FAIL: Chromium did not finish loading {page} in 3 minutes")
    if done.returncode != 0 or not done.stdout.strip():
        sys.exit(f"FAIL: Chromium could not load {page} (status "
                 f"{done.returncode}):\n{done.stderr.decode(errors='replace')[-2000:]}")
    return done.stdout.decode("utf-8")


class Node:
    """An element, a text node or a comment of a dumped document."""

    def __init__(self, kind, name="", attrs=(), text=""):
        self.kind = kind  # "element", "text" or "comment"
        self.name = name
        self.attrs = list(attrs)
        self.text = text
        self.children = []

    def attr(self, name):
        return dict(self.attrs).get(name)


class TreeBuilder(html.parser.HTMLParser):
    """Rebuilds the tree from Chromium's serialisation of a document."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("element", "#document")
        self.open = [self.root]

    def handle_starttag(self, tag, attrs):
        node = Node("element", tag, [(k, v or "") for k, v in attrs])
        self.open[-1].children.append(node)
        if tag not in VOID_ELEMENTS:
            self.open.append(node)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID_ELEMENTS:
            self.open.pop()

    def handle_endtag(self, tag):
        for depth in range(len(self.open) - 1, 0, -1):
            if self.open[depth].name == tag:
                del self.open[depth:]
                return

    def handle_data(self, data):
        children = self.open[-1].children
        if children and children[-1].kind == "text":
            children[-1].text += data
        else:
            children.append(Node("text", text=data))

    def handle_comment(self, data):
        self.open[-1].children.append(Node("comment", text=data))


def parse(dom):
    builder = TreeBuilder()
    builder.feed(dom)
    builder.close()
    return builder.root


def walk(node):
    yield node
    for child in node.children:
        yield from walk(child)


def elements(tree, name):
    return [n for n in walk(tree) if n.kind == "element" and n.name == name]


def without(tree, keep):
    """A copy of `tree` without the elements for which keep() is false."""
    copy = Node(tree.kind, tree.name, tree.attrs, tree.text)
    for child in tree.children:
        if child.kind != "element" or keep(child):
            copy.children.append(without(child, keep))
    return copy


def unwrap(tree, name):
    """A copy of `tree` in which every `name` element is replaced by its
    children, adjacent text nodes joined."""
    copy = Node(tree.kind, tree.name, tree.attrs, tree.text)
    for child in tree.children:
        parts = unwrap(child, name)
        for part in (parts.children if child.kind == "element" and child.name == name
                     else [parts]):
            last = copy.children[-1] if copy.children else None
            if part.kind == "text" and last is not None and last.kind == "text":
                last.text += part.text
            else:
                copy.children.append(Node(part.kind, part.name, part.attrs, part.text))
                copy.children[-1].children = part.children
    return copy


def render(tree, reader_text=True, depth=0, in_code=False):
    """One line per node, for comparing documents and showing differences.

    With reader_text false, the text a reader sees and the transliterated
    attributes (input value, img alt) are left out; the text of scripts and
    styles and the comments stay in.
    """
    lines = []
    pad = "  " * depth
    for node in tree.children:
        if node.kind == "text":
            if reader_text or in_code:
                lines.append(f"{pad}#text {node.text!r}")
            elif node.text.strip():
                lines.append(f"{pad}#text")
        elif node.kind == "comment":
            lines.append(f"{pad}<!--{node.text}-->")
        else:
            attrs = [(k, v) for k, v in node.attrs
                     if reader_text or (node.name, k) not in (("input", "value"),
                                                               ("img", "alt"))]
            lines.append(f"{pad}<{node.name} {attrs!r}>")
            lines += render(node, reader_text, depth + 1,
                            in_code or node.name in CODE_ELEMENTS)
    return lines


def shown_text(tree):
    """The text of the body, as one string with its white space collapsed."""
    parts = []

    def collect(node):
        for child in node.children:
            if child.kind == "text":
                parts.append(child.text)
            elif child.kind == "element" and child.name not in CODE_ELEMENTS:
                collect(child)

    for body in elements(tree, "body"):
        collect(body)
    return " ".join("".join(parts).split())


class Checker:
    def __init__(self):
        self.failures = 0

    def same(self, what, actual, expected):
        if actual == expected:
            return
        self.failures += 1
        diff = difflib.unified_diff(expected, actual, "expected", "actual", lineterm="", n=2)
        print(f"FAIL: {what}:\n" + "\n".join(list(diff)[:60]))

    def true(self, what, condition):
        if not condition:
            self.failures += 1
            print(f"FAIL: {what}")


class DevTools:
    """Chromium driven through the DevTools protocol: one connection to the
    browser, one to its page; the events of both are kept as they come."""

    def __init__(self, chromium, scratch):
        import websocket  # Debian's python3-websocket
        command, profile = chromium_command(chromium, scratch)
        self.process = subprocess.Popen(
            command + ["--remote-debugging-port=0", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = pathlib.Path(profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while not (port_file.exists() and port_file.read_text().strip()):
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                sys.exit("FAIL: Chromium did not open its DevTools port")
            time.sleep(0.1)
        port = port_file.read_text().split()[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
        page = next(t for t in targets if t["type"] == "page")
        version = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version"))
        self.browser = websocket.create_connection(version["webSocketDebuggerUrl"], timeout=120)
        self.page = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120)
        self.events = []
        self.last_id = 0

    def call(self, method, connection=None, **params):
        connection = connection or self.page
        self.last_id += 1
        connection.send(json.dumps({"id": self.last_id, "method": method, "params": params}))
        while True:
            message = json.loads(connection.recv())
            if message.get("id") == self.last_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True,
                           returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, what, seconds=120):
        """Until `expression` is true; while the page is still loading it
        may throw, which counts as not yet."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError as error:
                last = error
            else:
                last = None
            if time.monotonic() > deadline:
                raise RuntimeError(f"timed out waiting for {what}" + (f": {last}" if last else ""))
            time.sleep(0.05)

    def key(self, name, code):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=name, code=name,
                      windowsVirtualKeyCode=code, text="\r" if kind == "keyDown" else "")

    def close(self):
        self.process.kill()
        self.process.wait()


def downloaded(folder, name, seconds=60):
    """The bytes of the download `name` once it is complete."""
    path = pathlib.Path(folder, name)
    deadline = time.monotonic() + seconds
    while not path.exists() or any(pathlib.Path(folder).glob("*.crdownload")):
        if time.monotonic() > deadline:
            raise RuntimeError(f"no download {name}: {os.listdir(folder)}")
        time.sleep(0.05)
    return path.read_bytes()


def run(command, data):
    done = subprocess.run(command, input=data, capture_output=True)
    if done.returncode != 0:
        sys.exit(f"FAIL: {' '.join(command)} exited with {done.returncode}")
    return done.stdout


def check_page(check, chromium, recodex, kirilex, examples, page, artifacts, scratch):
    """The converter page, from file://, against the programs."""
    downloads = pathlib.Path(scratch, "downloads")
    downloads.mkdir()
    text_file = pathlib.Path(scratch, "poruka.txt")
    text_file.write_bytes('Ljubav je "sve", pišite na ana@primer.rs\nDžep i čaša\n'.encode())
    utf8 = examples / "primer-utf8.html"
    legacy = examples / "primer-cp1250.html"
    tools = DevTools(chromium, scratch)
    try:
        tools.call("Browser.setDownloadBehavior", tools.browser, behavior="allow",
                   downloadPath=str(downloads))
        tools.call("Network.enable")
        tools.call("Page.navigate", url=pathlib.Path(page).resolve().as_uri())
        tools.wait_for("document.getElementById('status')?.dataset.text === 'ready'",
                       "the page's worker")

        def convert_files(files, name):
            tools.evaluate(f"document.getElementById('encoding').value = {json.dumps(name)}")
            node = tools.call("DOM.querySelector", nodeId=tools.call("DOM.getDocument")["root"]["nodeId"],
                              selector="#files")["nodeId"]
            tools.call("DOM.setFileInputFiles", nodeId=node, files=[str(f) for f in files])
            tools.evaluate("document.getElementById('convert-files').click()")
            tools.wait_for("['done', 'failed'].includes(document.getElementById('status').dataset.text)"
                           " && !document.querySelector('#results progress')", "the files")

        # Every control has a name that a screen reader reads, and the
        # page's texts come in three languages.
        unnamed = tools.evaluate(
            "[...document.querySelectorAll('input, select, textarea, button')]"
            ".filter(c => !(c.labels?.length && [...c.labels].some(l => l.textContent.trim()))"
            " && !(c.tagName === 'BUTTON' && c.textContent.trim()) && !c.getAttribute('aria-label'))"
            ".map(c => c.id || c.name)")
        check.true(f"controls without a label: {unnamed}", unnamed == [])
        titles = {}
        for language in ("sr-Cyrl", "en", "sr-Latn"):
            tools.evaluate(f"(s => {{ s.value = '{language}'; s.dispatchEvent(new Event('change')); }})"
                           "(document.getElementById('language'))")
            titles[language] = tools.evaluate("[document.documentElement.lang,"
                                              " document.querySelector('h1').textContent]")
        check.true(f"the page's texts are not in its three languages: {titles}",
                   titles == {"sr-Cyrl": ["sr-Cyrl", "Латиница и ћирилица, без сервера"],
                              "en": ["en", "Latin and Cyrillic, without a server"],
                              "sr-Latn": ["sr-Latn", "Latinica i ćirilica, bez servera"]})

        # Typed, and converted with the keyboard.
        typed = 'Dobar dan, "svete"! Pogledajte www.primer.rs/vesti.'
        tools.evaluate("document.getElementById('input').focus()")
        tools.call("Input.insertText", text=typed)
        tools.evaluate("document.getElementById('convert-text').focus()")
        tools.key("Enter", 13)
        tools.wait_for("document.getElementById('status').dataset.text === 'done'", "the text")
        check.true("the typed text is not converted as kirilex -text -nosig converts it",
                   tools.evaluate("document.getElementById('output').value")
                   == run([kirilex, "-text", "-nosig"], typed.encode()).decode())
        tools.evaluate("document.getElementById('download-text').click()")
        check.true("the downloaded text is not kirilex -text -nosig's output",
                   downloaded(downloads, "tekst-cyr.txt")
                   == run([kirilex, "-text", "-nosig"], typed.encode()))

        # Two files: a page and a text, each by its name, then both in a zip.
        convert_files([utf8, text_file], "")
        expected = {"primer-utf8-cyr.html": run([kirilex, "-nosig"], utf8.read_bytes()),
                    "poruka-cyr.txt": run([kirilex, "-text", "-nosig"], text_file.read_bytes())}
        tools.evaluate("document.querySelector('#results a').click()")
        check.true("the downloaded page is not kirilex -nosig's output",
                   downloaded(downloads, "primer-utf8-cyr.html") == expected["primer-utf8-cyr.html"])
        tools.evaluate("document.getElementById('download-all').click()")
        with zipfile.ZipFile(io.BytesIO(downloaded(downloads, "cirilica.zip"))) as archive:
            check.true("the zip does not hold kirilex's outputs of both files",
                       {n: archive.read(n) for n in archive.namelist()} == expected)

        # A page in code page 1250, recoded first.
        tools.evaluate("document.querySelector('input[name=kind][value=html]').click()")
        tools.evaluate("document.getElementById('signature').click()")
        convert_files([legacy], "cp1250")
        tools.evaluate("document.querySelector('#results a').click()")
        check.true("the downloaded page is not recodex -cp1250 | kirilex's output",
                   downloaded(downloads, "primer-cp1250-cyr.html")
                   == run([kirilex], run([recodex, "-cp1250"], legacy.read_bytes())))

        pathlib.Path(artifacts).mkdir(parents=True, exist_ok=True)
        shot = tools.call("Page.captureScreenshot", format="png", captureBeyondViewport=True)
        pathlib.Path(artifacts, "page.png").write_bytes(base64.b64decode(shot["data"]))
        requests = [e["params"]["request"]["url"] for e in tools.events
                    if e.get("method") == "Network.requestWillBeSent"]
        check.true(f"the page made network requests: {requests}",
                   all(re.match(r"(file|blob|data):", url) for url in requests))
    finally:
        tools.close()


def is_charset_meta(node):
    return not (node.name == "meta" and
                (node.attr("charset") is not None or
                 (node.attr("http-equiv") or "").lower() == "content-type"))


def main():
    if len(sys.argv) not in (5, 7):
        sys.exit(__doc__)
    recodex, kirilex, examples = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    original = examples / "primer-cp1250.html"
    expected_cyr = pathlib.Path(sys.argv[4])

    chromium = find_chromium()
    if chromium is None:
        skip("Chromium is not installed (Debian: apt-get install chromium), "
             "so the pages were not checked in a browser")

    with tempfile.TemporaryDirectory() as scratch:
        utf8 = pathlib.Path(scratch, "primer-utf8.html")
        cyr = pathlib.Path(scratch, "primer-cyr.html")
        lat = pathlib.Path(scratch, "primer-lat.html")
        for command in ([recodex, "-cp1250", "-in", str(original), "-out", str(utf8)],
                        [kirilex, "-in", str(utf8), "-out", str(cyr)],
                        [kirilex, "-latin", "-nosig", "-in", str(cyr), "-out", str(lat)]):
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(f"FAIL: {' '.join(command)} exited with {done.returncode}:\n"
                         f"{done.stderr}")
        trees = {name: parse(dump_dom(chromium, page, scratch))
                 for name, page in (("original", original), ("recodex", utf8),
                                    ("kirilex", cyr), ("latin", lat),
                                    ("expected", expected_cyr))}
        if len(sys.argv) == 7:
            page_check = Checker()
            check_page(page_check, chromium, recodex, kirilex, examples, sys.argv[5], sys.argv[6],
                       scratch)

    check = page_check if len(sys.argv) == 7 else Checker()
    title = re.search(rb"<title>(.*?)</title>", original.read_bytes(), re.S)[1]
    check.true("the browser did not read the original page as windows-1250",
               [t.children[0].text for t in elements(trees["original"], "title")]
               == [title.decode("cp1250")])

    check.same("after recodex the browser builds another document than from the "
               "original read as windows-1250",
               render(without(trees["recodex"], is_charset_meta)),
               render(without(trees["original"], is_charset_meta)))

    check.same("kirilex changed more than the text, input values and alt texts",
               render(trees["kirilex"], reader_text=False),
               render(unwrap(trees["recodex"], "lang"), reader_text=False))

    check.same("the browser builds another document from the kirilex output than "
               "from the expected primer-cyr.html",
               render(trees["kirilex"]), render(trees["expected"]))

    cyrillic = trees["kirilex"]
    shown = shown_text(cyrillic)
    check.true("the browser shows another title",
               [t.children[0].text for t in elements(cyrillic, "title")]
               == ["Општина Зеленгора – Добро дошли"])
    check.true("the input values are not the expected Cyrillic",
               [n.attr("value") for n in elements(cyrillic, "input")]
               == ["Петар Петровић", "Зеленгора", "Пошаљи поруку"])
    check.true("the image's alt text is not the expected Cyrillic",
               [n.attr("alt") for n in elements(cyrillic, "img")]
               == ["Грб општине Зеленгора"])
    check.true("a link's title attribute changed",
               "Najnovije vesti" in [n.attr("title") for n in elements(cyrillic, "a")])
    check.true("the script changed",
               any('alert("Hvala, poruka je poslata!");' in n.children[0].text
                   for n in elements(cyrillic, "script")))
    check.true("the <lang> markers are still in the document",
               not elements(cyrillic, "lang"))
    for text in ("Почетна » Вести » Култура",
                 "Добро дошли у општину Зеленгора",
                 "роман „На Дрини ћуприја“ у новом издању",
                 "до 25ºC, ветар 5 m/s.",
                 "mapa.pdf (5MB) или посетите www.zelengora.rs/mapa.",
                 "Пишите нам на info@zelengora.rs",
                 "Спорт & рекреација: https://sport.zelengora.rs/",
                 "користите wget -r -l 1 obrasci/.",
                 "Tourist information centre: open every day from 9am to 5pm.",
                 "Трг ослобођења 1, 31000 Зеленгора"):
        check.true(f"the browser does not show {text!r}", text in shown)

    check.same("kirilex -latin changed more than the text, input values and alt texts",
               render(trees["latin"], reader_text=False),
               render(trees["kirilex"], reader_text=False))
    latin = trees["latin"]
    shown = shown_text(latin)
    check.true("after -latin the browser shows another title",
               [t.children[0].text for t in elements(latin, "title")]
               == ["Opština Zelengora – Dobro došli"])
    check.true("after -latin the input values are not the expected Latin",
               [n.attr("value") for n in elements(latin, "input")]
               == ["Petar Petrović", "Zelengora", "Pošalji poruku"])
    check.true("after -latin the image's alt text is not the expected Latin",
               [n.attr("alt") for n in elements(latin, "img")] == ["Grb opštine Zelengora"])
    for text in ("Početna » Vesti » Kultura",
                 "Dobro došli u opštinu Zelengora",
                 "roman „Na Drini ćuprija“ u novom izdanju",
                 "Trg oslobođenja 1, 31000 Zelengora"):
        check.true(f"after -latin the browser does not show {text!r}", text in shown)

    if check.failures:
        print(f"{check.failures} browser check(s) failed")
        return 1
    print("browser: the recodex output shows the original page, the kirilex output, "
          "and the -latin output of that, change only its text, input values and alt texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
