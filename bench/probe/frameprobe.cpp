// frameprobe: starts one program on the current X display and watches it from outside, as a
// person would see it, with the X server's own record of drawing.
//
//   frameprobe [options] -- program [arguments]
//
// It reports, as one JSON line on stdout:
//   startup_ms     process start (just before fork) to the main window's final frame: the last
//                  drawing into it or move or resize of it, after which it neither changes nor
//                  moves for --quiet milliseconds (500);
//   startup_frames how many frames (drawings reported by the server) the window got by then, and
//   startup_wrong  how many of them were drawn while the window stood at a place or had a size
//                  other than its final one: each of those a user saw as a jump;
//   startup_differing  pixels of the final picture that differ from the reference (0 expected);
//   clicks         for every click: release of the mouse button to the final frame of the box it
//                  opens, by the same rule, with its frames, wrong frames and differing pixels;
//   maxrss_kb      the process's peak resident memory (getrusage of the ended child);
//   exit           its exit status after the main window was asked to close (WM_DELETE_WINDOW).
// With --instances N it starts N copies at once and reports only last_final_ms: process start to
// the final frame of the window that got there last.
//
// How a frame is seen: every new top-level window gets an X Damage object; each report of
// drawing into a watched window is one frame, and the window's place and size on the screen
// (root coordinates of its client area) is read at once; a move or resize counts as a change
// too. A reference is taken with --reference: the window's pixels once it has neither changed
// nor moved for a second. The same probe, the same rule and the same input are used for every
// program measured (docs/DESIGN.md, "The benchmark's method").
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

#include <algorithm>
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
    double timeoutSeconds = 30;
    int quietMs = 500; // a window stands once it has neither changed nor moved for this long
    int instances = 1;
    bool verbose = false;
    std::vector<char*> command;
};

