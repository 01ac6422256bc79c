// The controls of a window's client area, as the page shows them, and the keys that go round
// them (Tab) or press a button by its underlined letter.
function Controls(shared, elements) {
    const windows = shared.windows, post = shared.post;
    const make = elements.make, setCaption = elements.setCaption, addPicture = elements.addPicture;

    // A control's element with its caption, as the page shows it.
    function buildControl(id, kind, caption, options) {
        let element;
        if (kind === "button") {
            element = document.createElement("button");
            element.type = "button";
            element.tabIndex = -1;
            if (options.glyph)
                addPicture(element, options.glyph);
            const text = document.createElement("span");
            const mnemonic = setCaption(text, caption, options.mnemonic);
            text.setAttribute("elementtiming", "window");
            element.appendChild(text);
            if (options.wordWrap)
                element.classList.add("wrap");
            if (mnemonic)
                element.setAttribute("aria-keyshortcuts", "Alt+" + mnemonic.toUpperCase());
        } else if (kind === "groupbox") {
            element = document.createElement("div");
            element.setAttribute("role", "group");
            element.setAttribute("aria-labelledby", id + "-legend");
            const frame = make("div", "frame");
            const legend = make("span", "legend", id + "-legend");
            setCaption(legend, caption, options.mnemonic);
            legend.setAttribute("elementtiming", "window");
            element.append(frame, legend);
        } else if (kind === "panel" || kind === "heading") {
            element = document.createElement("div");
            element.classList.add("panel");
            if (kind === "heading") {
                element.setAttribute("role", "heading");
                element.setAttribute("aria-level", "1");
            }
            setCaption(element, caption, options.mnemonic);
            element.setAttribute("elementtiming", "window");
        } else {
            element = document.createElement("span");
            element.classList.add("label");
            setCaption(element, caption, options.mnemonic);
            element.setAttribute("elementtiming", "window");
        }
        element.classList.add("control", kind);
        element.dataset.name = options.name;
        return element;
    }

    function createControl(handle, parent, kind, caption, left, top, width, height, font, color,
        options) {
        const window = windows.get(handle);
        const container = parent < 0 ? window.client : window.controls[parent].inner;
        const index = window.controls.length;
        const id = "control" + shared.newId();
        // A window the page held already holds its controls too, which are taken over as well.
        const shown = window.prerendered ? [...container.children].find(e =>
            e.dataset.name === options.name && e.classList.contains(kind)) : undefined;
        const element = shown || buildControl(id, kind, caption, options);
        if (kind === "button") {
            const mnemonic = element.querySelector("u.mnemonic");
            if (mnemonic)
                window.mnemonics.set(mnemonic.textContent.toLowerCase(), element);
            element.addEventListener("click", () => post({ window: handle, control: index }));
        }
        element.style.left = left + "px";
        element.style.top = top + "px";
        if (!options.autoSize) {
            element.style.width = width + "px";
            element.style.height = height + "px";
        }
        if (font)
            element.style.font = font;
        if (color)
            element.style.color = color;
        if (options.background)
            element.style.background = options.background;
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
