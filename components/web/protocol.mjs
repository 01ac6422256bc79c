// Writes both sides of the page protocol from its table (protocol.json): for the C++ side
// WebProtocol.h and WebProtocol.cpp, the calls into the page as functions in comp::web::page
// (each an EM_JS that hands its values to WebToolkit), and for the page protocol.js, the table's
// names, which the page's toolkit checks itself against when it loads.
//
//     node protocol.mjs protocol.json OUTDIR
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";

const [tablePath, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error("usage: node protocol.mjs protocol.json OUTDIR");
    process.exit(2);
}
const table = JSON.parse(await readFile(tablePath, "utf8"));
const pascal = name => name[0].toUpperCase() + name.slice(1);
const enums = table.enums;

// Each type: the C parameters, the page's value of them, the C++ wrapper's parameter and the
// arguments it passes on.
function marshal(name, type) {
    const plain = (c, js, cpp, arg = name) => ({ c: [c], js, cpp, args: [arg] });
    switch (type) {
    case "int": return plain(`int ${name}`, name, `int ${name}`);
    case "double": return plain(`double ${name}`, name, `double ${name}`);
    case "bool": return plain(`int ${name}`, `${name} !== 0`, `bool ${name}`, `${name} ? 1 : 0`);
    case "text": return plain(`const char16_t* ${name}`, `UTF16ToString(${name})`,
        `const std::u16string& ${name}`, `${name}.c_str()`);
    case "utf8": return plain(`const char* ${name}`, `UTF8ToString(${name})`,
        `const std::string& ${name}`, `${name}.c_str()`);
    case "texts": return plain(`const char16_t* ${name}`,
        `UTF16ToString(${name}).split("\\n")`, `const std::vector<std::u16string>& ${name}`,
        `JoinedLines(${name}).c_str()`);
    case "ints": return { c: [`const int* ${name}`, `int ${name}Count`],
        js: `Array.from(HEAP32.subarray(${name} >> 2, (${name} >> 2) + ${name}Count))`,
        cpp: `std::span<const int> ${name}`,
        args: [`${name}.data()`, `static_cast<int>(${name}.size())`] };
    case "bytes": return { c: [`const unsigned char* ${name}`, `int ${name}Size`],
        js: `HEAPU8.slice(${name}, ${name} + ${name}Size)`,
        cpp: `std::span<const unsigned char> ${name}`,
        args: [`${name}.data()`, `static_cast<int>(${name}.size())`] };
    }
    if (!enums[type])
        throw new Error(`protocol.json: ${name} has no type ${type}`);
    return plain(`int ${name}`, `${JSON.stringify(enums[type].values.map(v => v[0]))}[${name}]`,
        `${enums[type].cpp} ${name}`, `static_cast<int>(${name})`);
}

const declarations = [];
const bridges = [];
const wrappers = [];
for (const call of table.calls) {
    const fn = `web_${call.name}`;
    const cppName = pascal(call.name);
    if (call.async) {
        const fields = call.result;
        declarations.push(`// Suspends the program until the page has an input for it.\nPageInput ${cppName}();`);
        bridges.push(`EM_ASYNC_JS(void, ${fn}, (int* fields), {\n` +
            `    const input = await WebToolkit.${call.name}();\n` +
            `    HEAP32.set([${fields.map(([f, d]) => `input.${f} ?? ${d}`).join(", ")}], fields >> 2);\n});`);
        wrappers.push(`PageInput ${cppName}()\n{\n` +
            `    std::array<int, ${fields.length}> fields {};\n    ${fn}(fields.data());\n` +
            `    return { ${fields.map((_, at) => `fields[${at}]`).join(", ")} };\n}`);
        continue;
    }
    const params = (call.params ?? []).map(([name, type]) => ({ name, ...marshal(name, type) }));
    const values = call.object
        ? `{ ${params.map(p => `${p.name}: ${p.js}`).join(", ")} }`
        : params.map(p => p.js).join(", ");
    const returns = call.returns === "int" ? "int" : call.returns === "utf8" ? "char*" : "void";
    const cppReturns = call.returns === "int" ? "int" : call.returns === "utf8" ? "std::string" : "void";
    const result = call.returns === "utf8"
        ? `const result = String(WebToolkit.${call.name}(${values}));\n` +
          "    const size = lengthBytesUTF8(result) + 1;\n    const copy = _malloc(size);\n" +
          "    stringToUTF8(result, copy, size);\n    return copy;"
        : `${returns === "void" ? "" : "return "}WebToolkit.${call.name}(${values});`;
    bridges.push(`EM_JS(${returns}, ${fn}, (${params.flatMap(p => p.c).join(", ")}), {\n` +
        `    ${result}\n});`);
    const signature = `${cppReturns} ${cppName}(${params.map(p => p.cpp).join(", ")})`;
    declarations.push(signature + ";");
    const args = params.flatMap(p => p.args).join(", ");
    const body = call.returns === "utf8"
        ? `    char* text = ${fn}(${args});\n    std::string result(text ? text : "");\n` +
          "    std::free(text);\n    return result;"
        : `    ${returns === "void" ? "" : "return "}${fn}(${args});`;
    wrappers.push(`${signature}\n{\n${body}\n}`);
}

