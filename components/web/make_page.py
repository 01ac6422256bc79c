"""Writes the program's page, in one of two forms.

    python3 make_page.py folder page.html page.css start.js service-worker.js OUTDIR NAME [WINDOW.json [FACES.css]]
        The folder form for a web server: OUTDIR/NAME.html and OUTDIR/index.html (the folder's
        default page, the same program), the style sheet and start-up script as files of their
        own in OUTDIR/page/ (the sheet with the parts it imports put in), so that a site's
        security policy needs no exception for inline code. Made after the program is linked: the page asks for the .js, .wasm, style sheet,
        start-up script and fonts with "?v=" and a hash of them all, so that a browser or proxy that
        keeps an earlier visit's files never pairs an old .js with a new .wasm, while the file
        names stay the program's (renamed copies keep working). Beside them the web app
        manifest manifest.webmanifest and the service worker service-worker.js, so that the
        program can be installed and runs offline after its first visit; the manifest names the
        icons NAME-192.png and NAME-512.png that the build drew into OUTDIR before. The worker
        is given the version, so that each build is a new worker, and the folder's addresses
        that start the program. The icon and fonts are put beside it by the build. WINDOW.json is the program's window as prerender.mjs wrote
        it: its HTML goes into the page's desktop and its style rules after the page's own, so
        that the window is painted with the page, before the program runs; without it, the
        program draws its window when it runs.
    python3 make_page.py single SITE NAME OUT.html
        The single file made from a built folder SITE: the style sheet with its fonts, the icon,
        the start-up script, the program's script and its .wasm (gzipped) all inside one HTML
        file, which runs opened from disk. The program's script and .wasm stand after the window
        as data blocks, which the start-up script reads once the window is painted.
"""

import base64
import gzip
import hashlib
import html
import json
import os
import re
import shutil
import sys
import urllib.parse

import rcssmin


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def gzipped_base64(content):
    return base64.b64encode(gzip.compress(content, 9, mtime=0)).decode("ascii")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        file.write(text)


def data_url(path, kind):
    with open(path, "rb") as file:
        return f"data:{kind};base64," + base64.b64encode(file.read()).decode("ascii")


def script(text, attributes=""):
    # Nothing inside may end the <script> element early.
    return (f"<script{attributes}>\n" + text.strip().replace("</script", "<\\/script")
            + "\n</script>")


def data_block(block_id, kind, text):
    # A script element of a type that is no script's: the parser keeps its text as it stands,
    # runs nothing and decodes nothing.
    return script(text, f' type="{kind}" id="{block_id}"')


def replace_once(text, old, new):
    if text.count(old) != 1:
        sys.exit(f"make_page.py: the page has no single {old!r}")
    return text.replace(old, new)


def version(paths, texts=()):
    digest = hashlib.sha256()
    contents = []
    for path in paths:
        with open(path, "rb") as file:
            contents.append(file.read())
    for content in contents + [text.encode("utf-8") for text in texts]:
        # Each file's length first, so that no two different sets of files hash alike.
        digest.update(len(content).to_bytes(8, "little") + content)
    return digest.hexdigest()[:16]


# The web app's icons, drawn by cmake/icon_tool.py from the program's picture: the sizes a
# browser asks of an installable app.
APP_ICON_SIZES = (192, 512)


def manifest(name, out_dir):
    icons = [{"src": "MAINICON.ico", "sizes": "32x32", "type": "image/x-icon"}]
    icons += [{"src": f"MAINICON-{size}.png", "sizes": f"{size}x{size}", "type": "image/png"}
              for size in APP_ICON_SIZES
              if os.path.exists(os.path.join(out_dir, f"MAINICON-{size}.png"))]
    return json.dumps({
        # The app's identity, the same for every version and wherever the folder lies on its
        # site.
        "id": name,
        "name": name,
        "short_name": name,
        "lang": "de",
        # The folder's address, which students are given.
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": "#008080",
        "icons": icons,
    }, ensure_ascii=False, indent=2) + "\n"


