#!/usr/bin/env python3
"""The site's files as the three lists that name them say, against the
files and their imports: web/CMakeLists.txt copies or bundles every file of
web/site; index.html preloads every module the page's scripts import
(and the viewer's program), but for those a bundle holds; paint.js asks at
once for every module the painter imports that the page has not loaded
already.

Usage: site_files_test.py SOURCE_DIR
"""
import os
import re
import sys
import unittest

ROOT = None


def read(*parts):
    with open(os.path.join(ROOT, *parts), encoding="utf-8") as f:
        return f.read()


def site_files():
    return set(os.listdir(os.path.join(ROOT, "web", "site")))


def copied_files():
    """The files web/CMakeLists.txt copies from web/site."""
    found = re.search(r"foreach\(file ([^)]*)\)\s*copy_into_site\(\"\$\{CMAKE_CURRENT_SOURCE_DIR\}/site/",
                      read("web", "CMakeLists.txt"))
    return set(found.group(1).split())


def bundled_files():
    """The files web/CMakeLists.txt has esbuild make, each with its imports."""
    return set(re.findall(r'"\$\{ESBUILD_PROGRAM\}" (\S+) --bundle', read("web", "CMakeLists.txt")))


def left_out_of_bundles():
    """The modules web/CMakeLists.txt tells esbuild to leave as files."""
    return set(re.findall(r"--external:\./(\S+)", read("web", "CMakeLists.txt")))


def imports_of(name):
    """The modules a script imports, statically and by import()."""
    text = read("web", "site", name) if name in site_files() else ""
    static = re.findall(r"^import [^;]*?from '\./([^']+)';", text, re.M | re.S)
    dynamic = re.findall(r"import\('\./([^']+)'\)", text)
    return static, dynamic


def static_closure(names):
    """The modules loaded with these, without them: every static import, on."""
    seen, pending, bundled = set(), list(names), bundled_files()
    while pending:
        name = pending.pop()
        for imported in [] if name in bundled else imports_of(name)[0]:
            if imported not in seen:
                seen.add(imported)
                pending.append(imported)
    return seen - set(names)


def entry_scripts():
    return re.findall(r'<script type="module" src="([^"]+)"', read("web", "site", "index.html"))


def preloaded():
    return set(re.findall(r'<link rel="modulepreload" href="([^"]+)">',
                          read("web", "site", "index.html")))


def painter_list():
    found = re.search(r"for \(const file of \[([^\]]*)\]\)", read("web", "site", "paint.js"))
    return set(re.findall(r"'([^']+)'", found.group(1)))


class SiteFilesTest(unittest.TestCase):
    def test_the_build_copies_every_file_of_the_site(self):
        self.assertEqual(copied_files() | bundled_files(), site_files())
        self.assertEqual(bundled_files(), {"page.js"})

    def test_the_page_preloads_what_its_scripts_import(self):
        entries = entry_scripts()
        self.assertEqual(set(entries), {"page.js"})
        # page.js asks for the viewer's program as it starts.
        wanted = static_closure(entries) | {"scfview.js"}
        self.assertEqual(preloaded(), wanted)

    def test_the_painter_asks_at_once_for_what_it_imports(self):
        painter = set(imports_of("paint.js")[1])
        # The painter, and what keeps scftool paint running for a page it serves.
        self.assertEqual(painter, {"painter.js", "paint-served.js"})
        wanted = (painter | static_closure(painter)) - static_closure(entry_scripts())
        self.assertEqual(painter_list(), wanted)

    def test_the_bundle_leaves_out_what_is_imported_when_used(self):
        # The painter's way in is bundled with the viewer; what it imports
        # when the painter opens, and the runtime's glue, stay files.
        self.assertIn("paint.js", re.findall(r"^import '\./([^']+)';", read("web", "site", "page.js"), re.M))
        self.assertEqual(left_out_of_bundles(), set(imports_of("paint.js")[1]) | {"scfview.js"})


if __name__ == "__main__":
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
