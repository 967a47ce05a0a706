// bench_launch: starts a program and watches the X server for the moment its
// window is first drawn.
//
//   bench_launch --title TITLE [--rss] [--trace] -- PROGRAM [ARGS...]
//
// It asks the server for notice of every top-level window (SubstructureNotify
// on the root window) before starting the program, puts a damage monitor on
// each new top-level window as it is created (before it can be mapped, so no
// drawing is missed), and prints, in milliseconds from the start:
//   map   the window titled TITLE was mapped
//   paint the first drawing into it that leaves anything but black (a new
//         window starts black; the toolkit draws each frame in one go from
//         its back buffer, so this is its first frame, complete)
// With --rss it then waits 500 ms and adds the program's resident memory.
// The program is ended afterwards. Nothing in the program is changed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/procstat.hpp"

namespace {

using Clock = std::chrono::steady_clock;

int ignore_errors(Display*, XErrorEvent*) { return 0; }  // windows may vanish at any time

std::string window_title(Display* d, Window w) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(d, w, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Whether any pixel of the window is other than black.
bool has_content(Display* d, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a) || a.width <= 0 || a.height <= 0) return false;
    XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool content = false;
    for (int y = 0; y < a.height && !content; ++y)
        for (int x = 0; x < a.width && !content; ++x)
            if (XGetPixel(image, x, y) & 0xffffff) content = true;
    XDestroyImage(image);
    return content;
}

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

void end_child(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    std::string title;
    bool rss = false, trace = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--title" && i + 1 < argc)
            title = argv[++i];
        else if (arg == "--rss")
            rss = true;
        else if (arg == "--trace")
            trace = true;
        else if (arg == "--") {
            ++i;
            break;
        } else {
            std::fprintf(stderr, "usage: bench_launch --title TITLE [--rss] [--trace] -- PROGRAM [ARGS...]\n");
            return 2;
        }
    }
    if (i >= argc || title.empty()) {
        std::fprintf(stderr, "bench_launch: a title and a program are needed\n");
        return 2;
    }

    // A busy server may turn a connection away for a moment.
    Display* d = nullptr;
    for (int attempt = 0; attempt < 40 && !d; ++attempt) {
        d = XOpenDisplay(nullptr);
        if (!d) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!d) {
        std::fprintf(stderr, "bench_launch: no display\n");
        return 1;
    }
    int damage_event, damage_error;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error)) {
        std::fprintf(stderr, "bench_launch: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::perror("bench_launch: exec");
        _exit(127);
    }

    std::map<Window, Damage> watched;
    Window target = 0;
    double map_ms = -1, paint_ms = -1;
    const double give_up_ms = 60000;
    while (paint_ms < 0 || trace) {
        if (trace && paint_ms >= 0 && ms_since(t0) > paint_ms + 1500) break;
        if (ms_since(t0) > give_up_ms) break;
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "bench_launch: the program ended before its window was drawn\n");
                return 1;
            }
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            Window w = e.xcreatewindow.window;
            watched[w] = XDamageCreate(d, w, trace ? XDamageReportRawRectangles : XDamageReportNonEmpty);
            if (trace) std::printf("%8.2f create %lx\n", ms_since(t0), w);
        } else if (e.type == MapNotify) {
            Window w = e.xmap.window;
            std::string name = window_title(d, w);
            if (trace) std::printf("%8.2f map %lx \"%s\"\n", ms_since(t0), w, name.c_str());
            if (!target && name == title && watched.count(w)) {
                target = w;
                map_ms = ms_since(t0);
            }
        } else if (e.type == damage_event + XDamageNotify) {
            auto* n = reinterpret_cast<XDamageNotifyEvent*>(&e);
            if (trace)
                std::printf("%8.2f damage %lx %dx%d+%d+%d\n", ms_since(t0), n->drawable, n->area.width, n->area.height,
                            n->area.x, n->area.y);
            XDamageSubtract(d, n->damage, None, None);
            if (n->drawable != target || paint_ms >= 0) continue;
            // Drawing arrived. Whatever else arrived before the server
            // answers the next request is taken in too, then the window's
            // pixels are read: the server clears a new window to black, and
            // the first drawing may be no more than that.
            double last = ms_since(t0);
            XSync(d, False);
            while (XPending(d)) {
                XEvent more;
                XNextEvent(d, &more);
                if (more.type == damage_event + XDamageNotify) {
                    auto* m = reinterpret_cast<XDamageNotifyEvent*>(&more);
                    XDamageSubtract(d, m->damage, None, None);
                    if (m->drawable == target) last = ms_since(t0);
                } else if (more.type == CreateNotify && more.xcreatewindow.parent == root) {
                    Window w = more.xcreatewindow.window;
                    watched[w] = XDamageCreate(d, w, XDamageReportNonEmpty);
                }
            }
            if (has_content(d, target)) paint_ms = last;
        }
    }
    long rss_kib = -1;
    if (rss && paint_ms >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        rss_kib = bench::resident_kib(std::to_string(pid));
    }
    end_child(pid);
    if (paint_ms < 0) {
        std::fprintf(stderr, "bench_launch: no window \"%s\" was drawn\n", title.c_str());
        return 1;
    }
    std::printf("map_ms %.3f\npaint_ms %.3f\n", map_ms, paint_ms);
    if (rss) std::printf("rss_kib %ld\n", rss_kib);
    return 0;
}
