// The dialogs and the clipboard on a real X display (run under Xvfb): a
// helper process finds each new window, puts the pointer on it and types the
// keys a user would; another reads the clipboard's text back as any other
// program reads it. (Helpers are processes, not threads: the window system's
// own message box forks, which another thread using Xlib could stall.)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/zemlo.h"
#include "platform/message_box.h"
#include "registry/registry.h"

namespace {

int g_failed = 0, g_passed = 0;

// Every wait below is for an event that comes as soon as the machine lets the
// programs run; the bound only ends a wait that would never end. It counts
// snoozes rather than reading a clock, so a loaded machine only stretches it
// (12,000 snoozes of 5 ms: a minute at the least; the test's own time-out is
// longer).
constexpr int kNeverComes = 12000;

// Checks ready() in short snoozes until it holds or the bound has passed.
bool wait_until(const std::function<bool()> &ready) {
    for (int snoozes = 0; !ready(); snoozes++) {
        if (snoozes >= kNeverComes) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void check(bool ok, const std::string &what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    ok ? ++g_passed : ++g_failed;
}

std::set<Window> viewable_windows(Display *dpy) {
    std::set<Window> found;
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable) found.insert(kids[i]);
        }
        XFree(kids);
    }
    return found;
}

// A key stroke: a key sym, with Alt held when asked. An Alt stroke closes
// the window as its key goes down; the fingers lift once the window is gone.
struct Stroke {
    KeySym sym;
    bool alt = false;
};

void key_down(Display *dpy, const Stroke &s) {
    if (s.alt) XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Alt_L), True, 0);
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, s.sym), True, 0);
}

void key_up(Display *dpy, const Stroke &s) {
    XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, s.sym), False, 0);
    if (s.alt) XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, XK_Alt_L), False, 0);
}

std::vector<Stroke> typed(const std::string &text) {
    std::vector<Stroke> keys;
    for (char c : text) keys.push_back({KeySym(c)});
    return keys;
}

// Windows come and go while they are listed: an error about one that has
// just gone is no reason to stop.
int ignore_x_error(Display *, XErrorEvent *) { return 0; }

// The windows on the screen now, before a command opens its own.
std::set<Window> windows_now() {
    std::set<Window> found;
    auto saved = XSetErrorHandler(ignore_x_error);
    if (Display *dpy = XOpenDisplay(nullptr)) {
        found = viewable_windows(dpy);
        XCloseDisplay(dpy);
    }
    XSetErrorHandler(saved);
    return found;
}

