// The controls of a window's client area, as the page shows them, and the keys that go round
// them (Tab) or press a button by its underlined letter.
function Controls(shared, elements, kinds) {
    const windows = shared.windows, post = shared.post;
    const make = elements.make, setCaption = elements.setCaption, addPicture = elements.addPicture;

    // Each kind of control's element with its caption, as the page shows it.
    function timed(element) {
        element.setAttribute("elementtiming", "window");
        return element;
    }
    function panel(id, control) {
        const element = make("div", "panel");
        setCaption(element, control.caption, control.mnemonic);
        return timed(element);
    }
    const builders = {
        button: (id, control) => {
            const element = document.createElement("button");
            element.type = "button";
            element.tabIndex = -1;
            if (control.glyph)
                addPicture(element, control.glyph);
            const text = document.createElement("span");
            const mnemonic = setCaption(text, control.caption, control.mnemonic);
            element.appendChild(timed(text));
            if (control.wordWrap)
                element.classList.add("wrap");
            if (mnemonic)
                element.setAttribute("aria-keyshortcuts", "Alt+" + mnemonic.toUpperCase());
            return element;
        },
        groupbox: (id, control) => {
            const element = document.createElement("div");
            element.setAttribute("role", "group");
            element.setAttribute("aria-labelledby", id + "-legend");
            const legend = make("span", "legend", id + "-legend");
            setCaption(legend, control.caption, control.mnemonic);
            element.append(make("div", "frame"), timed(legend));
            return element;
        },
        panel,
        heading: (id, control) => {
            const element = panel(id, control);
            element.setAttribute("role", "heading");
            element.setAttribute("aria-level", "1");
            return element;
        },
        label: (id, control) => {
            const element = make("span", "label");
            setCaption(element, control.caption, control.mnemonic);
            return timed(element);
        },
    };
    // A kind the program may ask for and the page cannot draw stops the page as it loads, and
    // the build, which runs the program to write the page.
    const odd = kinds.filter(kind => !builders[kind])
        .concat(Object.keys(builders).filter(kind => !kinds.includes(kind)));
    if (odd.length)
        throw new Error("The page's controls and its protocol differ in " + odd.join(", "));

    // `control`: the fields the page protocol gives a control (protocol.json).
    function createControl(control) {
        const kind = control.kind;
        if (!builders[kind])
            throw new Error("No control of the kind " + kind);
        const window = windows.get(control.handle);
        const container = control.parent < 0 ? window.client
            : window.controls[control.parent].inner;
        const index = window.controls.length;
        const id = "control" + shared.newId();
        // A window the page held already holds its controls too, which are taken over as well.
        const shown = window.prerendered ? [...container.children].find(e =>
            e.dataset.name === control.name && e.classList.contains(kind)) : undefined;
        const element = shown || builders[kind](id, control);
        if (!shown) {
            element.classList.add("control", kind);
            element.dataset.name = control.name;
        }
        if (kind === "button") {
            const mnemonic = element.querySelector("u.mnemonic");
            if (mnemonic)
                window.mnemonics.set(mnemonic.textContent.toLowerCase(), element);
            element.addEventListener("click", () =>
                post({ window: control.handle, control: index }));
        }
        const style = element.style;
        style.left = control.left + "px";
        style.top = control.top + "px";
        if (!control.autoSize) {
            style.width = control.width + "px";
            style.height = control.height + "px";
        }
        if (control.font)
            style.font = control.font;
        if (control.color)
            style.color = control.color;
        if (control.background)
            style.background = control.background;
        if (!shown)
            container.appendChild(element);
        window.controls.push({ element, inner: element });
    }

    function setTabOrder(handle, indices) {
        const window = windows.get(handle);
        window.tabs = indices.map(index => window.controls[index].element);
        window.tabs.forEach(element => { element.tabIndex = 0; });
    }

    // Tab and Shift+Tab go round the window's tab sequence; Alt and a caption's marked letter
    // press that button.
    function onKey(window, event) {
        if (event.key === "Tab" && !event.altKey && !event.ctrlKey && !event.metaKey) {
            const tabs = window.tabs;
            if (!tabs.length)
                return;
            event.preventDefault();
            const at = tabs.indexOf(document.activeElement);
            const step = event.shiftKey ? -1 : 1;
            const next = at < 0 ? (event.shiftKey ? tabs.length - 1 : 0)
                : (at + step + tabs.length) % tabs.length;
            tabs[next].focus();
            return;
        }
        if (event.altKey && !event.ctrlKey && !event.metaKey && event.key.length) {
            const letter = event.code.startsWith("Key") ? event.code.slice(3).toLowerCase()
                : event.key.toLowerCase();
            const button = window.mnemonics.get(letter);
            if (button) {
                event.preventDefault();
                button.focus();
                button.click();
            }
        }
    }

    return { createControl, setTabOrder, onKey };
}
