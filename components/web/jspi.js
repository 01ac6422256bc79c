// The program's wait through JavaScript Promise Integration, in place of Asyncify: linked in
// (--pre-js) only where the program is built without Asyncify (DEMO_WEB_JSPI).
//
// The one wait, page::NextInput, is an EM_ASYNC_JS (__asyncjs__web_nextInput), whose body hands
// its async function to Asyncify.handleAsync; here that only starts it, so the import returns the
// function's promise. The page's instantiation wraps that import in WebAssembly.Suspending, which
// suspends the program's stack until the promise settles, and main, the one export that reaches
// the wait (the handlers run inside it), in WebAssembly.promising, which makes main return a
// promise of its result: the page awaits main as it does under Asyncify. No destructuring in the
// loops below: this Emscripten's JavaScript optimizer drops it from a for-of head.
var Asyncify = { handleAsync: start => start() };
(function () {
    const instantiate = Module.instantiateWasm;
    Module.instantiateWasm = (imports, receive) => {
        // The names of imports, their modules and exports are shortened at the link: the wait is
        // found as the function that is the import, and main as the export that Module._main
        // takes on its first call (Emscripten's "Module._main = Module.asm.<name>"). Without the
        // one the program would run on without waiting, without the other it could not wait:
        // either is refused.
        const wrapped = {};
        let waits = false;
        for (const space of Object.keys(imports)) {
            wrapped[space] = Object.assign({}, imports[space]);
            for (const name of Object.keys(wrapped[space])) {
                if (wrapped[space][name] === __asyncjs__web_nextInput) {
                    wrapped[space][name] = new WebAssembly.Suspending(__asyncjs__web_nextInput);
                    waits = true;
                }
            }
        }
        if (!waits)
            throw new Error("the program's wait not found among its imports");
        return instantiate(wrapped, (instance, module) => {
            const main = /\basm(?:\.(\w+)|\["(\w+)"\])/.exec(String(Module._main));
            const name = main && (main[1] || main[2]);
            if (typeof instance.exports[name] !== "function")
                throw new Error("main not found among the program's exports");
            const exports = Object.assign({}, instance.exports);
            exports[name] = WebAssembly.promising(instance.exports[name]);
            return receive({ exports }, module);
        });
    };
})();
