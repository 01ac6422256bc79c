"""The browser suites that concern a hand-out, run on the release's own files: the web zip
unpacked as a teacher unpacks it onto a server, and the single file.

    run_web_tests.py --dist DIR --version VERSION --node NODE --modules DIR TEST.mjs...

The suites run in Debian's Chromium (CHROMIUM), with playwright-core from DIR (npm ci there).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import zipfile


def main():
    parser = argparse.ArgumentParser()
    for name in ("--dist", "--version", "--node", "--modules"):
        parser.add_argument(name, required=True)
    parser.add_argument("suites", nargs="+")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="demoprogramm-web-zip-") as folder:
        with zipfile.ZipFile(os.path.join(options.dist, f"Demoprogramm-{options.version}-web.zip")) as zipped:
            zipped.extractall(folder)
        env = dict(os.environ, DEMO_WEB_SITE=os.path.join(folder, "Demoprogramm"),
                   DEMO_WEB_SINGLE=os.path.join(options.dist, "Demoprogramm.html"),
                   DEMO_WEB_NODE_MODULES=options.modules,
                   # The suites write a page as the build does, with the build's Python.
                   DEMO_WEB_PYTHON=sys.executable,
                   DEMO_WEB_OUTPUT=os.path.join(folder, "output"))
        result = subprocess.run([options.node, "--test", "--test-concurrency=1",
                                 "--test-timeout=90000", "--test-reporter=tap", *options.suites],
                                env=env)
    sys.exit(result.returncode)


if __name__ == "__main__":
    main()
