// frameprobe: starts one program on the current X display and watches it from outside, as a
// person would see it, with the X server's own record of drawing.
//
//   frameprobe [options] -- program [arguments]
//
// It reports, as one JSON line on stdout:
//   startup_ms   process start (just before fork) to the first frame of the main window whose
//                pixels match the reference image of that window;
//   clicks       for every click: button press to the first frame of the box it opens that
//                matches the box's reference image;
//   maxrss_kb    the process's peak resident memory (getrusage of the ended child);
//   exit         its exit status after the main window was asked to close (WM_DELETE_WINDOW).
//
// How a frame is seen: every new top-level window gets an X Damage object; whenever the server
// reports drawing into a window of the wanted caption, the probe reads its pixels back (MIT-SHM
// where the server has it) and compares them with the reference. A reference is taken with
// --reference: the window's pixels once it has drawn nothing for a second. The same probe, the
// same rule and the same input are used for every program measured.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct ButtonToClick {
    std::string name;
    int x = 0; // centre in the main window's client coordinates
    int y = 0;
    std::string boxCaption;
};

struct Options {
    bool reference = false;
    std::string referenceDir = ".";
    std::string mainCaption;
    int regionWidth = 0; // compared part of the main window, from its top-left corner
    int regionHeight = 0;
    std::vector<ButtonToClick> buttons;
    int rounds = 1;
    double tolerance = 0.0; // share of pixels that may differ from the reference
    double timeoutSeconds = 30;
    bool verbose = false;
    std::vector<char*> command;
};

[[noreturn]] void Usage(const std::string& problem)
{
    std::fprintf(stderr,
        "frameprobe: %s\n"
        "usage: frameprobe [--reference] --refdir DIR --main CAPTION --region WxH\n"
        "                  [--button NAME:X,Y:BOXCAPTION]... [--rounds N] [--tolerance F]\n"
        "                  [--timeout SECONDS] -- PROGRAM [ARGS]\n",
        problem.c_str());
    std::exit(2);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    int i = 1;
    auto value = [&](const char* name) -> std::string {
        if (i + 1 >= argc)
            Usage(std::string("missing value for ") + name);
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            for (++i; i < argc; ++i)
                options.command.push_back(argv[i]);
            break;
        }
        if (arg == "--reference")
            options.reference = true;
        else if (arg == "--refdir")
            options.referenceDir = value("--refdir");
        else if (arg == "--main")
            options.mainCaption = value("--main");
        else if (arg == "--region") {
            if (std::sscanf(
                    value("--region").c_str(), "%dx%d", &options.regionWidth, &options.regionHeight)
                != 2)
                Usage("--region wants WxH");
        } else if (arg == "--button") {
            const std::string given = value("--button");
            const auto colon = given.find(':');
            const auto second = given.find(':', colon + 1);
            ButtonToClick button;
            if (colon == std::string::npos || second == std::string::npos
                || std::sscanf(given.substr(colon + 1, second - colon - 1).c_str(), "%d,%d",
                       &button.x, &button.y)
                    != 2)
                Usage("--button wants NAME:X,Y:BOXCAPTION");
            button.name = given.substr(0, colon);
            button.boxCaption = given.substr(second + 1);
            options.buttons.push_back(button);
        } else if (arg == "--rounds")
            options.rounds = std::stoi(value("--rounds"));
        else if (arg == "--tolerance")
            options.tolerance = std::stod(value("--tolerance"));
        else if (arg == "--verbose")
            options.verbose = true;
        else if (arg == "--timeout")
            options.timeoutSeconds = std::stod(value("--timeout"));
        else
            Usage("unknown option " + arg);
    }
    if (options.command.empty() || options.mainCaption.empty() || options.regionWidth <= 0)
        Usage("a program, --main and --region are needed");
    options.command.push_back(nullptr);
    return options;
}

