// The page side of the toolkit part: builds a form's window and controls as elements of the
// page, queues the input the C++ event loop waits for, and shows the boxes as modal dialogs.
// The build joins this folder's files into one script, each file's one function inside one
// closure, and calls Toolkit(): each instance of the program has its own copy.
function Toolkit() {
    const windows = new Map(); // handle given by the C++ side -> window
    const boxes = [];          // the open boxes, the one on top last: it takes the keyboard
    let nextId = 0;
    // Every listener this instance puts on the page outside its own elements, so that an ended
    // instance takes them all away again and nothing keeps it alive.
    const listeners = [];
    function listen(target, type, handler, options) {
        target.addEventListener(type, handler, options);
        listeners.push(() => target.removeEventListener(type, handler, options));
    }

    const protocol = Protocol();
    const input = InputQueue(windows);
    const shared = { windows, boxes, post: input.post, newId: () => ++nextId };
    const elements = Elements();
    const view = View(windows, protocol.core);
    const states = WindowStates(elements, view);
    const systemMenu = SystemMenu(listen, elements, view, states, input.post);
    const frames = Frames(shared, elements, view, states, systemMenu);
    const controls = Controls(shared, elements, protocol.kinds);
    const dialogs = Boxes(shared, elements);

    // The keyboard goes to the window that holds the focus, else to the one shown last, as on a
    // desktop where the program's window is active; while a box is open, to the box alone,
    // wherever the focus is.
    listen(document, "keydown", event => {
        if (boxes.length > 0) {
            boxes.at(-1).onKey(event);
            return;
        }
        if (systemMenu.onKey(event) || event.defaultPrevented)
            return;
        const shown = [...windows.values()].filter(w => w.element.isConnected && !w.element.hidden);
        const target = shown.find(w => w.element.contains(document.activeElement)) ?? shown.at(-1);
        if (target && !frames.onKey(target, event))
            controls.onKey(target, event);
    });
    listen(globalThis, "resize", view.layout);

    // A key the page kept from before the program was live, pressed now: where nothing takes
    // it, Enter and Space press the focused button, as the browser does for a key pressed.
    function press(event) {
        const target = document.activeElement ?? document.body;
        if (target.dispatchEvent(event) && !event.altKey && (event.key === "Enter"
            || event.key === " ") && target instanceof HTMLButtonElement)
            target.click();
    }

    // Ends this instance's hold on the page: its listeners, windows and boxes go.
    function dispose() {
        listeners.splice(0).forEach(remove => remove());
        for (const window of windows.values())
            window.element.remove();
        windows.clear();
        systemMenu.dispose();
        states.dispose();
        view.reset();
        input.clear();
        dialogs.dispose();
    }

    const calls = { setIcon: elements.setIcon, dispose, createWindow: frames.createWindow,
        createControl: controls.createControl, setTabOrder: controls.setTabOrder,
        showWindow: frames.showWindow, hideWindow: frames.hideWindow,
        destroyWindow: frames.destroyWindow, nextInput: input.nextInput, openBox: dialogs.openBox,
        press,
        // The path of the program's own page, which the start-up script gives.
        programPath: () => Module.programPath || "Demoprogramm.html",
        // Whether the program waits for input: no handler runs and no box is open.
        idle: () => input.waits() && boxes.length === 0 };
    // The calls are those of the page protocol, each of them, and no other: a mismatch stops the
    // page as it loads (and the build, which runs the program to write the page).
    const named = protocol.calls.concat(protocol.page);
    const odd = named.filter(name => typeof calls[name] !== "function")
        .concat(Object.keys(calls).filter(name => !named.includes(name)));
    if (odd.length)
        throw new Error("The page's toolkit and its protocol differ in " + odd.join(", "));
    return calls;
}
