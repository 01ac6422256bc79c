// Shortens the program's script in place with Debian's terser: local names and the toolkit's
// own functions get one-letter names, dead branches go. Names that other scripts reach (the
// module's exports, WebToolkit's methods, the page's globals) are properties or globals and
// stay as they are.
//
//     node minify_js.mjs Demoprogramm.js
import { readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";

const { minify } = createRequire("/usr/share/nodejs/")("terser");
const file = process.argv[2];
const result = await minify(await readFile(file, "utf8"), {
    compress: { passes: 2 },
    mangle: true,
    format: { comments: false },
});
await writeFile(file, result.code);
