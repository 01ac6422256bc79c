// Starts the program: loads <name>.js and <name>.wasm, where <name> is this page's own file
// name without ".html" (so renaming the three files renames the program), runs its main and,
// when main returns, says that the program has ended and offers to start it again.
"use strict";
(function () {
    const root = document.documentElement;
    const file = decodeURIComponent(location.pathname.split("/").pop() || "");
    const name = file.replace(/\.html?$/i, "") || root.dataset.module;
    const ended = document.getElementById("ended");
    const endedText = document.getElementById("ended-text");
    const restart = document.getElementById("restart");
    // What tests and the page read: "starting", "running" or "ended", main's result, and the
    // running instance.
    const program = (window.demoprogramm = { state: "starting", exitCode: null, starts: 0 });

    // Marks on the way (performance.mark) let the page's owner see where the start-up goes.
    // The module is fetched and compiled while the script that instantiates it is still loading;
    // a restart takes the compiled module again.
    const wasmFile = encodeURIComponent(name) + ".wasm";
    const compiled = WebAssembly.compileStreaming(fetch(wasmFile))
        .then(wasm => (performance.mark("demoprogramm:compiled"), wasm))
        .catch(() => fetch(wasmFile).then(response => {
            if (!response.ok)
                throw new Error(wasmFile + " fehlt");
            return response.arrayBuffer();
        }).then(bytes => WebAssembly.compile(bytes)));
    const fonts = Promise.all(
        ["normal 11px", "bold 11px", "italic 11px"].map(font =>
            document.fonts.load(font + ' "Demo Sans"').catch(() => null)))
        .then(() => performance.mark("demoprogramm:fonts"));
    const loader = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = encodeURIComponent(name) + ".js";
        script.onload = () => {
            performance.mark("demoprogramm:script");
            resolve(window.createProgram);
        };
        script.onerror = () => reject(new Error(script.src + " fehlt"));
        document.head.appendChild(script);
    });

    function end(text, exitCode) {
        // Where the program could not end itself (it aborted), its page side is let go here.
        program.module?.toolkit.dispose();
        program.state = "ended";
        program.exitCode = exitCode;
        root.dataset.exitCode = exitCode === null ? "" : String(exitCode);
        endedText.textContent = text;
        ended.hidden = false;
        restart.focus();
    }

    async function start() {
        ended.hidden = true;
        program.state = "starting";
        program.exitCode = null;
        program.module = null;
        delete root.dataset.exitCode;
        program.starts += 1;
        try {
            const [createProgram] = await Promise.all([loader, fonts]);
            const module = await createProgram({
                programPath: decodeURIComponent(location.pathname.replace(/[^/]*$/, "")) +
                    (file || name + ".html"),
                instantiateWasm: (imports, receive) => {
                    compiled.then(wasm => WebAssembly.instantiate(wasm, imports))
                        .then(instance => receive(instance))
                        .catch(error => end("Das Programm konnte nicht starten: " + error.message, null));
                    return {};
                },
                onAbort: () => end("Das Programm ist abgebrochen.", null),
            });
            performance.mark("demoprogramm:module");
            program.module = module;
            program.state = "running";
            const exitCode = await module.ccall("main", "number", [], [], { async: true });
            end(exitCode === 0 ? "Das Programm wurde beendet."
                : "Das Programm wurde mit dem Fehlercode " + exitCode + " beendet.", exitCode);
        } catch (error) {
            console.error(error);
            if (program.state !== "ended")
                end("Das Programm konnte nicht starten: " + error.message, null);
        }
    }

    restart.addEventListener("click", start);
    start();
})();