// The program's answers to the page: C functions the page calls, each the C++ function of its
// name in comp::web::forPage.
const exported = [];
const answers = [];
const core = [];
for (const call of table.exports ?? []) {
    const fn = `web_${call.name}`;
    const params = (call.params ?? []).map(([name, type]) => ({ name, ...marshal(name, type) }));
    if (params.some(p => p.c.length !== 1 || !/^(int|double) /.test(p.c[0])))
        throw new Error(`protocol.json: ${call.name} takes what the page cannot pass it`);
    const text = call.returns === "utf8";
    const names = params.map(p => p.name).join(", ");
    answers.push(`${text ? "std::string" : call.returns} ${pascal(call.name)}(` +
        `${params.map(p => p.cpp).join(", ")});`);
    exported.push(`extern "C" EMSCRIPTEN_KEEPALIVE ${text ? "char*" : call.returns} ${fn}(` +
        `${params.map(p => p.c[0]).join(", ")})\n{\n` +
        (text ? `    return CopiedText(forPage::${pascal(call.name)}(${names}));\n}`
            : `    return forPage::${pascal(call.name)}(${names});\n}`));
    core.push(`${call.name}: function (${names}) {\n` + (text
        ? `            const text = Module._${fn}(${names});\n` +
          "            try {\n                return UTF8ToString(text);\n" +
          "            } finally {\n                Module._free(text);\n            }\n"
        : `            return Module._${fn}(${names});\n`) + "        }");
}

const banner = "// Written by components/web/protocol.mjs from components/web/protocol.json; edit those.\n";
const enumDeclarations = Object.values(enums).filter(e => !e.cpp.includes("::"))
    .map(e => `enum class ${e.cpp} : std::uint8_t { ${e.values.map(v => v[1]).join(", ")} };`);
// The table's order of an enum the core declares is the core's.
const enumChecks = Object.values(enums).filter(e => e.cpp.includes("::")).flatMap(e =>
    e.values.map(([, value], at) =>
        `static_assert(static_cast<int>(${e.cpp}::${value}) == ${at}, "protocol.json: ${e.cpp}");`));
const input = table.calls.find(c => c.async).result;
const header = `${banner}#pragma once

#include "core/BoxDescription.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace comp::web {

${enumDeclarations.join("\n")}

// One input of the page, in the order it came: a click on control number \`control\` of the window
// \`window\` (its close box is -1), or the answer of the box numbered \`box\` (-1: closed without one).
struct PageInput {
${input.map(([name, value]) => `    int ${name} = ${value};`).join("\n")}
};

// The calls into the page.
namespace page {

${declarations.join("\n")}

} // namespace page

// The program's answers to the page, which the page asks while the program waits for input.
namespace forPage {

${answers.join("\n")}

} // namespace forPage

} // namespace comp::web
`;
const source = `${banner}#include "web/WebProtocol.h"

#include <emscripten.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace comp::web::page {

${enumChecks.join("\n")}

namespace {

// A list of texts as the page takes it: one a line.
std::u16string JoinedLines(const std::vector<std::u16string>& lines)
{
    std::u16string joined;
    for (std::size_t at = 0; at < lines.size(); ++at)
        joined += (at ? u"\\n" : u"") + lines[at];
    return joined;
}

// clang-format off
${bridges.join("\n\n")}
// clang-format on

} // namespace

${wrappers.join("\n\n")}

} // namespace comp::web::page

namespace comp::web {
${exported.some(e => e.includes("CopiedText")) ? `
namespace {

// A copy the page frees.
char* CopiedText(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace
` : ""}
${exported.join("\n\n")}

} // namespace comp::web
`;
const names = JSON.stringify({
    kinds: enums.kind.values.map(v => v[0]),
    calls: table.calls.map(c => c.name),
    page: table.page,
});
const page = `${banner}// The page protocol's names, which the toolkit checks itself against when it loads, and the
// program's answers to the page.
function Protocol() {
    return Object.assign(${names}, {
        core: {
        ${core.join(",\n        ")},
        },
    });
}
`;
await mkdir(path.join(outDir, "web"), { recursive: true });
await writeFile(path.join(outDir, "web", "WebProtocol.h"), header);
await writeFile(path.join(outDir, "web", "WebProtocol.cpp"), source);
await writeFile(path.join(outDir, "protocol.js"), page);
