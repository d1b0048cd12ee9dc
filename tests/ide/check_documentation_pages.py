#!/usr/bin/python3
"""Reads documentation pages as a browser would (html5lib) and checks them against the sources.

check_documentation_pages.py PAGES TEMPLATES [PAGE=SOURCE ...]
  PAGES      a folder of pages (extracted from the compiled help file: names as its own bytes)
  TEMPLATES  the templates folder the pages were made from
  PAGE=SOURCE  the code block of the page must show exactly the text of the file SOURCE
Every page must parse, hold only elements its templates write and no comment, and every link
(percent-decoded to the bytes of a file name) must name a page of the folder. Prints each fault;
exit status 1 when there is one.
"""
import os
import re
import sys
import urllib.parse

import html5lib

NS = "{http://www.w3.org/1999/xhtml}"


def parse(raw):
    return html5lib.HTMLParser(namespaceHTMLElements=True).parse(raw.decode("cp1252"))


def tags(tree):
    return {e.tag.replace(NS, "").lower() for e in tree.iter() if isinstance(e.tag, str)}


def text(element):
    return "".join(element.itertext())


def main():
    pages, templates = sys.argv[1], sys.argv[2]
    expected_code = dict(arg.split("=", 1) for arg in sys.argv[3:])
    allowed = set()
    for name in os.listdir(templates):
        if name.lower().endswith(".html"):
            with open(os.path.join(templates, name), "rb") as f:
                allowed |= tags(parse(f.read()))
    faults = []
    names = set(os.listdir(pages.encode()))
    for raw_name in sorted(names):
        name = raw_name.decode("cp1252")
        if not name.lower().endswith(".html"):
            continue
        with open(os.path.join(pages.encode(), raw_name), "rb") as f:
            tree = parse(f.read())
        stray = tags(tree) - allowed
        if stray:
            faults.append("%s: elements the templates do not write: %s" % (name, sorted(stray)))
        comments = [e for e in tree.iter() if not isinstance(e.tag, str)]
        if comments:
            faults.append("%s: %d comment(s) in the page" % (name, len(comments)))
        for a in tree.iter(NS + "a"):
            href = a.get("href") or a.get("HREF")
            if not href or href.startswith("javascript:"):
                continue
            target = urllib.parse.unquote_to_bytes(href)
            if target not in names:
                faults.append("%s: link %r names no page" % (name, href))
        if name in expected_code:
            with open(expected_code[name], "rb") as f:
                source = f.read().decode("cp1252").replace("\r\n", "\n")
            blocks = [text(pre) for pre in tree.iter(NS + "pre")]
            if source not in blocks:
                faults.append("%s: no code block shows the source exactly; blocks: %r" % (name, blocks))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
