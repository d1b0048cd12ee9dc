#!/usr/bin/python3
"""Loads documentation pages in headless Chromium and checks what the browser holds.

check_pages_in_browser.py PAGES TEMPLATES [PAGE=SOURCE ...]
  PAGES      a folder of pages (taken out of the compiled help file)
  TEMPLATES  the templates folder the pages were made from
  PAGE=SOURCE  the page's code block, as the browser holds its text, must equal the file SOURCE
               (its CR LF read as the browser reads them)
One browser loads a driver page that opens every page and every template in turn in a frame and
notes, as the browser's document holds them: the text of each PRE element, the elements, the
event attributes (on...), the links and whether a page's scripts set anything unexpected. Every
page must hold only elements and event attributes that the templates hold, every link must name a
page of the folder, and every PAGE=SOURCE code block must be exact. Prints each fault; exit status
1 when there is one.
"""
import html
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

DRIVER = r"""<!DOCTYPE html><html><body><script>
const pages = %s;
const out = {};
let i = 0;
function note(name, d, w) {
  const elements = new Set(), events = new Set(), links = [];
  for (const e of d.querySelectorAll('*')) {
    elements.add(e.localName);
    for (const a of e.attributes) if (a.name.startsWith('on')) events.add(e.localName + '.' + a.name);
  }
  for (const a of d.querySelectorAll('a[href], link[href]')) links.push(a.getAttribute('href'));
  out[name] = {pre: [...d.querySelectorAll('pre')].map(p => p.textContent), elements: [...elements],
               events: [...events], links: links, injected: w.qvInjected !== undefined};
}
function next() {
  if (i >= pages.length) {
    const r = document.createElement('textarea');
    r.id = 'result';
    r.textContent = JSON.stringify(out);
    document.body.appendChild(r);
    return;
  }
  const name = pages[i++];
  const f = document.createElement('iframe');
  f.onload = () => {
    try { note(name, f.contentDocument, f.contentWindow); } catch (e) { out[name] = {error: String(e)}; }
    f.remove();
    next();
  };
  f.src = name.split('/').map(encodeURIComponent).join('/');
  document.body.appendChild(f);
}
next();
</script></body></html>"""


def browse(folder, names):
    driver = os.path.join(folder, "qv-driver.html")
    with open(driver, "w", encoding="utf-8") as f:
        f.write(DRIVER % json.dumps(names))
    profile = tempfile.mkdtemp(prefix="qv-chromium-")
    try:
        command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--disable-extensions", "--allow-file-access-from-files", "--user-data-dir=" + profile,
                   "--virtual-time-budget=120000", "--dump-dom", "file://" + urllib.parse.quote(driver)]
        dom = subprocess.run(command, capture_output=True, timeout=240).stdout.decode("utf-8", "replace")
    finally:
        shutil.rmtree(profile, ignore_errors=True)
        os.remove(driver)
    start = dom.find('id="result">')
    end = dom.find("</textarea>", start)
    if start < 0 or end < 0:
        raise SystemExit("the browser gave no result:\n" + dom[-2000:])
    return json.loads(html.unescape(dom[start + len('id="result">'):end]))


def main():
    pages, templates = sys.argv[1], sys.argv[2]
    expected_code = dict(arg.split("=", 1) for arg in sys.argv[3:])
    # Page names as the folder holds their bytes; the driver names them as text (the sample's names
    # are ASCII).
    names = sorted(n for n in os.listdir(pages) if n.lower().endswith(".html"))
    copy = os.path.join(pages, "qv-templates")
    shutil.copytree(templates, copy)
    template_names = ["qv-templates/" + n for n in os.listdir(copy) if n.lower().endswith(".html")]
    try:
        seen = browse(pages, names + template_names)
    finally:
        shutil.rmtree(copy)
    allowed_elements, allowed_events = set(), set()
    for name in template_names:
        allowed_elements |= set(seen[name]["elements"])
        allowed_events |= set(seen[name]["events"])
    files = set(os.listdir(pages))
    faults = []
    for name in names:
        page = seen.get(name)
        if page is None or "error" in page:
            faults.append("%s: not loaded (%s)" % (name, page))
            continue
        stray = set(page["elements"]) - allowed_elements
        if stray:
            faults.append("%s: elements the templates do not hold: %s" % (name, sorted(stray)))
        events = set(page["events"]) - allowed_events
        if events:
            faults.append("%s: event attributes the templates do not hold: %s" % (name, sorted(events)))
        if page["injected"]:
            faults.append("%s: a script ran what the page's text holds" % name)
        for href in page["links"]:
            if href.startswith("javascript:"):
                continue
            if urllib.parse.unquote(href) not in files:
                faults.append("%s: link %r names no page" % (name, href))
        if name in expected_code:
            with open(expected_code[name], "rb") as f:
                source = f.read().decode("cp1252").replace("\r\n", "\n")
            if source not in page["pre"]:
                faults.append("%s: no code block holds the code exactly:\n  code %r\n  blocks %r" %
                              (name, source, page["pre"]))
    missing = set(expected_code) - set(names)
    for name in sorted(missing):
        faults.append("%s: no such page" % name)
    for fault in faults:
        print(fault)
    print("%d pages loaded, %d code blocks compared" % (len(names), len(expected_code)), file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