// X errors are expected (a window read while it is being unmapped, or after it was destroyed);
// they only make that one read fail.
int xErrors = 0;
int CountError(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

// A picture of a window's pixels, 0xRRGGBB per pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

void WritePpm(const Image& image, const std::string& path)
{
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << image.width << ' ' << image.height << "\n255\n";
    for (const std::uint32_t pixel : image.pixels) {
        const char rgb[3] = { static_cast<char>((pixel >> 16) & 0xff),
            static_cast<char>((pixel >> 8) & 0xff), static_cast<char>(pixel & 0xff) };
        file.write(rgb, 3);
    }
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

std::optional<Image> ReadPpm(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    if (!(file >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255)
        return std::nullopt;
    file.get();
    Image image { width, height, {} };
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::uint32_t& pixel : image.pixels) {
        unsigned char rgb[3];
        file.read(reinterpret_cast<char*>(rgb), 3);
        pixel = (std::uint32_t { rgb[0] } << 16) | (std::uint32_t { rgb[1] } << 8) | rgb[2];
    }
    if (!file)
        return std::nullopt;
    return image;
}

std::size_t CountDifferences(const Image& a, const Image& b)
{
    if (a.width != b.width || a.height != b.height)
        return a.pixels.size() + b.pixels.size() + 1;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        differing += ((a.pixels[i] ^ b.pixels[i]) & 0xffffffu) != 0;
    return differing;
}

struct Tracked {
    Damage damage = 0;
    std::string name;
    bool nameKnown = false;
    bool mapped = false;
    int width = 0;
    int height = 0;
    bool dirty = false;
    Clock::time_point lastDamage;
};

class Probe {
public:
    explicit Probe(Options options)
        : options_(std::move(options))
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            throw std::runtime_error("cannot open the X display");
        XSetErrorHandler(CountError);
        root_ = XDefaultRootWindow(display_);
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error))
            throw std::runtime_error("the X server has no DAMAGE extension");
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(display_, &error, &error, &major, &minor))
            throw std::runtime_error("the X server has no XTEST extension");
        useShm_ = XShmQueryExtension(display_) == True;
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        // The pointer starts in the corner, away from every window and its hover effects.
        XTestFakeMotionEvent(display_, -1, 0, 0, CurrentTime);
        XSync(display_, False);
    }

    ~Probe()
    {
        for (auto& [size, segment] : shm_) {
            XShmDetach(display_, &segment.info);
            XDestroyImage(segment.image);
            shmdt(segment.info.shmaddr);
        }
        XCloseDisplay(display_);
    }

    int Run()
    {
        deadline_ = Clock::now()
            + std::chrono::milliseconds(static_cast<long>(options_.timeoutSeconds * 1000));
        // Read before the clock starts, so that the probe is free to watch from the first moment.
        std::optional<Image> mainReference;
        if (!options_.reference) {
            mainReference = ReadPpm(options_.referenceDir + "/main.ppm");
            if (!mainReference)
                throw std::runtime_error("no reference image main.ppm; run with --reference");
        }
        const Clock::time_point start = start_ = Clock::now();
        child_ = fork();
        if (child_ < 0)
            throw std::runtime_error("fork failed");
        if (child_ == 0) {
            close(XConnectionNumber(display_));
            execvp(options_.command[0], options_.command.data());
            std::perror("frameprobe: exec");
            _exit(127);
        }

        std::ostringstream json;
        json << "{\"program\":\"" << Escaped(options_.command[0]) << '"';

        // The main window's first frame.
        Window main = 0;
        double firstDamage = -1;
        if (options_.reference) {
            main = WaitSettled(options_.mainCaption, std::nullopt, 1000);
            WritePpm(Grab(main, options_.regionWidth, options_.regionHeight).value(),
                options_.referenceDir + "/main.ppm");
        } else {
            main = WaitMatching(options_.mainCaption, *mainReference, start, &firstDamage);
            json << ",\"startup_ms\":" << MillisecondsSince(start, matchedAt_)
                 << ",\"first_damage_ms\":" << firstDamage << ",\"startup_reads\":" << reads_;
        }

        // The clicks, each answered with Return once its box has settled.
        json << ",\"clicks\":[";
        bool firstClick = true;
        for (int round = 0; round < options_.rounds; ++round) {
            for (const ButtonToClick& button : options_.buttons) {
                WaitReady(main, 300);
                const std::string path = options_.referenceDir + "/box-" + button.name + ".ppm";
                std::optional<Image> boxReference;
                if (!options_.reference) {
                    boxReference = ReadPpm(path);
                    if (!boxReference)
                        throw std::runtime_error("no reference image " + path);
                }
                const Clock::time_point clicked = Click(main, button.x, button.y);
                Window box = 0;
                if (options_.reference) {
                    box = WaitSettled(button.boxCaption, clicked, 800);
                    const Tracked& tracked = windows_.at(box);
                    WritePpm(Grab(box, tracked.width, tracked.height).value(), path);
                } else {
                    reads_ = 0;
                    box = WaitMatching(button.boxCaption, *boxReference, clicked, nullptr);
                    json << (firstClick ? "" : ",") << "{\"button\":\"" << button.name
                         << "\",\"ms\":" << MillisecondsSince(clicked, matchedAt_)
                         << ",\"reads\":" << reads_ << '}';
                    firstClick = false;
                }
                WaitReady(box, 100);
                PressKey(XK_Return);
                WaitUnmapped(box);
            }
        }
        json << ']';

        // Closing as the window manager's close box would, then the process's peak memory.
        WaitReady(main, 100);
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = main;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, main, False, NoEventMask, &event);
        XFlush(display_);
        int status = 0;
        rusage usage {};
        while (wait4(child_, &status, WNOHANG, &usage) == 0) {
            if (Clock::now() > deadline_)
                throw std::runtime_error("the program did not end after its window was closed");
            usleep(2000);
        }
        child_ = 0;
        const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        json << ",\"maxrss_kb\":" << usage.ru_maxrss << ",\"exit\":" << exitCode
             << ",\"x_errors\":" << xErrors << '}';
        std::printf("%s\n", json.str().c_str());
        return exitCode == 0 ? 0 : 1;
    }

    void KillChild()
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            child_ = 0;
        }
    }

