// Stream handle commands on real files: handles checked against the open
// set, line and byte reads, positions, and the messages for bad handles.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/zemlo.h"
#include "syscommands/streams.h"
#include "tests/unit/child_run.h"
#include "tests/unit/test_interp.h"

namespace {

// `file seek` belongs to the file command; its worker is reached here directly.
int file_seek(zemloInterp *interp, int argc, char **argv, void *) {
    // The worker gets "seek" as its first word in place of the registered name; the handle, offset
    // and origin words pass through unchanged.
    argv[0] = const_cast<char *>("seek");
    return zemloFileSeek(interp, argc, argv);
}

// Gives each test its own temporary folder and a file_seek command. The helpers run scripts on the
// fixture's interpreter, so variables such as h and p set by one script are still there for the
// next.
class StreamCommands : public InterpTest {
protected:
    void SetUp() override {
        // The base class goes first, because the command below is registered on its interpreter.
        InterpTest::SetUp();
        // mkdtemp writes the unique name over the six X characters, so this must be a writable
        // array.
        char dir[] = "/tmp/streams_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder = dir;
        zemloRegisterCommand(&interp, "file_seek", file_seek, nullptr, 0);
    }
    void TearDown() override {
        std::string cmd = "rm -rf " + folder;
        ASSERT_EQ(system(cmd.c_str()), 0);
        InterpTest::TearDown();
    }
    std::string file(const char *name, const std::string &content) {
        std::string p = folder + "/" + name;
        FILE *f = fopen(p.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        // Binary mode and an explicit size put the exact bytes on disk, including NULs and the
        // line ends under test.
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
        return p;
    }
    std::string ok(const std::string &script) {
        // A non-void function cannot use ASSERT, so a failing script is reported and the test goes
        // on with whatever result there is.
        EXPECT_EQ(run(script), 0) << script;
        return result();
    }
    // Runs a script with its printed output captured.
    std::string printed(const std::string &script, int *code = nullptr) {
        testing::internal::CaptureStdout();
        int c = run(script);
        // Text still waiting in the stdio buffer has to reach the redirected output before the
        // capture ends.
        fflush(stdout);
        if (code) *code = c;
        return testing::internal::GetCapturedStdout();
    }
    std::string folder;
};

TEST_F(StreamCommands, LinesPositionsAndEnd) {
    std::string p = file("lines.txt", "one\r\ntwo\tx\n\nlast");
    ASSERT_EQ(set_var(&interp, "p", p.c_str()), 0);
    std::string h = ok("set h [open $p]");
    EXPECT_EQ(h.find_first_not_of("0123456789"), std::string::npos) << h;
    struct Step {
        const char *script, *result;
    };
    // The steps share one handle, so their order matters. The lines start at bytes 0, 5, 11 and
    // 12, hence tell gives 12 after three reads. With a variable name gets returns the length,
    // with "-" or nothing the text. A plain read returns the whole file even though the position
    // was at its end. Origin 5 counts from the end here: 16 - 4 = 12, the start of "last". Seeking
    // 100 back from the current position would land before the start, so it gives 0.
    const Step steps[] = {
        {"tell $h", "0"},
        {"gets $h line", "3"},
        {"set line", "one"},
        {"gets $h -", "two\tx"},
        {"gets $h line", "0"},
        {"tell $h", "12"},
        {"eof $h", "0"},
        {"gets $h", "last"},
        {"eof $h", "1"},
        {"set line x; gets $h line", ""},
        {"set line", ""},
        {"read $h", "one\r\ntwo\tx\n\nlast"},
        {"rewind $h", "1"},
        {"read $h -line -tab", "one"},
        {"read $h -line -tab", "two x"},
        {"file_seek $h 1 0", "1"},
        {"read $h -bytes 2", "ne"},
        {"file_seek $h -4 5", "1"},
        {"read $h -bytes 100", "last"},
        {"file_seek $h -100 1", "0"},
        {"close $h", "1"},
    };
    for (const Step &s : steps) EXPECT_EQ(ok(s.script), s.result) << s.script;
}

TEST_F(StreamCommands, LongLinesAndTheGetsWords) {
    std::string p = file("long.txt", "abcdefghij\nxy\n");
    ASSERT_EQ(set_var(&interp, "p", p.c_str()), 0);
    ok("set h [open $p]");
    // The ten letters are used up piece by piece: abcd, efgh, i, then j with the line end removed.
    EXPECT_EQ(ok("gets $h - -length 4"), "abcd");
    EXPECT_EQ(ok("gets $h - -length 4"), "efgh") << "a long line goes on at the next call";
    EXPECT_EQ(ok("gets $h - -length 0"), "i") << "a length below 1 reads one character";
    EXPECT_EQ(ok("gets $h"), "j");
    EXPECT_EQ(ok("gets $h - -length 2000000000"), "xy") << "a huge length asks no huge buffer";
    // Unlike gets, read -line skips what its limit cut off: after abc the letters defghij are gone
    // and xy comes next.
    EXPECT_EQ(ok("rewind $h; read $h -line -bytes 3"), "abc");
    EXPECT_EQ(ok("read $h -line"), "xy") << "the rest of a long line is dropped";
    EXPECT_EQ(ok("file_seek $h 0; gets $h line -length 5"), "5") << "-length after a name";
    // The first call took abcde, so the remaining fghij is again 5 characters long.
    EXPECT_EQ(ok("gets $h v"), "5");
    EXPECT_EQ(ok("set v"), "fghij");
    ok("close $h");

    // The size 8 is given because building the string from the bare literal would stop at the NUL.
    std::string nul = file("nul.bin", std::string("ab\0cd\nef", 8));
    ASSERT_EQ(set_var(&interp, "n", nul.c_str()), 0);
    ok("set h [open $n]");
    EXPECT_EQ(ok("read $h"), "ab") << "data is text up to its first NUL";
    EXPECT_EQ(ok("rewind $h; gets $h"), "ab");
    // The previous gets consumed the line up to its line end, so cd is lost rather than returned
    // here.
    EXPECT_EQ(ok("gets $h"), "ef");
    ok("close $h");
}

TEST_F(StreamCommands, WritingThroughHandles) {
    std::string p = folder + "/out.txt";
    ASSERT_EQ(set_var(&interp, "p", p.c_str()), 0);
    ok("set w [open $p w]");
    // The first puts writes a, a tab, b and "\r\n", 5 bytes; tail adds 4 and the empty text none,
    // which makes the 9 that tell reports. -nonewline is accepted before the handle and after the
    // text.
    ok("puts $w {a\\tb}; puts -nonewline $w tail; puts $w {} -nonewline");
    EXPECT_EQ(ok("flush $w"), "1");
    EXPECT_EQ(ok("tell $w"), "9");
    EXPECT_EQ(ok("close $w"), "1");
    ok("set r [open $p rb]");
    EXPECT_EQ(ok("read $r"), "a\tb\r\ntail") << "puts unescapes while the escape option is on";
    ok("close $r");
    // Mode a+ keeps the old content and puts the plus sign behind it.
    ok("set w [open $p a+]; puts -nonewline $w +; close $w");
    ok("set r [open $p]");
    EXPECT_EQ(ok("read $r"), "a\tb\r\ntail+");
    // The one stream this test still has open is for reading, and flushing with 0 succeeds all the
    // same.
    EXPECT_EQ(ok("flush 0"), "1") << "0 flushes every output stream";
    ok("close $r");
}

TEST_F(StreamCommands, WritesThatFailAreReported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    std::string p = file("in.txt", "x\n");
    ASSERT_EQ(set_var(&interp, "p", p.c_str()), 0);
    struct Step {
        std::string script;
        int code;
        std::string out;     // printed, "" for nothing
        const char *result;  // nullptr: not looked at
    };
    const std::string full = "puts: Exception near line 0 at level 0 in root \r\n";
    const std::string lost = ": Error writing file at level 0 in root \r\n";
    // Each handle stays in w or r until its own close step, so the rows must keep their order.
    // Writing to a stream opened for reading fails in puts and again at close, while the last row
    // shows that a stream that was merely read closes without a message.
    const Step steps[] = {
        // A short text waits in the buffer: the failure shows at flush, and
        // the handle keeps it until close.
        {"set w [open /dev/full w]; puts $w small", 0, "", nullptr},
        {"flush $w", 1, "flush" + lost, "0"},
        {"flush $w", 1, "flush" + lost, "0"},
        {"close $w", 1, "close" + lost, "0"},
        // A long text fails in puts itself.
        {"set w [open /dev/full w]; puts -nonewline $w [string repeat x 100000]", 1, full, nullptr},
        {"flush 0", 1, "flush" + lost, "0"},
        {"close $w", 1, "close" + lost, "0"},
        {"set r [open $p r]; puts $r text", 1, full, nullptr},
        {"close $r", 1, "close" + lost, "0"},
        {"set r [open $p r]; gets $r; close $r", 0, "", "1"},
    };
    for (const Step &s : steps) {
        int code = 0;
        EXPECT_EQ(printed(s.script, &code), s.out) << s.script;
        EXPECT_EQ(code, s.code) << s.script;
        // Rows whose last command is puts leave the result unchecked; flush and close must leave
        // "0" on failure and "1" on success.
        if (s.result) {
            EXPECT_EQ(result(), s.result) << s.script;
        }
    }
}

TEST_F(StreamCommands, AFullDiskFailsTheWrite) {
    std::string p = folder + "/out.txt";
    ASSERT_EQ(set_var(&interp, "p", p.c_str()), 0);
    // Both codes are folded into one number, since the child hands back a single value: puts
    // failing with 1 and close with 1 make 11.
    auto codes = [&] {
        int put = run("set w [open $p w]; puts -nonewline $w [string repeat x 100000]");
        return put * 10 + run("close $w");
    };
    EXPECT_EQ(run_in_child(codes, 20480), 11) << "puts and close both fail (code 1)";
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // Of the 100000 characters the first 20480 are kept, the same number that was passed to
    // run_in_child; the failed write does not remove the file.
    EXPECT_EQ(st.st_size, 20480);
}

TEST_F(StreamCommands, BadHandlesAreRefused) {
    std::string p = file("f.txt", "x\n");
    ASSERT_EQ(set_var(&interp, "p", p.c_str()), 0);
    // Both h here and the script variable keep the number after the close, which gives the cases
    // below a handle that was once valid.
    std::string h = ok("set h [open $p]");
    ok("close $h");
    struct Case {
        std::string script;
        int code;
        std::string message;  // part of the printed text
    };
    // Numbers that are not open and words that are no number take different paths in close: the
    // first report an exception, the others an invalid handle, as 0 does. puts reads a word that
    // is no number as handle 0, and stream names are matched by case, so Stderr ends there. In the
    // last row 140000000000000 - 32596 * 4294967296 = 1246019584.
    const Case cases[] = {
        {"close $h", 1, "Exception in 'close' at line"},
        {"close 0", 1, "close: Invalid handle at level 0 in root"},
        {"close abc", 1, "close: Invalid handle"},
        {"eof $h", 1, "Exception in 'eof'"},
        {"gets $h", 1, "Exception in 'gets'"},
        {"gets 0", 1, "gets: Exception. Check file handle at level 0 in root"},
        {"read $h", 1, "Exception in 'read'"},
        {"tell 424242", 1, "Exception in 'tell'"},
        {"rewind -3", 1, "Exception in 'rewind'"},
        {"flush $h", 1, "Exception in 'flush'"},
        {"puts $h text", 1, "Invalid stream handle '" + h + "'"},
        {"puts Stderr text", 1, "Invalid stream handle '0'"},
        {"puts -nonewline -x", 1, "Invalid stream handle '0'"},
        {"puts a b c d", 1, "puts: Too many arguments (4) at level 0 in root"},
        // A 32-bit read keeps the low 32 bits of a longer number.
        {"puts 140000000000000 text", 1, "Invalid stream handle '1246019584'"},
    };
    for (const Case &c : cases) {
        int code = 0;
        std::string out = printed(c.script, &code);
        EXPECT_EQ(code, c.code) << c.script;
        // A partial match is enough, as several expected texts leave out the rest of the message.
        EXPECT_NE(out.find(c.message), std::string::npos) << c.script << ": " << out;
    }
    // For handle 0 these commands print no message. read, rewind and tell still fail with code 1,
    // but eof succeeds and answers "1", as if at the end.
    const char *quiet[] = {"eof 0", "read 0", "rewind 0", "tell 0"};
    for (const char *script : quiet) {
        int code = 0;
        EXPECT_EQ(printed(script, &code), "") << script;
        EXPECT_EQ(code, std::string(script) == "eof 0" ? 0 : 1) << script;
    }
    EXPECT_EQ(ok("eof 0"), "1");
    std::string next = ok("set h2 [open $p]");
    // If numbers were reused, a script holding an old handle could reach a different stream by
    // mistake.
    EXPECT_NE(next, h) << "a closed handle is never handed out again";
    ok("close $h2");
}

TEST_F(StreamCommands, OpenFailures) {
    std::string missing = folder + "/missing.txt";
    ASSERT_EQ(set_var(&interp, "m", missing.c_str()), 0);
    int code = 0;
    std::string out = printed("set r [open $m]", &code);
    EXPECT_EQ(code, 1);
    // No mode was given, so the message shows the default, rb.
    EXPECT_EQ(out, "open: Failed to open '" + missing + "' (rb) at level 0 in root \r\n");
    out = printed("open $m r 1", &code);
    EXPECT_EQ(out, "open: Failed to open '" + missing + "' (r) after 1 retries at level 0 in root \r\n");
    // A failed open leaves "0" as its result, which catch stores in r.
    EXPECT_EQ(ok("catch {open $m} r; set r"), "0");
    out = printed("open " + folder, &code);
    EXPECT_EQ(code, 1) << "a folder is no stream";
    std::string pipe = folder + "/pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(set_var(&interp, "pipe", pipe.c_str()), 0);
    // Opening a named pipe for reading or writing alone normally waits for the other end. The
    // attempts run in a child so that such a wait does not hold up this process.
    for (const char *mode : {"rb", "w", "r+"}) {
        std::string script = std::string("open $pipe ") + mode;
        std::string want = "open: Failed to open '" + pipe + "' (" + mode + ") at level 0 in root \r\n";
        // The comparison is returned as 0 or 1, because the child's answer is a number and the
        // parent does the checking.
        auto refused = [&] {
            int code = 0;
            return printed(script, &code) == want && code == 1 ? 0 : 1;
        };
        EXPECT_EQ(run_in_child(refused), 0) << script << ": a named pipe is refused at once";
    }
    EXPECT_EQ(run("open"), 6);
    EXPECT_EQ(ok("catch {open $m r -7}"), "1") << "a negative retry count means none";
}

TEST_F(StreamCommands, Echo) {
    struct Case {
        const char *script, *out, *result;
    };
    // The result is the plain text even when hexadecimal digits are printed, and it never includes
    // the line end. Unlike puts, echo leaves a backslash sequence as written. With -var the word
    // names a variable whose value is printed. An unknown option is ignored, and echo without
    // words prints nothing, not even a line end.
    const Case cases[] = {
        {"echo ab -hex", "6162\r\n", "ab"},
        {"echo \xE9 -hex -nonewline", "e9", "\xE9"},
        {"echo {a\\tb}", "a\\tb\r\n", "a\\tb"},
        {"set v {x y}; echo v -var -nonewline", "x y", "x y"},
        {"echo", "", ""},
        {"echo text -other", "text\r\n", "text"},
    };
    for (const Case &c : cases) {
        int code = 0;
        EXPECT_EQ(printed(c.script, &code), c.out) << c.script;
        EXPECT_EQ(code, 0) << c.script;
        EXPECT_EQ(result(), c.result) << c.script;
    }
    int code = 0;
    // A variable that does not exist is an error with code 1, and the message quotes the syntax of
    // puts.
    EXPECT_EQ(printed("echo nosuch -var", &code),
              "echo: Syntax is puts ?stream? string ?-nonewline? at level 0 in root \r\n");
    EXPECT_EQ(code, 1);
}

}  // namespace
