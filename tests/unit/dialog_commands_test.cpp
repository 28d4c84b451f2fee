// inputbox, get_fileopen, get_filesave, get_folder and clipboard on a machine
// without a display: what the words ask for, and the answers given at once.
#include <string.h>

#include "headless_env.h"
#include "incw/ansi_utf8.h"
#include "incw/clipboard.h"
#include "incw/console.h"
#include "incw/filedlg.h"
#include "incw/inputbox.h"
#include "incw/sysstring.h"
#include "platform/text_dialog.h"
#include "syscommands/file_dialog_words.h"
#include "test_interp.h"

namespace {

// Runs the dialog and clipboard words as scripts in an interpreter set up without a display, and
// checks the return code and the result text. The fixture switches the environment before the
// interpreter is set up, then offers one helper for the result of a script and one for its error
// text. The other tests skip the interpreter and feed tables of cases straight to the functions
// for box geometry, key handling, filter text, word parsing and code page conversion. The
// interpreter's result is shared state: each run may replace it, so it is read before the next
// script.
class DialogTest : public QuietInterpTest {
protected:
    void SetUp() override {
        use_headless_environment();
        QuietInterpTest::SetUp();
    }
    // A failing script is recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The result is returned even then, so the caller's comparison runs too.
    std::string eval_ok(const std::string &script) {
        EXPECT_EQ(run(script), 0) << script;
        return result();
    }
    // Reads the variable by running another script, which replaces the result of the failed one.
    std::string error_message() {
        run("set ::errorMsg");
        return result();
    }
};

TEST_F(DialogTest, InputBoxAnswersWithItsDefaultText) {
    EXPECT_EQ(eval_ok("inputbox"), "");
    EXPECT_EQ(eval_ok("inputbox {Your name:} Title {Mr Smith}"), "Mr Smith");
    EXPECT_EQ(eval_ok("inputbox a b c d e"), "c");
    // The -5 follows -y and so is taken as its value, not as an option.
    EXPECT_EQ(eval_ok("inputbox -x 10 -y -5 -w 100 -h 50 a b c"), "c");
    EXPECT_STREQ(inputbox_state.result, "c") << "the box keeps its result for the caller";
    // A password is the script's alone: the box keeps no copy.
    EXPECT_EQ(eval_ok("inputbox -password Pin Login 4711"), "4711");
    // Null also shows that the "c" of the earlier calls does not linger.
    EXPECT_EQ(inputbox_state.result, nullptr);
}

TEST_F(DialogTest, InputBoxRefusesUnknownOptions) {
    // An option is refused after plain words too, when its value is missing (-w), when it is a
    // shortened name (-pass), and when it is a lone dash or a negative number that follows no
    // option.
    struct Case {
        const char *words, *bad;
    } cases[] = {
        {"a b -x", "-x"}, {"-w", "-w"}, {"-pass", "-pass"}, {"prompt -", "-"}, {"-5", "-5"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(std::string("inputbox ") + c.words), 1) << c.words;
        EXPECT_EQ(error_message(), std::string("inputbox: Unknown option '") + c.bad + "' at level 0 in root\r\n");
    }
}

TEST(InputBoxGeometry, SizesAndPlaces) {
    // A place of -1 means centred, for that axis alone: in the last row x is 1000/2 - 250/2 = 375
    // while y stays 7. A size of 1 gives the same 300 by 130 as -1 does, but 100 by 50 is raised
    // to 250 by 120. A place of 0 is kept.
    struct Case {
        int x, y, w, h;
        InputBoxGeometry want;
    } cases[] = {
        {-1, -1, -1, -1, {1000 / 2 - 300 / 2, 800 / 2 - 130 / 2, 300, 130}},  // three tenths, centred
        {10, 20, 100, 50, {10, 20, 250, 120}},                                // raised to the least size
        {0, 0, 1, 1, {0, 0, 300, 130}},
        {5, 5, 400, 200, {5, 5, 400, 200}},
        {-1, 7, 250, 120, {375, 7, 250, 120}},
    };
    for (const Case &c : cases) {
        InputBoxGeometry g = inputbox_geometry(c.x, c.y, c.w, c.h, 1000, 800);
        EXPECT_EQ(g.x, c.want.x);
        EXPECT_EQ(g.y, c.want.y);
        EXPECT_EQ(g.width, c.want.width);
        EXPECT_EQ(g.height, c.want.height);
    }
}

TEST(InputBoxKeys, FocusAndChoices) {
    const DialogFocus E = DialogFocus::edit, O = DialogFocus::ok, C = DialogFocus::cancel;
    // Tab goes round from edit to ok to cancel and back. Enter cancels only when the focus is on
    // cancel; escape and the alt keys choose whatever the focus, and leave it where it was.
    struct Case {
        DialogFocus from;
        DialogKey key;
        DialogChoice choice;
        DialogFocus to;
    } cases[] = {
        {E, DialogKey::tab, DialogChoice::none, O},          {O, DialogKey::tab, DialogChoice::none, C},
        {C, DialogKey::tab, DialogChoice::none, E},          {E, DialogKey::enter, DialogChoice::ok, E},
        {O, DialogKey::enter, DialogChoice::ok, O},          {C, DialogKey::enter, DialogChoice::cancel, C},
        {E, DialogKey::escape, DialogChoice::cancel, E},     {O, DialogKey::escape, DialogChoice::cancel, O},
        {C, DialogKey::alt_o, DialogChoice::ok, C},          {E, DialogKey::alt_c, DialogChoice::cancel, E},
    };
    for (const Case &c : cases) {
        // dialog_key moves the focus through the pointer, so it gets a copy and the table row
        // stays as it was.
        DialogFocus f = c.from;
        EXPECT_EQ(dialog_key(&f, c.key), c.choice);
        EXPECT_EQ(f, c.to);
    }
}

TEST(DialogFilter, PairsFromTheFilterText) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Without a bar, each mask between commas is its own description. A closing bar adds no empty
    // pair, and a filter of *.* still gets the All Files pair after it.
    struct Case {
        const char *filter;
        Pairs pairs;
    } cases[] = {
        {"*.txt,*.log", {{"*.txt", "*.txt"}, {"*.log", "*.log"}, {"All Files (*.*)", "*.*"}}},
        {"Text|*.txt", {{"Text", "*.txt"}, {"All Files (*.*)", "*.*"}}},
        {"Text|*.txt|", {{"Text", "*.txt"}, {"All Files (*.*)", "*.*"}}},
        {"", {{"All Files (*.*)", "*.*"}}},
        {nullptr, {{"All Files (*.*)", "*.*"}}},
        {"*.*", {{"*.*", "*.*"}, {"All Files (*.*)", "*.*"}}},
    };
    for (const Case &c : cases) {
        const std::string text = dialog_filter_text(c.filter);
        // Stops here on a shorter text, since size() - 2 would wrap round and make substr throw.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), std::string(2, '\0')) << "the list ends with two NULs";
        Pairs got;
        for (const FilterPair &p : dialog_filter_pairs(text)) got.push_back({p.description, p.mask});
        EXPECT_EQ(got, c.pairs) << (c.filter ? c.filter : "(none)");
    }
    // The length is given because the text holds NULs: 5 + 6 + 16 + 4 bytes for the four strings
    // with their NULs, and one more to end the list, make 32.
    EXPECT_EQ(dialog_filter_text("Text|*.txt"), std::string("Text\0*.txt\0All Files (*.*)\0*.*\0\0", 32));
    // A long filter leaves no room for the All Files pair and is cut at 260.
    const std::string long_filter(300, 'a');
    const std::string cut = dialog_filter_text((long_filter + "|*.a").c_str());
    EXPECT_EQ(cut.find("All Files"), std::string::npos);
    // 260 characters and the two closing NULs.
    EXPECT_LE(cut.size(), 262u);
}