def worker_script(worker, tag, name, fonts):
    script_text = read(worker)
    script_text = replace_once(script_text, 'const build = "dev";', f'const build = "{tag}";')
    files = [urllib.parse.quote(name) + ext for ext in (".js", ".wasm")] + \
        ["page/page.css", "page/start.js"] + [f"fonts/DemoSans-{face}.woff2" for face in fonts]
    script_text = replace_once(script_text, "const files = [];", "const files = " + json.dumps(
        [file + "?v=" + tag for file in files]) + ";")
    return replace_once(script_text, 'const entries = ["./", "index.html", "Demoprogramm.html"];',
                        "const entries = " + json.dumps(["./", "index.html", name + ".html"],
                                                        ensure_ascii=False)
                        + ";")


def with_imports(css):
    """The style sheet `css` with each of its @import "part.css"; lines replaced by that part, a
    sheet beside it: the page asks for one file."""
    folder_of = os.path.dirname(css)
    return re.sub(r'^@import "([\w-]+\.css)";\n',
                  lambda m: read(os.path.join(folder_of, m.group(1))).rstrip("\n") + "\n",
                  read(css), flags=re.M)


def minified(css):
    """The style sheet `css` as the browser needs it, by Debian's rcssmin: without its comments,
    which are for its readers (a fifth of its bytes gzipped), and without the white space that
    means nothing (another 0.2 KiB)."""
    return rcssmin.cssmin(css) + "\n"


def folder(template, css, start, worker, out_dir, name, window_json=None, faces_css=None):
    window = {"title": "Demoprogramm", "html": "", "css": ""}
    if window_json:
        with open(window_json, encoding="utf-8") as file:
            window = json.load(file)
    faces = read(faces_css) if faces_css else ""
    style = minified(faces + with_imports(css).rstrip("\n") + "\n"
                     + ("\n" + window["css"] if window["css"] else ""))
    # The fonts, written beside their rules by make_fonts.py (the build copies them into the
    # folder), or the folder's own where no rules are given.
    font_dir = (os.path.join(os.path.dirname(faces_css), "fonts") if faces_css
                else os.path.join(out_dir, "fonts"))
    fonts = sorted(f for f in os.listdir(font_dir) if f.endswith(".woff2")) \
        if os.path.isdir(font_dir) else []
    tag = version([os.path.join(out_dir, name + ".js"), os.path.join(out_dir, name + ".wasm"),
                   start] + [os.path.join(font_dir, f) for f in fonts], [style])
    # The fonts too are asked for with the version: every file the window needs is then one
    # that never changes under its address, which a cache answers without asking the server.
    style = re.sub(r'url\("\.\./(fonts/[^"?]+\.woff2)"\)', rf'url("../\1?v={tag}")', style)
    write(os.path.join(out_dir, "page", os.path.basename(css)), style)
    page = replace_once(read(template), 'data-module="Demoprogramm"',
                        f'data-module="{name}" data-version="{tag}"')
    page = replace_once(page, '<main id="desktop"></main>',
                        '<main id="desktop">' + window["html"] + "</main>")
    page = replace_once(page, "<title>Demoprogramm</title>",
                        "<title>" + html.escape(window["title"], quote=False) + "</title>")
    page = replace_once(page, 'href="page/page.css"', f'href="page/page.css?v={tag}"')
    page = replace_once(page, 'src="page/start.js"', f'src="page/start.js?v={tag}"')
    font_faces = ("Regular", "Bold", "Italic")
    for font in font_faces:
        page = replace_once(page, f'href="fonts/DemoSans-{font}.woff2"',
                            f'href="fonts/DemoSans-{font}.woff2?v={tag}"')
    # The program's files are asked for with the page's first requests, before the fonts and
    # the style sheet, which would otherwise have the network to themselves until the start-up
    # script has come and run. A copy renamed after the build asks once for the old names.
    for extension in (".wasm", ".js"):
        page = replace_once(page, f'href="Demoprogramm{extension}"',
                            f'href="{urllib.parse.quote(name)}{extension}?v={tag}"')
    write(os.path.join(out_dir, "manifest.webmanifest"), manifest(name, out_dir))
    write(os.path.join(out_dir, os.path.basename(worker)), worker_script(worker, tag, name, font_faces))
    write(os.path.join(out_dir, name + ".html"), page)
    write(os.path.join(out_dir, "index.html"), page)
    shutil.copyfile(start, os.path.join(out_dir, "page", os.path.basename(start)))