// True once the window shows something other than black (it has been drawn).
bool drawn(Display *dpy, Window w, const XWindowAttributes &a) {
    XImage *img = XGetImage(dpy, w, a.width / 2, a.height - 4, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    bool lit = (XGetPixel(img, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(img);
    return lit;
}

// The window's picture, empty once it is gone: it changes when the window
// has answered a key.
std::string picture(Display *dpy, Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable) return {};
    XImage *img = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!img) return {};
    std::string bytes(img->data, size_t(img->bytes_per_line) * size_t(img->height));
    XDestroyImage(img);
    return bytes;
}

// Helper: waits for a window that was not there before and has been drawn,
// gives it the keyboard as a window manager would, then types into it. The
// first key goes alone, and the helper waits until the window has answered
// it (drawn something else or gone): the window has then taken the focus
// too. The others are typed ahead: the window's program (the probe) is
// stopped meanwhile and then reads them all at once, as after a moment of
// busy work. Once typing, the helper finishes even when told to stop: a key
// left down would reach the next window.
int answer_next_window(const std::set<Window> &before, const std::vector<Stroke> &keys) {
    XSetErrorHandler(ignore_x_error);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    Window target = 0;
    XWindowAttributes a{};
    wait_until([&] {
        for (Window w : viewable_windows(dpy))
            if (!before.count(w) && XGetWindowAttributes(dpy, w, &a) && drawn(dpy, w, a)) target = w;
        return target != 0;
    });
    if (!target) {
        std::fprintf(stderr, "helper: no new window was shown\n");
        XCloseDisplay(dpy);
        return 1;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, a.x + a.width / 2, a.y + 8);
    XSetInputFocus(dpy, target, RevertToPointerRoot, CurrentTime);
    std::vector<Stroke> lifted_later;
    for (size_t i = 0; i < keys.size(); i++) {
        const Stroke &k = keys[i];
        const std::string shown = i == 0 ? picture(dpy, target) : "";
        if (i == 1) kill(getppid(), SIGSTOP);
        key_down(dpy, k);
        if (k.alt) lifted_later.push_back(k);
        else key_up(dpy, k);
        XSync(dpy, False);
        if (i == 0) wait_until([&] { return picture(dpy, target) != shown; });
    }
    if (keys.size() > 1) kill(getppid(), SIGCONT);
    if (!lifted_later.empty()) {
        wait_until([&] { return !viewable_windows(dpy).count(target); });
        for (const Stroke &k : lifted_later) key_up(dpy, k);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return 0;
}

// Helper: asks for the clipboard's text, as any program pasting does, and
// writes what it got to a file.
int paste_into(const char *file) {
    std::string text = "<no answer>";
    if (Display *dpy = XOpenDisplay(nullptr)) {
        Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
        Atom into = XInternAtom(dpy, "PROBE_PASTE", False);
        XConvertSelection(dpy, clipboard, utf8, into, w, CurrentTime);
        XFlush(dpy);
        XEvent ev;
        if (wait_until([&] { return XCheckTypedWindowEvent(dpy, w, SelectionNotify, &ev) == True; })) {
            text = "<refused>";
            Atom type;
            int format;
            unsigned long n, left;
            unsigned char *data = nullptr;
            if (ev.xselection.property != None &&
                XGetWindowProperty(dpy, w, into, 0, 1 << 20, False, AnyPropertyType, &type, &format, &n, &left,
                                   &data) == Success && data)
                text = std::string(reinterpret_cast<char *>(data), n);
            if (data) XFree(data);
        }
        XCloseDisplay(dpy);
    }
    std::ofstream(file, std::ios::binary) << text;
    return 0;
}

// Starts this program again as a helper with the given words.
pid_t start_helper(const std::vector<std::string> &words) {
    std::vector<std::string> args = {"/proc/self/exe"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Ends an answering helper once its command has returned: one still looking
// for a window would look in vain (the command showed none), while one that
// is typing finishes first.
void stop_helper(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

struct Probe {
    zemloInterp in{};
    Probe() {
        zemloInitInterp(&in);
        zemloRegisterCommands(&in, 0);
    }
    ~Probe() { zemloFreeInterp(&in); }
    std::string eval(const std::string &script) {
        if (zemloEval(&in, script.c_str(), 0) != 0) return "<error>";
        return zemloResultText(&in);
    }
};

// Words for the answering helper: the windows there before, "--", the keys.
std::vector<std::string> answer_words(const std::vector<Stroke> &keys) {
    std::vector<std::string> words = {"--answer"};
    for (Window w : windows_now()) words.push_back(std::to_string(w));
    words.push_back("--");
    for (const Stroke &k : keys) words.push_back((k.alt ? "alt:" : "") + std::to_string(k.sym));
    return words;
}

// Runs a command that opens a window while a helper answers it.
std::string answered(Probe &p, const std::string &script, const std::vector<Stroke> &keys) {
    pid_t helper = start_helper(answer_words(keys));
    std::string r = p.eval(script);
    stop_helper(helper);
    return r;
}

int helper_main(int argc, char **argv) {
    if (std::string(argv[1]) == "--paste" && argc > 2) return paste_into(argv[2]);
    std::set<Window> before;
    std::vector<Stroke> keys;
    bool in_keys = false;
    for (int i = 2; i < argc; i++) {
        std::string w = argv[i];
        if (w == "--") {
            in_keys = true;
        } else if (!in_keys) {
            before.insert(Window(std::stoul(w)));
        } else {
            bool alt = w.rfind("alt:", 0) == 0;
            keys.push_back({KeySym(std::stoul(alt ? w.substr(4) : w)), alt});
        }
    }
    return answer_next_window(before, keys);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1) return helper_main(argc, argv);
    unsetenv("ZEMLO_WIN_HEADLESS");
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::printf("no X display\n");
        return 1;
    }
    const int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
    XCloseDisplay(dpy);
    Probe p;
    check(p.eval("list [screen width] [screen height]") == std::to_string(sw) + " " + std::to_string(sh),
          "the screen size is the display's");

    check(answered(p, "msgbox Hello Title", {{XK_Return}}) == "1", "Enter answers OK");
    check(answered(p, "msgbox {Go on?} Question 36", {{XK_Return}}) == "6", "Enter chooses Yes");
    check(answered(p, "msgbox {Go on?} Question 292", {{XK_Return}}) == "7", "the second default is No");
    check(answered(p, "msgbox {Go on?} Question 36", {{XK_Escape}}) == "7", "Esc answers No");
    check(answered(p, "msgbox {Save?} Question 3", {{XK_Escape}}) == "2", "Esc answers Cancel");

    // The box the program draws itself where the window system has none.
    const BoxButton yes_no[] = {{6, "Yes"}, {7, "No"}, {2, "Cancel"}};
    struct BoxCase {
        std::vector<Stroke> keys;
        int answer;
        const char *what;
    } box_cases[] = {
        {{{XK_Return}}, 7, "Enter chooses the default button"},
        {{{XK_Escape}}, 2, "Esc answers Cancel"},
        {{{XK_y}}, 6, "a letter chooses its button"},
        {{{XK_Tab}, {XK_Return}}, 2, "Tab moves to the next button"},
        {{{XK_Left}, {XK_Left}, {XK_space}}, 2, "the arrows move round the row"},
    };
    for (const BoxCase &c : box_cases) {
        int chosen = 0;
        pid_t helper = start_helper(answer_words(c.keys));
        bool shown = display_box_window("Own box", "Save the changes?\nThey are lost otherwise.", yes_no, 3, 1, 2,
                                        &chosen);
        stop_helper(helper);
        check(shown && chosen == c.answer, std::string("own box: ") + c.what +
                                               (shown ? " (got " + std::to_string(chosen) + ")" : " (not shown)"));
    }

    std::vector<Stroke> keys = typed("abc");
    keys.push_back({XK_Return});
    check(answered(p, "inputbox {Your name:} Name", keys) == "abc", "the input box takes what is typed");
    keys = typed("x1");
    keys.push_back({XK_Return});
    check(answered(p, "inputbox Code Title def -w 100", keys) == "defx1", "the default text is there to edit");
    keys = typed("s3cret");
    keys.push_back({XK_o, true});
    const std::string password = answered(p, "inputbox Password Login -password", keys);
    check(password == "s3cret", "Alt+O takes a password (got " + password + ")");
    check(answered(p, "inputbox a b c", {{XK_Escape}}) == "", "Esc cancels");
    keys = typed("zz");
    keys.insert(keys.end(), {{XK_Tab}, {XK_Tab}, {XK_Return}});
    check(answered(p, "inputbox a b c", keys) == "", "Enter on Cancel cancels");
    keys = {{XK_BackSpace}, {XK_Return}};
    check(answered(p, "inputbox a b c", keys) == "", "Enter in an empty field takes nothing");

    keys = typed("notes.txt");
    keys.push_back({XK_Return});
    check(answered(p, "get_filesave {*.txt} Save /tmp - fallback.txt", keys) == "/tmp/notes.txt",
          "the save dialog gives the path typed, in its folder");
    check(answered(p, "get_filesave {*.txt} Save /tmp - fallback.txt", {{XK_Escape}}) == "fallback.txt",
          "a cancelled save dialog gives the fallback");
    check(answered(p, "get_folder -initdir /usr", {{XK_Return}}) == "/usr", "the folder dialog starts at its folder");

    // Scripts hold ANSI texts; other programs see UTF-8.
    check(p.eval("clipboard set {Gr\xFC\xDF" "e from Zemlo}") == "1", "the clipboard takes a text");
    check(p.eval("clipboard get") == "Gr\xFC\xDF" "e from Zemlo", "and gives it back");
    // The text is served while the program pumps its events.
    const std::string paste_file = "/tmp/zemlo-probe-paste-" + std::to_string(getpid());
    pid_t paster = start_helper({"--paste", paste_file});
    const bool served = paster > 0 && wait_until([&] {
        p.eval("doevents 1");
        return waitpid(paster, nullptr, WNOHANG) == paster;
    });
    if (!served) stop_helper(paster);
    std::stringstream got;
    got << std::ifstream(paste_file, std::ios::binary).rdbuf();
    std::remove(paste_file.c_str());
    const std::string pasted = got.str();
    check(pasted == "Gr\xC3\xBC\xC3\x9F" "e from Zemlo", "another program pastes it (got " + pasted + ")");
    check(p.eval("clipboard set more -append") == "1" && p.eval("clipboard get") == "Gr\xFC\xDF" "e from Zemlomore",
          "appending keeps the old text");
    p.eval("clipboard clear");
    check(p.eval("clipboard isempty") == "1", "clear empties it");

    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