TEST(FileDialogWords, DefaultsFlagsAndFallback) {
    // After the command come filter, title, folder, flags and fallback, and "-" leaves the default
    // in place. Flags are read as a signed 16-bit number: 65535 becomes -1 and is replaced by 0,
    // while 32767 is the largest that stays. Only the save dialog keeps a fallback.
    struct Case {
        std::vector<const char *> words;
        bool save;
        const char *filter, *title, *folder;
        int flags;
        const char *fallback;
    } cases[] = {
        {{"get_fileopen"}, false, "*.*", "Select File", "", 0, ""},
        {{"GET_FILEOPEN", "-", "-", "-", "4"}, false, "*.*", "Select File", "", 4, ""},
        {{"get_fileopen", "*.txt", "Pick", "/tmp", "-", "ignored"}, false, "*.txt", "Pick", "/tmp", 0, ""},
        {{"get_filesave", "-", "-", "-", "-", "out.txt"}, true, "*.*", "Select File", "", 0, "out.txt"},
        {{"get_filesave", "a", "b", "c", "65535"}, true, "a", "b", "c", 0, ""},  // negative in 16 bits
        {{"get_filesave", "a", "b", "c", "32767"}, true, "a", "b", "c", 32767, ""},
    };
    for (const Case &c : cases) {
        // The parser takes writable words, so the literals are copied. All copies exist before any
        // pointer is taken, as growing the vector later could move them.
        std::vector<std::string> copies(c.words.begin(), c.words.end());
        std::vector<char *> argv;
        for (std::string &w : copies) argv.push_back(&w[0]);
        const FileDialogWords w = read_file_dialog_words(int(argv.size()), argv.data());
        EXPECT_EQ(w.save, c.save);
        EXPECT_EQ(w.filter, c.filter);
        EXPECT_EQ(w.title, c.title);
        EXPECT_EQ(w.initial_folder, c.folder);
        EXPECT_EQ(w.flags, c.flags);
        EXPECT_EQ(w.fallback, c.fallback);
    }
    // 0x12345 loses its top digit to become 0x2345, and the added 0x80000 makes 0x82345.
    const FileDialogRequest r = file_dialog_request(false, nullptr, nullptr, nullptr, 0x12345);
    EXPECT_EQ(r.title, "Open File");
    EXPECT_EQ(r.flags, 0x82345u) << "the explorer style and the low 16 bits";
    EXPECT_FALSE(r.initial_folder.empty());
    // Empty words count as not given, just as null does.
    EXPECT_EQ(file_dialog_request(true, "", "", "", 0).title, "Save File");
    const FolderDialogRequest f = folder_dialog_request(0x10001, nullptr, nullptr);
    EXPECT_EQ(f.title, "Select a folder");
    // Of 0x10001 only the low 1 is left; the bits of 0x8050 are added by the request.
    EXPECT_EQ(f.flags, 0x8051u);
}

