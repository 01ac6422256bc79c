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

    const fonts = Promise.all(
        ["normal 11px", "bold 11px", "italic 11px"].map(font =>
            document.fonts.load(font + ' "Demo Sans"').catch(() => null)));
    const loader = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = encodeURIComponent(name) + ".js";
        script.onload = () => resolve(window.createProgram);
        script.onerror = () => reject(new Error(script.src + " fehlt"));
        document.head.appendChild(script);
    });

    function end(text, exitCode) {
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
        delete root.dataset.exitCode;
        program.starts += 1;
        try {
            const [createProgram] = await Promise.all([loader, fonts]);
            const module = await createProgram({
                programPath: decodeURIComponent(location.pathname.replace(/[^/]*$/, "")) +
                    (file || name + ".html"),
                locateFile: path => path.endsWith(".wasm") ? encodeURIComponent(name) + ".wasm" : path,
                onAbort: () => end("Das Programm ist abgebrochen.", null),
            });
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
