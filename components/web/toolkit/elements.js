// The pieces every part of the page draws with: elements, captions with their underlined
// letter, the build's pictures, title bars, and the application icon.
function Elements() {
    let appIcon = null;        // the application icon's pixels the program gave, drawn when needed
    let drawnIcon = null;

    function make(tag, className, id) {
        const element = document.createElement(tag);
        if (className)
            element.className = className;
        if (id)
            element.id = id;
        return element;
    }

    // A caption as the program parsed it: the text shown, and where its mnemonic stands in it
    // (-1 for none), which is underlined. Returns the mnemonic, or null.
    function setCaption(element, text, mnemonicAt) {
        if (!(mnemonicAt >= 0 && mnemonicAt < text.length)) {
            if (text)
                element.append(text);
            return null;
        }
        const mnemonic = text[mnemonicAt];
        const u = document.createElement("u");
        u.className = "mnemonic";
        u.textContent = mnemonic;
        if (mnemonicAt > 0)
            element.append(text.slice(0, mnemonicAt));
        element.append(u);
        if (mnemonicAt + 1 < text.length)
            element.append(text.slice(mnemonicAt + 1));
        return mnemonic;
    }

    // A picture the build drew for the page (PagePictures, from the pictures' data files) put
    // at the end of `parent`, hidden from assistive technology.
    function addPicture(parent, name) {
        parent.insertAdjacentHTML("beforeend", PagePictures[name]);
        const picture = parent.lastElementChild;
        picture.setAttribute("class", "glyph");
        picture.setAttribute("aria-hidden", "true");
        return picture;
    }

    // A title bar: the caption (its id `id`-caption) and a close box outside the tab sequence.
    function titleBar(id, caption, closeName) {
        const bar = make("div", "titlebar");
        const title = make("span", "caption", id + "-caption");
        title.textContent = caption;
        const close = make("button", "closebox");
        close.type = "button";
        close.tabIndex = -1;
        close.title = "Schließen";
        close.setAttribute("aria-label", closeName);
        close.textContent = "\u2715";
        bar.append(title, close);
        return { bar, title, close };
    }

    function setIcon(width, height, rgba) {
        appIcon = { width, height, rgba };
    }

    // The application icon, given as the program decoded it, drawn into a data URL.
    function drawIcon() {
        if (!appIcon || !(appIcon.width > 0 && appIcon.height > 0))
            return null;
        const canvas = document.createElement("canvas");
        canvas.width = appIcon.width;
        canvas.height = appIcon.height;
        canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(appIcon.rgba),
            appIcon.width, appIcon.height), 0, 0);
        return canvas.toDataURL("image/png");
    }

    // The title bar's and the task bar's picture of the application icon: the page's own icon
    // file, which a site's image policy of 'self' allows; where the page has none that loads,
    // the icon the program gave, drawn here. A picture the page shows already (`shown`) is kept,
    // and replaced only where it did not load.
    function iconImage(shown) {
        const image = shown || make("img", "icon");
        image.alt = "";
        const drawn = () => drawnIcon ?? (drawnIcon = drawIcon());
        if (shown && image.complete && !image.naturalWidth && drawn())
            image.src = drawn();
        image.addEventListener("error", () => {
            if (drawn())
                image.src = drawn();
        }, { once: true });
        if (shown)
            return image;
        const own = document.querySelector('link[rel~="icon"]');
        const source = own ? own.href : drawn();
        if (source)
            image.src = source;
        return image;
    }

    return { make, setCaption, addPicture, titleBar, setIcon, iconImage };
}