TEST_F(DialogTest, FolderWordsComeInPairs) {
    // The last -initdir has no value after it, so it is passed over and the folder given earlier
    // stands.
    char w0[] = "get_folder", w1[] = "-title", w2[] = "Where", w3[] = "-initdir", w4[] = "/usr/lib",
         w5[] = "-flags", w6[] = "17", w7[] = "-initdir";
    char *argv[] = {w0, w1, w2, w3, w4, w5, w6, w7};
    const FolderDialogWords w = read_folder_dialog_words(8, argv);
    EXPECT_EQ(w.title, "Where");
    // Slashes are turned into backslashes.
    EXPECT_EQ(w.initial, "\\usr\\lib");
    EXPECT_EQ(w.flags, 17);
}

TEST_F(DialogTest, PickersNobodyCanAnswerAreCancelled) {
    // A cancelled picker is no error: the code is 0 and the result empty.
    EXPECT_EQ(eval_ok("get_fileopen"), "");
    EXPECT_EQ(eval_ok("get_fileopen *.txt Open /tmp"), "");
    EXPECT_EQ(eval_ok("get_filesave"), "");
    EXPECT_EQ(eval_ok("get_filesave *.txt Save /tmp - {out.txt}"), "out.txt");
    EXPECT_EQ(eval_ok("get_fileopen *.txt Save /tmp - {out.txt}"), "") << "the open dialog has no fallback";
    EXPECT_EQ(eval_ok("get_folder -initdir /usr"), "");
}