def single(site, name, output):
    # Inside one file, nothing is asked for that could be out of date.
    page = re.sub(r'(href|src)="(page/[^"?]+)\?v=[0-9a-f]+"', r'\1="\2"',
                  read(os.path.join(site, name + ".html")))
    css = read(os.path.join(site, "page", "page.css"))
    # The faces of the characters that no German text needs are not parsed before the window is
    # painted: the start-up script adds them then, from a data block, before the program can
    # show a text that needs one.
    later_faces = []
    # FontFace's names of the descriptors: font-weight is weight, unicode-range unicodeRange.
    descriptor = {"font-weight": "weight", "font-style": "style", "font-display": "display",
                  "unicode-range": "unicodeRange"}

    def later_face(rule):
        fields = dict(re.findall(r"([\w-]+)\s*:\s*([^;]+)", rule.group(1)))
        source = data_url(os.path.join(site, rule.group(2)), "font/woff2")
        later_faces.append([fields["font-family"].strip('"'), f'url("{source}") format("woff2")',
                            {descriptor[key]: value for key, value in fields.items()
                             if key in descriptor}])
        return ""
    # The style sheet is minified: its rules stand without white space, the last declaration
    # without its semicolon.
    css = re.sub(r'@font-face\s*\{([^}]*url\("\.\./(fonts/[^"?]+-Rest\.woff2)(?:\?v=[0-9a-f]+)?"\)'
                 r'[^}]*)\}\n?',
                 later_face, css)
    if not later_faces:
        sys.exit("make_page.py: the style sheet has no face of the rest of the characters")
    css = re.sub(r'url\("\.\./(fonts/[^"?]+\.woff2)(?:\?v=[0-9a-f]+)?"\)',
                 lambda m: f'url("{data_url(os.path.join(site, m.group(1)), "font/woff2")}")', css)
    # Opened from disk, nothing can be installed or kept by a worker.
    page = re.sub(r'<link rel="manifest"[^>]*>\n', "", page)
    # The fonts are inside the style sheet now; nothing is left to preload.
    page = re.sub(r'<link rel="preload"[^>]*>\n', "", page)
    page = replace_once(page, '<link rel="stylesheet" href="page/page.css">',
                        "<style>\n" + css.strip() + "\n</style>")
    # The favicon and the title bar's icon in the window written into the page.
    icon = data_url(os.path.join(site, "MAINICON.ico"), "image/x-icon")
    page = replace_once(page, 'href="MAINICON.ico"', f'href="{icon}"')
    page = page.replace('src="MAINICON.ico"', f'src="{icon}"')
    # The start-up script in the head, as in the folder's page, so that it keeps a click on the
    # window from the first paint on; after the style sheet, so that it asks for the fonts at once.
    page = replace_once(page, '<script src="page/start.js"></script>\n', "")
    page = replace_once(page, "</style>",
                        "</style>\n" + script(read(os.path.join(site, "page", "start.js"))))
    page = replace_once(page, 'data-module=', 'data-embedded data-module=')
    # The program after the window, in data blocks that the parser neither runs nor decodes:
    # the start-up script reads them once the window is painted. The script and the .wasm
    # gzipped before their base64 (a third of the text the parser reads before the paint); the
    # page unpacks them (DecompressionStream).
    program = (data_block("program-js", "application/octet-stream",
                          gzipped_base64(read_bytes(os.path.join(site, name + ".js"))))
               + "\n" + data_block("program-wasm", "application/octet-stream",
                                    gzipped_base64(read_bytes(os.path.join(site, name + ".wasm"))))
               + "\n" + data_block("program-faces", "application/json",
                                    json.dumps(later_faces, ensure_ascii=False)))
    page = replace_once(page, "</body>", program + "\n</body>")
    if re.search(r'(src|href)="(?!data:)[^"#]', page):
        sys.exit("make_page.py: the single file still refers to a file beside it")
    write(output, page)


if __name__ == "__main__":
    if len(sys.argv) in (8, 9, 10) and sys.argv[1] == "folder":
        folder(*sys.argv[2:])
    elif len(sys.argv) == 5 and sys.argv[1] == "single":
        single(*sys.argv[2:])
    else:
        sys.exit(__doc__)
