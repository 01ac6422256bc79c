"""Writes the program's page: the HTML file with its style sheet and start-up script inlined,
so that a browser needs no further round trip before it can draw the window.

    python3 make_page.py page.html page.css start.js Demoprogramm.html
"""

import sys


def main(template, css, script, output):
    with open(template, encoding="utf-8") as file:
        page = file.read()
    with open(css, encoding="utf-8") as file:
        page = page.replace("/*@STYLE@*/", file.read().strip())
    with open(script, encoding="utf-8") as file:
        page = page.replace("/*@SCRIPT@*/", file.read().strip())
    with open(output, "w", encoding="utf-8") as file:
        file.write(page)


if __name__ == "__main__":
    main(*sys.argv[1:])
