// The build's steps for the page's script, on Debian's Node and terser.
//
//     node minify_js.mjs join OUT.js FILE.js...
//         Joins the toolkit's files (toolkit/) into the one script the program is linked with:
//         each file is one function, named as the file's role; all of them stand inside one
//         closure, whose result is Toolkit()'s, so that each instance of the program has its own.
//     node minify_js.mjs Demoprogramm.js
//         Shortens the program's script in place: local names and the toolkit's own functions
//         get one-letter names, dead branches go. Names that other scripts reach (the module's
//         exports, WebToolkit's methods, the page's globals) are properties or globals and stay.
import { readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import path from "node:path";
import vm from "node:vm";

const fail = message => {
    console.error("minify_js.mjs: " + message);
    process.exit(1);
};

async function join(out, files) {
    const parts = [];
    for (const file of files) {
        const text = await readFile(file, "utf8");
        // A mistake stops the build here, named by its file and line, not in the joined script.
        try {
            new vm.Script(text, { filename: file });
        } catch (error) {
            fail(`${file}: ${error.message}`);
        }
        const declared = [...text.matchAll(/^function (\w+)\(/gm)].map(m => m[1]);
        if (declared.length !== 1)
            fail(`${path.basename(file)} declares ${declared.length} functions at its top, not one`);
        parts.push(`// ${path.basename(file)}\n${text.trim()}\n`);
    }
    await writeFile(out, "var WebToolkit = (function () {\n\"use strict\";\n" + parts.join("\n")
        + "return Toolkit();\n})();\nModule.toolkit = WebToolkit;\n");
}

async function shorten(file) {
    const { minify } = createRequire("/usr/share/nodejs/")("terser");
    const result = await minify(await readFile(file, "utf8"), {
        compress: { passes: 2 },
        mangle: true,
        format: { comments: false },
    });
    await writeFile(file, result.code);
}

const args = process.argv.slice(2);
if (args[0] === "join" && args.length >= 3)
    await join(args[1], args.slice(2));
else if (args.length === 1)
    await shorten(args[0]);
else
    fail("usage: node minify_js.mjs join OUT.js FILE.js... | node minify_js.mjs PROGRAM.js");
