// The application's modal boxes, as <dialog>s: caption, icon, text and a row of buttons.
function Boxes(shared, elements) {
    const boxes = shared.boxes, post = shared.post;
    const make = elements.make, titleBar = elements.titleBar, setCaption = elements.setCaption;
    const addPicture = elements.addPicture;

    // A box moves by its title bar, inside the view.
    function moveByTitleBar(dialog, bar) {
        bar.addEventListener("pointerdown", event => {
            if (event.button !== 0 || event.target.closest("button"))
                return;
            event.preventDefault();
            const offset = (dialog.style.translate || "0px 0px").split(" ").map(parseFloat);
            const x0 = offset[0], y0 = offset[1] ?? 0;
            const r = dialog.getBoundingClientRect();
            const view = document.documentElement;
            const x = event.clientX, y = event.clientY;
            bar.setPointerCapture(event.pointerId);
            const onMove = e => {
                const dx = Math.max(-r.left, Math.min(e.clientX - x, view.clientWidth - r.right));
                const dy = Math.max(-r.top, Math.min(e.clientY - y, view.clientHeight - r.bottom));
                dialog.style.translate = `${x0 + dx}px ${y0 + dy}px`;
            };
            const onUp = () => {
                bar.removeEventListener("pointermove", onMove);
                bar.removeEventListener("pointerup", onUp);
            };
            bar.addEventListener("pointermove", onMove);
            bar.addEventListener("pointerup", onUp);
        });
    }

    // Opens a modal box and returns its number; the index of the button chosen comes as an input
    // { box, answer }. Enter presses the focused button, else the default one; Escape and the
    // close box choose `escapeIndex`, or nothing where it is -1. `box`: the fields the page
    // protocol gives a box (protocol.json).
    function openBox(box) {
        const caption = box.caption, text = box.text, icon = box.icon, buttons = box.buttons;
        const defaultIndex = box.defaultIndex, escapeIndex = box.escapeIndex;
        const dialog = document.createElement("dialog");
        dialog.className = "box";
        // The text wraps within this share of the view's width (the page's style sheet).
        dialog.style.setProperty("--box-text-share", String(box.textShare));
        const number = shared.newId();
        const id = "box" + number;
        dialog.setAttribute("aria-labelledby", id + "-caption");
        dialog.setAttribute("aria-describedby", id + "-text");
        const { bar, close } = titleBar(id, caption, "Schließen");
        moveByTitleBar(dialog, bar);
        const body = document.createElement("div");
        body.className = "body";
        if (icon) {
            const glyph = addPicture(body, icon);
            glyph.setAttribute("role", "img");
            glyph.removeAttribute("aria-hidden");
            glyph.setAttribute("aria-label", box.iconName);
        }
        const paragraph = make("p", "text", id + "-text");
        paragraph.textContent = text;
        body.appendChild(paragraph);
        const row = document.createElement("div");
        row.className = "buttons";
        // Where the row stands below the text, as the box's description says (page.css).
        row.dataset.row = box.buttonRow;
        const pushButtons = buttons.map((caption, index) => {
            const button = document.createElement("button");
            button.type = "button";
            setCaption(button, caption, box.mnemonics[index]);
            row.appendChild(button);
            return button;
        });
        dialog.append(bar, body, row);
        document.body.appendChild(dialog);
        let answered = false;
        const answer = index => {
            if (answered)
                return;
            answered = true;
            dialog.close();
            dialog.remove();
            boxes.splice(boxes.indexOf(shown), 1);
            post({ box: number, answer: index });
        };
        // Tab and Shift+Tab go round the box's buttons and never leave it; Enter presses the
        // focused button, Space too, and both press the default one where the focus is on
        // none of them.
        const onKey = event => {
            if (event.altKey || event.ctrlKey || event.metaKey)
                return;
            const at = pushButtons.indexOf(document.activeElement);
            if (event.key === "Tab") {
                event.preventDefault();
                const step = event.shiftKey ? -1 : 1;
                const next = at < 0 ? (event.shiftKey ? pushButtons.length - 1 : defaultIndex)
                    : (at + step + pushButtons.length) % pushButtons.length;
                pushButtons[next].focus();
            } else if (event.key === "Enter") {
                event.preventDefault();
                answer(at < 0 ? defaultIndex : at);
            } else if (event.key === " " && at < 0) {
                // On a button, Space presses it as the button itself does, when it is let go.
                event.preventDefault();
                answer(defaultIndex);
            }
        };
        const shown = { onKey, dialog };
        boxes.push(shown);
        pushButtons.forEach((button, index) =>
            button.addEventListener("click", () => answer(index)));
        // Where the box has no answer for Escape, neither Escape nor the close box ends it.
        const escape = () => {
            if (escapeIndex >= 0)
                answer(escapeIndex);
        };
        close.addEventListener("click", escape);
        // A close that no button made (the browser's own, where Escape is pressed again and
        // again, or a script's): where the box may end without an answer it answers -1, which
        // the program takes as the core's answer of a box closed so; where it may not, it stays.
        dialog.addEventListener("close", () => {
            if (answered || !dialog.isConnected)
                return;
            if (escapeIndex >= 0) {
                answer(-1);
                return;
            }
            dialog.showModal();
            pushButtons[defaultIndex].focus();
        });
        dialog.addEventListener("cancel", event => {
            event.preventDefault();
            escape();
        });
        // A click beside the box, on the window behind it, on the box's own text or on its
        // close box would move the focus away from its buttons.
        dialog.addEventListener("mousedown", event => {
            if (!(event.target instanceof Element)
                || !pushButtons.includes(event.target.closest("button")))
                event.preventDefault();
        });
        dialog.addEventListener("copy", event => {
            event.preventDefault();
            event.clipboardData.setData("text/plain", box.copyText);
        });
        dialog.showModal();
        pushButtons[defaultIndex].focus();
        return number;
    }

    function dispose() {
        boxes.splice(0).forEach(box => box.dialog.remove());
    }

    return { openBox, dispose };
}