[[noreturn]] void Usage(const std::string& problem)
{
    std::fprintf(stderr,
        "frameprobe: %s\n"
        "usage: frameprobe [--reference] --refdir DIR --main CAPTION --region WxH\n"
        "                  [--button NAME:X,Y:BOXCAPTION]... [--rounds N]\n"
        "                  [--timeout SECONDS] [--quiet MS] [--instances N] [--verbose]\n"
        "                  -- PROGRAM [ARGS]\n",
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
        else if (arg == "--quiet")
            options.quietMs = std::stoi(value("--quiet"));
        else if (arg == "--instances")
            options.instances = std::max(1, std::stoi(value("--instances")));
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

// Where a window's client area stands on the screen, and its size.
struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
};

struct Tracked {
    Damage damage = 0;
    std::string name;
    bool nameKnown = false;
    bool mapped = false;
    int width = 0;
    int height = 0;
    bool dirty = false;
    Clock::time_point lastDamage;
    Clock::time_point mappedAt;
    // Only for watched windows: every frame's geometry, the geometry now, the last change.
    bool watched = false;
    bool drawnUnwatched = false; // drawn into before it was watched, e.g. before it had its name
    bool geometryStale = true;
    std::optional<Geometry> geometry;
    std::vector<Geometry> frames;
    Clock::time_point firstFrame;
    Clock::time_point lastChange;
};

// A watched window once it stands: its final frame, and how many frames came at a wrong place.
struct Standing {
    Window window = 0;
    Clock::time_point firstFrame;
    Clock::time_point finalAt;
    int frames = 0;
    int wrong = 0;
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
        if (options_.instances > 1)
            return RunInstances();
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

        // The main window's final frame.
        const int quiet = options_.reference ? 1000 : options_.quietMs;
        const Standing shown = WaitStanding(options_.mainCaption, start, quiet);
        const Window main = shown.window;
        const auto mainImage = Grab(main, options_.regionWidth, options_.regionHeight);
        if (!mainImage)
            throw std::runtime_error("cannot read the main window");
        if (options_.reference) {
            WritePpm(*mainImage, options_.referenceDir + "/main.ppm");
        } else {
            json << ",\"startup_ms\":" << MillisecondsSince(start, shown.finalAt)
                 << ",\"first_frame_ms\":" << MillisecondsSince(start, shown.firstFrame)
                 << ",\"startup_frames\":" << shown.frames << ",\"startup_wrong\":" << shown.wrong
                 << ",\"startup_differing\":" << CountDifferences(*mainImage, *mainReference);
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
                const Standing opened = WaitStanding(button.boxCaption, clicked, quiet);
                const Window box = opened.window;
                const Tracked& tracked = windows_.at(box);
                const auto boxImage = Grab(box, tracked.width, tracked.height);
                if (!boxImage)
                    throw std::runtime_error("cannot read the box");
                if (options_.reference) {
                    WritePpm(*boxImage, path);
                } else {
                    json << (firstClick ? "" : ",") << "{\"button\":\"" << button.name
                         << "\",\"ms\":" << MillisecondsSince(clicked, opened.finalAt)
                         << ",\"first_frame_ms\":" << MillisecondsSince(clicked, opened.firstFrame)
                         << ",\"frames\":" << opened.frames << ",\"wrong\":" << opened.wrong
                         << ",\"differing\":" << CountDifferences(*boxImage, *boxReference) << '}';
                    firstClick = false;
                }
                WaitReady(box, 0);
                PressKey(XK_Return);
                WaitUnmapped(box);
            }
        }
        json << ']';

        // Closing as the window manager's close box would, then the process's peak memory.
        WaitReady(main, 100);
        CloseWindow(main);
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
        for (const pid_t child : instances_) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        instances_.clear();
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
            // The window manager moves the frame, not the client: any configure may have moved a
            // watched window.
            for (auto& [window, tracked] : windows_)
                tracked.geometryStale = true;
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
                it->second.mappedAt = Clock::now();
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

    std::optional<Geometry> GeometryOf(Window window)
    {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display_, window, &attributes))
            return std::nullopt;
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child))
            return std::nullopt;
        return Geometry { x, y, attributes.width, attributes.height };
    }

    // Clears the drawing reports of every window and, for the watched ones, records frames and
    // changes of place or size.
    void Observe()
    {
        for (auto& [window, tracked] : windows_) {
            const bool drawn = tracked.dirty;
            if (drawn) {
                // Drawing from here on raises a new notification, so none is missed.
                XDamageSubtract(display_, tracked.damage, None, None);
                tracked.dirty = false;
            }
            if (!tracked.watched) {
                tracked.drawnUnwatched = tracked.drawnUnwatched || drawn;
                continue;
            }
            if (!drawn && !tracked.geometryStale)
                continue;
            tracked.geometryStale = false;
            const auto now = GeometryOf(window);
            if (!now)
                continue;
            if (tracked.geometry != now) {
                Log("0x%lx stands at %d,%d %dx%d", window, now->x, now->y, now->width, now->height);
                tracked.geometry = now;
                tracked.lastChange = Clock::now();
            }
            if (drawn) {
                if (tracked.frames.empty())
                    tracked.firstFrame = tracked.lastDamage;
                tracked.frames.push_back(*now);
                tracked.lastChange = std::max(tracked.lastChange, tracked.lastDamage);
            }
        }
    }

    // From now on its frames are counted, beginning with any drawing not yet counted.
    static void Watch(Tracked& tracked)
    {
        tracked.watched = true;
        tracked.geometryStale = true;
        tracked.frames.clear();
        tracked.dirty = tracked.dirty || tracked.drawnUnwatched;
        tracked.drawnUnwatched = false;
    }

    Standing StandingOf(Window window) const
    {
        const Tracked& tracked = windows_.at(window);
        Standing standing { window, tracked.firstFrame, tracked.lastChange,
            static_cast<int>(tracked.frames.size()), 0 };
        for (const Geometry& frame : tracked.frames)
            standing.wrong += frame != *tracked.geometry;
        return standing;
    }

    // The first window of this caption drawn into after `after`, once it has a frame and has
    // neither changed nor moved for `quietMs`.
    Standing WaitStanding(const std::string& caption, Clock::time_point after, int quietMs)
    {
        Window chosen = 0;
        for (;;) {
            Pump(5);
            if (!chosen) {
                for (auto& [window, tracked] : windows_) {
                    if (tracked.mapped && (tracked.dirty || tracked.drawnUnwatched)
                        && tracked.lastDamage >= after && Named(window, caption)) {
                        chosen = window;
                        Watch(tracked);
                        break;
                    }
                }
            }
            Observe();
            if (!chosen)
                continue;
            const auto it = windows_.find(chosen);
            if (it == windows_.end())
                throw std::runtime_error("the window went away");
            if (!it->second.frames.empty() && MillisecondsSince(it->second.lastChange) >= quietMs) {
                Log("0x%lx stands", chosen);
                it->second.watched = false;
                return StandingOf(chosen);
            }
        }
    }

    // N copies started at once; process start to the last of their main windows' final frames.
    int RunInstances()
    {
        const Clock::time_point start = start_ = Clock::now();
        for (int i = 0; i < options_.instances; ++i) {
            const pid_t child = fork();
            if (child < 0)
                throw std::runtime_error("fork failed");
            if (child == 0) {
                close(XConnectionNumber(display_));
                execvp(options_.command[0], options_.command.data());
                std::perror("frameprobe: exec");
                _exit(127);
            }
            instances_.push_back(child);
        }
        std::vector<Window> mains;
        for (;;) {
            Pump(5);
            for (auto& [window, tracked] : windows_) {
                // A copy hidden under others gets no frame (the server draws nothing into what
                // nobody sees); it stands from its mapping until it changes or moves.
                if (!tracked.watched && tracked.mapped && Named(window, options_.mainCaption)) {
                    Watch(tracked);
                    tracked.lastChange = tracked.mappedAt;
                    mains.push_back(window);
                }
            }
            Observe();
            if (static_cast<int>(mains.size()) < options_.instances)
                continue;
            const bool allStand = std::all_of(mains.begin(), mains.end(), [&](Window window) {
                const Tracked& tracked = windows_.at(window);
                return MillisecondsSince(tracked.lastChange) >= options_.quietMs;
            });
            if (allStand)
                break;
        }
        Clock::time_point last = start;
        int wrong = 0;
        for (const Window window : mains) {
            const Standing standing = StandingOf(window);
            last = std::max(last, standing.finalAt);
            wrong += standing.wrong;
            CloseWindow(window);
        }
        for (const pid_t child : instances_) {
            while (waitpid(child, nullptr, WNOHANG) == 0) {
                if (Clock::now() > deadline_)
                    throw std::runtime_error("a copy did not end after its window was closed");
                usleep(2000);
            }
        }
        instances_.clear();
        std::printf("{\"program\":\"%s\",\"instances\":%d,\"last_final_ms\":%.3f,\"wrong\":%d}\n",
            Escaped(options_.command[0]).c_str(), options_.instances,
            MillisecondsSince(start, last), wrong);
        return 0;
    }

    void CloseWindow(Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // Waits until the window has the keyboard and has drawn nothing for `quietMs`.
    void WaitReady(Window window, int quietMs)
    {
        for (;;) {
            Pump(10);
            Observe();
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
    Clock::time_point start_;
    Window lastFocus_ = 0;
    Clock::time_point lastFocusLog_;
    std::vector<pid_t> instances_;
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
