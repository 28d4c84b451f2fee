// The dialogs and the clipboard on a real X display (run under Xvfb): a
// helper thread with its own X connection finds each new window, puts the
// pointer on it and types the keys a user would; the clipboard's text is read
// back by that other client as any other program reads it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/zemlo.h"
#include "platform/message_box.h"

namespace {

int g_failed = 0, g_passed = 0;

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

// A key stroke: a key sym, with Shift or Alt held when asked.
struct Stroke {
    KeySym sym;
    bool alt = false;
};

void press(Display *dpy, const Stroke &s) {
    KeyCode alt = XKeysymToKeycode(dpy, XK_Alt_L);
    if (s.alt) XTestFakeKeyEvent(dpy, alt, True, 0);
    KeyCode code = XKeysymToKeycode(dpy, s.sym);
    XTestFakeKeyEvent(dpy, code, True, 0);
    XTestFakeKeyEvent(dpy, code, False, 0);
    if (s.alt) XTestFakeKeyEvent(dpy, alt, False, 0);
    XFlush(dpy);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

std::vector<Stroke> typed(const std::string &text) {
    std::vector<Stroke> keys;
    for (char c : text) keys.push_back({KeySym(c)});
    return keys;
}

// Waits for a window that was not there before, then types into it.
void answer_next_window(std::vector<Stroke> keys) {
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) return;
    const std::set<Window> before = viewable_windows(dpy);
    Window target = 0;
    for (int i = 0; i < 500 && !target; i++) {
        for (Window w : viewable_windows(dpy))
            if (!before.count(w)) target = w;
        if (!target) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (target) {
        XWindowAttributes a;
        XGetWindowAttributes(dpy, target, &a);
        XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, a.x + a.width / 2, a.y + 8);
        XSync(dpy, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        for (const Stroke &k : keys) press(dpy, k);
    }
    XCloseDisplay(dpy);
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
    // Runs a command that opens a window while the helper answers it.
    std::string answered(const std::string &script, std::vector<Stroke> keys) {
        std::thread helper(answer_next_window, std::move(keys));
        std::string r = eval(script);
        helper.join();
        return r;
    }
};

// Another client asks for the clipboard's text, as any program pasting does.
std::string read_clipboard_elsewhere(std::atomic<bool> *done) {
    std::string text = "<no answer>";
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) return text;
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom into = XInternAtom(dpy, "PROBE_PASTE", False);
    XConvertSelection(dpy, clipboard, utf8, into, w, CurrentTime);
    XFlush(dpy);
    for (int i = 0; i < 500; i++) {
        XEvent ev;
        if (XCheckTypedWindowEvent(dpy, w, SelectionNotify, &ev)) {
            if (ev.xselection.property == None) {
                text = "<refused>";
                break;
            }
            Atom type;
            int format;
            unsigned long n, left;
            unsigned char *data = nullptr;
            XGetWindowProperty(dpy, w, into, 0, 1 << 20, False, AnyPropertyType, &type, &format, &n, &left, &data);
            text = data ? std::string(reinterpret_cast<char *>(data), n) : "";
            if (data) XFree(data);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(dpy);
    *done = true;
    return text;
}

}  // namespace

int main() {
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

    check(p.answered("msgbox Hello Title", {{XK_Return}}) == "1", "Enter answers OK");
    check(p.answered("msgbox {Go on?} Question 36", {{XK_Return}}) == "6", "Enter chooses Yes");
    check(p.answered("msgbox {Go on?} Question 292", {{XK_Return}}) == "7", "the second default is No");
    check(p.answered("msgbox {Go on?} Question 36", {{XK_Escape}}) == "7", "Esc answers No");
    check(p.answered("msgbox {Save?} Question 3", {{XK_Escape}}) == "2", "Esc answers Cancel");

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
        std::thread helper(answer_next_window, c.keys);
        bool shown = display_box_window("Own box", "Save the changes?\nThey are lost otherwise.", yes_no, 3, 1, 2,
                                        &chosen);
        helper.join();
        check(shown && chosen == c.answer, std::string("own box: ") + c.what + " (got " + std::to_string(chosen) + ")");
    }

    std::vector<Stroke> keys = typed("abc");
    keys.push_back({XK_Return});
    check(p.answered("inputbox {Your name:} Name", keys) == "abc", "the input box takes what is typed");
    keys = typed("x1");
    keys.push_back({XK_Return});
    check(p.answered("inputbox Code Title def -w 100", keys) == "defx1", "the default text is there to edit");
    keys = typed("s3cret");
    keys.push_back({XK_o, true});
    check(p.answered("inputbox Password Login -password", keys) == "s3cret", "Alt+O takes a password");
    check(p.answered("inputbox a b c", {{XK_Escape}}) == "", "Esc cancels");
    keys = typed("zz");
    keys.insert(keys.end(), {{XK_Tab}, {XK_Tab}, {XK_Return}});
    check(p.answered("inputbox a b c", keys) == "", "Enter on Cancel cancels");
    keys = {{XK_BackSpace}, {XK_Return}};
    check(p.answered("inputbox a b c", keys) == "", "Enter in an empty field takes nothing");

    keys = typed("notes.txt");
    keys.push_back({XK_Return});
    check(p.answered("get_filesave {*.txt} Save /tmp - fallback.txt", keys) == "/tmp/notes.txt",
          "the save dialog gives the path typed, in its folder");
    check(p.answered("get_filesave {*.txt} Save /tmp - fallback.txt", {{XK_Escape}}) == "fallback.txt",
          "a cancelled save dialog gives the fallback");
    check(p.answered("get_folder -initdir /usr", {{XK_Return}}) == "/usr", "the folder dialog starts at its folder");

    // Scripts hold ANSI texts; other programs see UTF-8.
    check(p.eval("clipboard set {Gr\xFC\xDF" "e from Zemlo}") == "1", "the clipboard takes a text");
    check(p.eval("clipboard get") == "Gr\xFC\xDF" "e from Zemlo", "and gives it back");
    std::atomic<bool> done{false};
    std::string pasted;
    std::thread other([&] { pasted = read_clipboard_elsewhere(&done); });
    // The text is served while the program pumps its events.
    for (int i = 0; i < 500 && !done; i++) p.eval("doevents 1 -sleep");
    other.join();
    check(pasted == "Gr\xC3\xBC\xC3\x9F" "e from Zemlo", "another program pastes it (got " + pasted + ")");
    check(p.eval("clipboard set more -append") == "1" && p.eval("clipboard get") == "Gr\xFC\xDF" "e from Zemlomore",
          "appending keeps the old text");
    p.eval("clipboard clear");
    check(p.eval("clipboard isempty") == "1", "clear empties it");

    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