TEST_F(DialogTest, ClipboardWithoutADisplay) {
    // The steps share one clipboard and must run in this order, as many read what an earlier one
    // left. A null result means that only the code is checked; 6 is the code for missing or
    // unknown words.
    struct Step {
        const char *script, *result;
        int code;
    } steps[] = {
        {"clipboard clear", nullptr, 0},
        {"clipboard isempty", "1", 0},
        {"clipboard set hello", "1", 0},
        {"clipboard GET", "hello", 0},
        {"clipboard set abc -append", "1", 0},
        {"clipboard get", "helloabc", 0},
        {"clipboard set xy; clipboard set abc -append", "1", 0},
        {"clipboard get", "xyabc", 0},
        {"clipboard set def xx -append", "1", 0},  // -append counts as the fourth word only
        {"clipboard get", "def", 0},
        {"clipboard set new", "1", 0},
        {"clipboard get", "new", 0},
        {"clipboard set {}", "0", 0},  // an empty text leaves the clipboard as it is
        {"clipboard get", "new", 0},
        {"clipboard IsEmpty", "0", 0},
        {"clipboard Clear; clipboard isempty", "1", 0},
        {"set r before; clipboard get; set r", "before", 0},
        {"clipboard set abc -append; clipboard get", "abc", 0},  // nothing to append to
        // The screen goes to the clipboard as a picture: not empty, but no text.
        {"clipboard printscreen; clipboard isempty", "0", 0},
        {"set r none; clipboard get; set r", "none", 0},
        {"clipboard", nullptr, 6},
        {"clipboard set", nullptr, 6},
        {"clipboard hello", nullptr, 6},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(run(s.script), s.code) << s.script;
        // Comparing a string with a null pointer would be undefined.
        if (s.result) {
            EXPECT_EQ(result(), s.result) << s.script;
        }
    }
    EXPECT_EQ(clipboard_set_text(nullptr, 0), 0);
    // The function reports success as -1, where the script word answers 1.
    ASSERT_EQ(clipboard_set_text("caf\xE9", 0), -1);
    char *text = clipboard_get_text();
    EXPECT_STREQ(text, "caf\xE9") << "ANSI texts come back as they went in";
    // The caller owns the text it was given and must release it with this call.
    sys_string_free(text);
}

TEST_F(DialogTest, ClipboardTakesTheConsoleText) {
    // Cleared first, so that the text found below cannot be left over from another test.
    run("clipboard clear");
    console_printf("console line\r\n");
    ASSERT_EQ(run("clipboard gettext"), 0);
    // Searched for rather than compared, since the console may hold other text as well.
    EXPECT_NE(result().find("console line"), std::string::npos);
    // gettext both returns the console text and leaves it on the clipboard, where a plain get
    // finds it.
    ASSERT_EQ(run("clipboard get"), 0);
    EXPECT_NE(result().find("console line"), std::string::npos);
}

TEST(AnsiUtf8, BothWays) {
    // Each row is checked in both directions. The byte E9 is U+00E9 and takes two bytes in UTF-8,
    // C3 A9, while 80 stands for U+20AC and takes three.
    struct Case {
        const char *ansi, *utf8;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xE9", "caf\xC3\xA9"},
        {"\x80 and \x9F", "\xE2\x82\xAC and \xC5\xB8"},  // the euro sign and Y with diaeresis
        {"\x81", "\xC2\x81"},                              // undefined in the code page: the control character
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ansi_to_utf8(c.ansi), c.utf8);
        EXPECT_EQ(utf8_to_ansi(c.utf8), c.ansi);
    }
    // What the code page cannot hold, and malformed sequences, become '?'.
    EXPECT_EQ(utf8_to_ansi("\xE4\xB8\xAD|\xF0\x9F\x98\x80|\xC3|\xFF|\xC0\xAF"), "?|?|?|?|??");
}

}  // namespace