private:
    static std::string Escaped(const std::string& text)
    {
        std::string out;
        for (const char c : text) {
            if (c == '"' || c == '\\')
                out += '\\';
            out += c;
        }
        return out;
    }

    std::string NameOf(Window window)
    {
        for (const Atom property : { netWmName_, Atom { XA_WM_NAME } }) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, window, property, 0, 1024, False, AnyPropertyType,
                    &type, &format, &count, &after, &data)
                    == Success
                && data) {
                std::string name(reinterpret_cast<char*>(data), count);
                XFree(data);
                if (format == 8)
                    return name;
            }
        }
        return {};
    }

    // Handles one event; tracks the top-level windows and marks those drawn into.
    void Handle(const XEvent& event)
    {
        if (event.type == damageEvent_ + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (auto it = windows_.find(damage.drawable); it != windows_.end()) {
                it->second.dirty = true;
                it->second.lastDamage = Clock::now();
            }
            return;
        }
        switch (event.type) {
        case CreateNotify: {
            const XCreateWindowEvent& created = event.xcreatewindow;
            if (created.parent != root_ || created.override_redirect)
                break;
            Tracked& tracked = windows_[created.window];
            tracked.width = created.width;
            tracked.height = created.height;
            XSelectInput(display_, created.window, StructureNotifyMask | PropertyChangeMask);
            tracked.damage = XDamageCreate(display_, created.window, XDamageReportNonEmpty);
            Log("created 0x%lx %dx%d", created.window, created.width, created.height);
            break;
        }
        case ConfigureNotify:
            if (auto it = windows_.find(event.xconfigure.window); it != windows_.end()) {
                it->second.width = event.xconfigure.width;
                it->second.height = event.xconfigure.height;
                Log("configured 0x%lx %dx%d", event.xconfigure.window, event.xconfigure.width,
                    event.xconfigure.height);
            }
            break;
        case MapNotify:
            if (auto it = windows_.find(event.xmap.window); it != windows_.end()) {
                it->second.mapped = true;
                Log("mapped 0x%lx", event.xmap.window);
            }
            break;
        case UnmapNotify:
            if (auto it = windows_.find(event.xunmap.window); it != windows_.end()) {
                it->second.mapped = false;
                Log("unmapped 0x%lx", event.xunmap.window);
            }
            break;
        case DestroyNotify:
            windows_.erase(event.xdestroywindow.window);
            break;
        case PropertyNotify:
            if (auto it = windows_.find(event.xproperty.window); it != windows_.end())
                it->second.nameKnown = false;
            break;
        default:
            break;
        }
    }

    template <class... Args> void Log(const char* format, Args... args)
    {
        if (options_.verbose) {
            std::fprintf(stderr, "frameprobe %8.1f ms: ", MillisecondsSince(start_));
            std::fprintf(stderr, format, args...);
            std::fputc('\n', stderr);
        }
    }

    // Waits up to `timeout` for events and handles all that have come.
    void Pump(int timeoutMs)
    {
        if (XPending(display_) == 0) {
            pollfd descriptor { XConnectionNumber(display_), POLLIN, 0 };
            poll(&descriptor, 1, timeoutMs);
        }
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Handle(event);
        }
        if (Clock::now() > deadline_)
            throw std::runtime_error("timed out");
        int status = 0;
        if (child_ > 0 && waitpid(child_, &status, WNOHANG) == child_) {
            child_ = 0;
            throw std::runtime_error("the program ended early");
        }
    }

    Tracked* Named(Window window, const std::string& caption)
    {
        auto it = windows_.find(window);
        if (it == windows_.end())
            return nullptr;
        if (!it->second.nameKnown) {
            it->second.name = NameOf(window);
            it->second.nameKnown = true;
        }
        return it->second.name == caption ? &it->second : nullptr;
    }

    // Reads a window's pixels from its top-left corner; nothing while it cannot be read.
    std::optional<Image> Grab(Window window, int width, int height)
    {
        ++reads_;
        Image image { width, height, {} };
        image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        XImage* ximage = nullptr;
        if (useShm_) {
            ShmSegment& segment = SegmentFor(width, height);
            // Waits for the reply; fails (and the error handler counts) while unreadable.
            if (!XShmGetImage(display_, window, segment.image, 0, 0, AllPlanes))
                return std::nullopt;
            ximage = segment.image;
        } else {
            ximage = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
            if (!ximage)
                return std::nullopt;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.pixels[static_cast<std::size_t>(y * width + x)]
                    = static_cast<std::uint32_t>(XGetPixel(ximage, x, y)) & 0xffffffu;
        }
        if (!useShm_)
            XDestroyImage(ximage);
        return image;
    }

    struct ShmSegment {
        XShmSegmentInfo info {};
        XImage* image = nullptr;
    };

    ShmSegment& SegmentFor(int width, int height)
    {
        const auto key = std::make_pair(width, height);
        if (auto it = shm_.find(key); it != shm_.end())
            return it->second;
        // The image keeps a pointer to its segment's description: build it in place.
        ShmSegment& segment = shm_[key];
        const int screen = XDefaultScreen(display_);
        segment.image = XShmCreateImage(display_, XDefaultVisual(display_, screen),
            static_cast<unsigned>(XDefaultDepth(display_, screen)), ZPixmap, nullptr, &segment.info,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
        segment.info.shmid = shmget(IPC_PRIVATE,
            static_cast<std::size_t>(segment.image->bytes_per_line)
                * static_cast<std::size_t>(height),
            IPC_CREAT | 0600);
        segment.info.shmaddr = segment.image->data
            = static_cast<char*>(shmat(segment.info.shmid, nullptr, 0));
        segment.info.readOnly = False;
        XShmAttach(display_, &segment.info);
        XSync(display_, False);
        shmctl(segment.info.shmid, IPC_RMID, nullptr); // freed once both sides detach
        return segment;
    }

    // The first window of this caption, drawn into after `after`, whose pixels match
    // `reference` closely enough; `matchedAt_` is when the matching read was asked for.
    Window WaitMatching(const std::string& caption, const Image& reference, Clock::time_point after,
        double* firstDamage)
    {
        const auto allowed = static_cast<std::size_t>(
            options_.tolerance * static_cast<double>(reference.pixels.size()));
        for (;;) {
            Pump(50);
            for (auto& [window, tracked] : windows_) {
                if (!tracked.dirty || !tracked.mapped || !Named(window, caption)
                    || tracked.lastDamage < after)
                    continue;
                if (firstDamage && *firstDamage < 0)
                    *firstDamage = MillisecondsSince(after, tracked.lastDamage);
                // Drawing from here on raises a new notification, so none is missed.
                XDamageSubtract(display_, tracked.damage, None, None);
                tracked.dirty = false;
                if (tracked.width < reference.width || tracked.height < reference.height)
                    continue;
                const Clock::time_point asked = Clock::now();
                const auto image = Grab(window, reference.width, reference.height);
                const std::size_t differing
                    = image ? CountDifferences(*image, reference) : reference.pixels.size();
                Log("read 0x%lx: %zu pixels differ", window, differing);
                if (differing <= allowed) {
                    matchedAt_ = asked;
                    return window;
                }
            }
        }
    }

    // The first window of this caption shown after `after` (any, if not given), once nothing
    // has been drawn into it for `quietMs`.
    Window WaitSettled(
        const std::string& caption, std::optional<Clock::time_point> after, int quietMs)
    {
        for (;;) {
            Pump(20);
            for (auto& [window, tracked] : windows_) {
                if (tracked.dirty) {
                    XDamageSubtract(display_, tracked.damage, None, None);
                    tracked.dirty = false;
                }
                if (!tracked.mapped || !Named(window, caption)
                    || tracked.lastDamage == Clock::time_point {}
                    || (after && tracked.lastDamage < *after))
                    continue;
                if (MillisecondsSince(tracked.lastDamage) >= quietMs) {
                    Log("settled 0x%lx", window);
                    return window;
                }
            }
        }
    }

    // Waits until the window has the keyboard and has drawn nothing for `quietMs`.
    void WaitReady(Window window, int quietMs)
    {
        for (;;) {
            Pump(10);
            for (auto& [w, tracked] : windows_) {
                if (tracked.dirty) {
                    XDamageSubtract(display_, tracked.damage, None, None);
                    tracked.dirty = false;
                }
            }
            const auto it = windows_.find(window);
            if (it == windows_.end())
                throw std::runtime_error("the window went away");
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display_, &focus, &revert);
            if (focus == window && MillisecondsSince(it->second.lastDamage) >= quietMs)
                return;
            if (focus != lastFocus_ || MillisecondsSince(lastFocusLog_) > 1000) {
                lastFocusLog_ = Clock::now();
                Log("focus 0x%lx, waiting for 0x%lx", focus, window);
            }
            lastFocus_ = focus;
        }
    }

    void WaitUnmapped(Window window)
    {
        for (;;) {
            const auto it = windows_.find(window);
            if (it == windows_.end() || !it->second.mapped)
                return;
            Pump(10);
        }
    }

    Clock::time_point Click(Window window, int x, int y)
    {
        int screenX = 0;
        int screenY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, root_, x, y, &screenX, &screenY, &child);
        XTestFakeMotionEvent(display_, -1, screenX, screenY, CurrentTime);
        XSync(display_, False);
        // The button's hover highlight is drawn before the click, not during the measured time.
        const Clock::time_point hovered = Clock::now();
        while (MillisecondsSince(hovered) < 50)
            Pump(10);
        // A button acts on its release; the time is taken from there.
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XSync(display_, False);
        const Clock::time_point down = Clock::now();
        while (MillisecondsSince(down) < 30)
            Pump(10);
        const Clock::time_point released = Clock::now();
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        // Back to the corner, so that no box opens under the pointer.
        XTestFakeMotionEvent(display_, -1, 0, 0, CurrentTime);
        XFlush(display_);
        Log("clicked at %d,%d", screenX, screenY);
        return released;
    }

    void PressKey(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    Options options_;
    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    bool useShm_ = false;
    Atom netWmName_ = 0;
    Atom protocols_ = 0;
    Atom deleteWindow_ = 0;
    std::map<Window, Tracked> windows_;
    std::map<std::pair<int, int>, ShmSegment> shm_;
    pid_t child_ = 0;
    Clock::time_point deadline_;
    Clock::time_point matchedAt_;
    Clock::time_point start_;
    Window lastFocus_ = 0;
    Clock::time_point lastFocusLog_;
    int reads_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    Options options = ParseOptions(argc, argv);
    std::unique_ptr<Probe> probe;
    try {
        probe = std::make_unique<Probe>(std::move(options));
        return probe->Run();
    } catch (const std::exception& error) {
        if (probe)
            probe->KillChild();
        std::printf("{\"error\":\"%s\"}\n", error.what());
        return 1;
    }
}
