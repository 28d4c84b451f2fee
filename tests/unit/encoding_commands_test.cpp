/*
 * Runs the digest, hex, base64, encryption and binary commands as scripts and compares their
 * answers, error texts and stored bytes. Values are held as bytes with a length, so many cases put
 * a NUL in the middle, where code that stops at the first NUL would give a shorter answer. Most
 * cases go through expect_all or expect_failure, and bytes() looks directly into a variable where
 * the script's answer can't show its content. Scripts within a test share one interpreter, so
 * variables set by an earlier one are used by later ones.
 */
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "temp_dir.h"
#include "test_interp.h"

namespace {

class EncodingTest : public QuietInterpTest {
protected:
    // Hides the base class's version to fix the expected code at 1, the one these commands fail
    // with.
    void expect_failure(const std::string &script, const std::string &text) {
        QuietInterpTest::expect_failure(script, 1, text);
    }
    // The bytes of a variable's value by its byte length.
    std::string bytes(const char *name) {
        zemloVar *v = zemloGetVar(&interp, name, -1);
        // A missing variable and one without a value read the same here. The marker lets a test
        // tell them from an empty value.
        if (!v || !v->val) return "<unset>";
        // A length above 0 is trusted, so NULs inside the value are kept. At 0 or less the value
        // counts as plain text and ends at its first NUL.
        return std::string(v->val, v->length > 0 ? static_cast<size_t>(v->length) : strlen(v->val));
    }
};

// tohex writes capitals and stops at the end of the text even if asked for more. fromhex accepts a
// 0x prefix, drops an odd last digit (414 gives A), and its answer ends at a zero byte, so
// 41004142 gives A.
TEST_F(EncodingTest, DigestsAndHex) {
    expect_all({
        {"md5 abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5 {}", "d41d8cd98f00b204e9800998ecf8427e"},
        {"binary set v {A\\x00B}; md5 v -var", "4c75dbc403c8732c7b620f27a0c9548e"},  // all three bytes
        {"set t abc; md5 t extra -var", "900150983cd24fb0d6963f7d28e17f72"},
        {"tohex AB", "4142"},
        {"tohex ABC 2", "4142"},
        {"tohex AB 5", "4142"},
        {"tohex \xff\x10", "FF10"},
        {"fromhex 0x414243", "ABC"},
        {"fromhex 0X41", "A"},
        {"fromhex 41004142", "A"},
        {"fromhex 414", "A"},
        {"fromhex 4g43", "\x40" "C"},  // a character that is no hex digit counts as 0
        {"fromhex C3A9", "\xc3\xa9"},
    });
    expect_failure("md5 nosuch -var", "md5: Variable 'nosuch' not found at level 0 in root\r\n");
    // One digit makes no whole byte, with or without the prefix, so there is nothing to answer and
    // the command fails.
    EXPECT_EQ(run("fromhex 4"), 1);
    EXPECT_EQ(run("fromhex 0x4"), 1);
    // A length of 0 or less, or an empty text, leaves the result alone.
    expect_all({{"set r keep; tohex AB 0", "keep"}, {"set r keep; tohex {}", "keep"}, {"set r keep; tohex AB -3", "keep"}});
}

TEST_F(EncodingTest, Md5OfFiles) {
    TempDir dir;
    // The length 7 is given because a string built from the bare literal would end at the NUL and
    // hold only "abc".
    std::string file = dir.write("data.bin", std::string("abc\0def", 7));
    std::string empty = dir.write("empty.bin", "");
    ASSERT_EQ(set_var(&interp, "f", file.c_str()), 0);
    ASSERT_EQ(set_var(&interp, "e", empty.c_str()), 0);
    ASSERT_EQ(set_var(&interp, "m", dir.at("missing").c_str()), 0);
    ASSERT_EQ(set_var(&interp, "d", dir.path.c_str()), 0);
    // The empty file has the same digest as an empty text. A missing file and a folder answer 0.
    expect_all({
        {"md5_file $f", "a5e4d5963ae44c1f4bfb37b1a3d55a3c"},  // the NUL byte counts
        {"md5_file $e", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5_file $m", "0"},
        {"md5_file $d", "0"},
    });
}

// Wrapping counts output characters: 8 of them carry 6 bytes, so twelve letters fill two lines,
// each closed by CR LF. Decoding skips blanks and line ends, but a text without its padding, such
// as Zg, gives nothing.
TEST_F(EncodingTest, Base64) {
    expect_all({
        {"base64 abc", "YWJj"},
        {"base64 YWJj -decode", "abc"},
        {"base64 {}", ""},
        {"base64 abcdefghijkl -wrap 8", "YWJjZGVm\r\nZ2hpamts\r\n"},
        {"base64 abcdefghijkl -format 6", "YWJjZGVm\r\nZ2hpamts\r\n"},  // rounded up to 8
        {"base64 abcdefghijkl -wrap -1", "YWJjZGVmZ2hpamts"},
        {"base64 {YW Jj\r\nYQ==} -decode", "abca"},
        {"base64 AEJD -decode", ""},  // the decoded text starts with a NUL byte
        {"base64 Zg -decode", ""},
        {"set t {hello there}; base64 t -var", "aGVsbG8gdGhlcmU="},
        {"set t aGk=; base64 t -decode -var", "hi"},
    });
    expect_failure("base64 nosuch -var", "base64: Variable 'nosuch' not found at level 0 in root\r\n");
    ASSERT_EQ(run("set arr(1) x"), 0);
    expect_failure("base64 arr -var", "base64: Can't encode type 'array' at level 0 in root\r\n");
    expect_failure("base64 arr -var -decode", "base64: Can't encode type 'array' at level 0 in root\r\n");
}

TEST_F(EncodingTest, EncryptAndDecrypt) {
    ASSERT_EQ(run("set c [encrypt {attack at dawn} k3y]"), 0);
    std::string cipher = result();
    // This is the plain base64 of the same text, so the check shows that the key changed the bytes
    // before they were encoded.
    EXPECT_NE(cipher, "YXR0YWNrIGF0IGRhd24=");
    expect_all({
        {"encrypt {attack at dawn} k3y", cipher},  // the key stream restarts every call
        {"decrypt $c k3y", "attack at dawn"},
        {"set t {attack at dawn}; encrypt t k3y -var", cipher},
        {"set t $c; decrypt t -var k3y", "attack at dawn"},
        {"encrypt {} k3y", ""},
        {"decrypt {} k3y", ""},
        {"decrypt @@@@ k3y", ""},
        // Without a key the bytes are not scrambled, only encoded.
        {"set t abc; encrypt t -var", "YWJj"},
    });
    // A wrong key is not noticed: the command succeeds and gives other bytes. A caller can't take
    // code 0 as proof that the key was right.
    ASSERT_EQ(run("decrypt $c k3z"), 0);
    EXPECT_NE(result(), "attack at dawn");
    expect_failure("encrypt nosuch key -var", "encrypt: Variable 'nosuch' not found at level 0 in root\r\n");
    ASSERT_EQ(run("set arr(1) x"), 0);
    expect_failure("encrypt arr key -var", "encrypt: Can't encrypt type 'array' at level 0 in root\r\n");
    expect_failure("decrypt arr key -var", "decrypt: Can't decrypt type 'array' at level 0 in root\r\n");
}

TEST_F(EncodingTest, BinarySetDecodesEscapes) {
    // The stored side is a std::string with its length, since the first case holds a NUL that a
    // char pointer would lose.
    struct Case {
        const char *value;
        std::string stored;
    } cases[] = {
        {"A\\x00B", std::string("A\0B", 3)},
        {"\\\\", "\\"},
        {"\\x41\\X4a", "AJ"},
        {"\\x4G", "\x04G"},       // one digit when the second is no hex digit
        {"\\x414", "A4"},         // at most two digits
        {"\\q\\", "\\q\\"},       // other backslashes are bytes of their own
        {"\\x", "\\x"},
        {"plain", "plain"},
    };
    for (const Case &c : cases) {
        // The value goes in through set_var, so the script parser never sees its backslashes and
        // binary set alone decodes them. For \x414 it takes the two digits 41 as A and leaves the
        // 4 as a character.
        ASSERT_EQ(set_var(&interp, "value", c.value), 0);
        ASSERT_EQ(run("binary set v $value"), 0) << c.value;
        EXPECT_EQ(result(), "1");
        EXPECT_EQ(bytes("v"), c.stored) << c.value;
        // The length counts bytes after decoding, so A\x00B, six characters as written, gives 3.
        ASSERT_EQ(run("binary length v"), 0);
        EXPECT_EQ(result(), std::to_string(c.stored.size())) << c.value;
    }
    // A -length of 0 means the whole value. binary length takes a word that names no variable as
    // the data itself, so nosuchname gives its own ten characters.
    expect_all({
        {"binary set v abcdef -length 3; set v", "abc"},
        {"binary set v abcdef -length 0; set v", "abcdef"},
        {"binary set v {A\\x00B}; binary tohex v -var", "410042"},
        {"binary tohex AB", "4142"},
        {"binary length nosuchname", "10"},
    });
}

TEST_F(EncodingTest, BinaryHexAndBase64) {
    // Here the hex digits come out in small letters, unlike those of tohex. The bytes 00 ff 10
    // become AP8Q, and QQBC goes back to 41 00 42, so a NUL survives both ways. With -encode or
    // -decode the outcome goes to the named variable and the answer is 1.
    expect_all({
        {"binary fromhex 00ff10 h", "1"},
        {"binary tohex h -var", "00ff10"},
        {"binary length h", "3"},
        {"binary base64 h -var", "AP8Q"},
        {"binary base64 h -var -encode out", "1"},
        {"set out", "AP8Q"},
        {"binary base64 QQBC -decode d", "1"},
        {"binary tohex d -var", "410042"},
        {"binary base64 abc", "YWJj"},
        {"binary base64 {}", ""},
        {"binary fromhex 4G h", "1"},
        {"binary tohex h -var", "04"},
        {"set u text; binary update u", "1"},
    });
    EXPECT_EQ(bytes("d"), std::string("A\0B", 3));
    // The message is compared in full below, so the text left by earlier failures is emptied
    // first.
    ASSERT_EQ(run("set ::errorMsg {}"), 0);
    EXPECT_EQ(run("binary fromhex abc h"), 1);
    EXPECT_EQ(result(), "0");
    EXPECT_EQ(message(), "binary fromhex: Failed to encode at level 0 in root\r\n");
    EXPECT_EQ(bytes("h"), "\x04") << "an odd hex text changes nothing";
    // Two characters without padding are refused here, where base64 -decode answers with an empty
    // text.
    EXPECT_EQ(run("binary base64 YQ -decode d"), 1);
    EXPECT_EQ(result(), "0");
    EXPECT_EQ(message(), "binary base64: Failed to decode at level 0 in root\r\n");
    EXPECT_EQ(run("binary base64 QQBC -decode"), 1) << "decoding needs a target";
    expect_failure("binary tohex nosuch -var", "binary tohex: Variable 'nosuch' not found at level 0 in root\r\n");
    ASSERT_EQ(run("set empty {}"), 0);
    // An empty value has no bytes to convert and counts as a failure, not as an empty answer.
    expect_failure("binary tohex empty -var", "binary tohex: Failed to encode at level 0 in root\r\n");
    expect_failure("binary base64 nosuch -var", "binary base64: Variable 'nosuch' not found at level 0 in root\r\n");
    expect_failure("binary update nosuch", "binary update: Variable 'nosuch' not found at level 0 in root\r\n");
}

// `binary tohex -var` converts a byte string only, as many bytes as its byte
// length holds: a fresh text has none until `binary update`.
TEST_F(EncodingTest, BinaryTohexNeedsAByteLength) {
    ASSERT_EQ(run("set s abc"), 0);
    expect_failure("binary tohex s -var", "binary tohex: Failed to encode at level 0 in root\r\n");
    expect_all({
        {"binary update s", "1"},
        {"binary tohex s -var", "616263"},
        {"set t ab; set t abc; binary tohex t -var", "616263"},  // a text assigned over a value has its length
        {"binary set c abcdef -length 3; binary tohex c -var", "616263"},
        {"binary tohex abc", "616263"},  // the word itself needs no length
    });
    // The byte length is found through an upvar alias too: b holds x and a NUL, and hex_of sees
    // both bytes as 7800.
    ASSERT_EQ(run("binary set b {x\\x00}; proc hex_of {} {upvar 1 b v; binary tohex v -var}"), 0);
    expect_all({{"hex_of", "7800"}});
    // The alias doesn't supply a length that its target lacks, so a fresh text fails inside a
    // procedure as it does outside. The message then names level 1 and the procedure.
    ASSERT_EQ(run("set fresh xyz; proc hex_fresh {} {upvar 1 fresh v; binary tohex v -var}"), 0);
    expect_failure("hex_fresh", "binary tohex: Failed to encode at level 1 in hex_fresh\r\n");
}

// A report that on_error takes over still fails the command.
TEST_F(EncodingTest, FailuresStayFailuresUnderOnError) {
    // on_error counts its calls in a global variable. s and arr are prepared so that the scripts
    // below fail for their kind of value and not for a missing name.
    ASSERT_EQ(run("set seen 0; proc on_error {} {incr ::seen}; set s abc; set arr(1) x"), 0);
    const char *failing[] = {
        "binary tohex s -var",  "binary update nosuch",  "binary fromhex abc h",  "binary base64 nosuch -var",
        "binary set arr 1",     "binary frob x y",       "md5 nosuch -var",       "base64 arr -var",
    };
    // The code must stay 1 although on_error itself ends normally. The eight scripts together must
    // bring the counter to 8, so a new one here changes that number too.
    for (const char *script : failing) EXPECT_EQ(run(script), 1) << script;
    ASSERT_EQ(run("set seen"), 0);
    EXPECT_EQ(result(), "8") << "each report reached on_error once";
}

// Variables that cannot hold bytes are refused, and nothing is changed.
TEST_F(EncodingTest, BinaryRefusesOtherVariables) {
    ASSERT_EQ(run("set arr(1) x; const k 5; stack create s 4"), 0);
    expect_failure("binary set arr 1", "binary set: Requires a simple variable, Found 2 (array) at level 0 in root\r\n");
    expect_failure("binary length s", "binary length: Requires a simple variable, Found 8 (stack) at level 0 in root\r\n");
    expect_failure("binary set k 1", "binary set: Variable 'k', object type 'const' not handled at level 0 in root\r\n");
    expect_failure("binary set arr(1) 1",
                   "binary set: Can't keep bytes in the array element 'arr(1)' at level 0 in root\r\n");
    expect_failure("binary frob x", "Exception in binary frob x at level 0 in root\r\n");
    // The refused writes left the constant and the element as they were. binary update on an array
    // answers 0 without failing, unlike on a missing variable.
    expect_all({{"set k", "5"}, {"set arr(1)", "x"}, {"binary update arr", "0"}});
    // The same targets are refused when they receive decoded bytes, from fromhex as well as from
    // base64.
    EXPECT_EQ(run("binary fromhex 4142 k"), 1);
    EXPECT_EQ(run("binary base64 QQ== -decode arr(1)"), 1);
}

// An alias made by upvar holds a text copy of its target: bytes written
// through it reach the target, and are read back from there in full.
TEST_F(EncodingTest, BinaryThroughUpvar) {
    // Each procedure makes its own alias d of the caller's data. One writes through it and the
    // other two read, so the bytes have to be in the target once put_bytes has returned.
    ASSERT_EQ(run("proc put_bytes {} {upvar 1 data d; binary set d {x\\x00y\\x00z}}"), 0);
    ASSERT_EQ(run("proc byte_count {} {upvar 1 data d; binary length d}"), 0);
    ASSERT_EQ(run("proc as_hex {} {upvar 1 data d; binary tohex d -var}"), 0);
    // data is made empty first, so the alias has an existing variable to point at.
    ASSERT_EQ(run("set data {}; put_bytes"), 0);
    EXPECT_EQ(bytes("data"), std::string("x\0y\0z", 5));
    // The two literals join into 780079007a, the five bytes x, NUL, y, NUL, z.
    expect_all({{"byte_count", "5"}, {"as_hex", "7800790" "07a"}});
}

TEST_F(EncodingTest, BinaryReadfileAndMemcpy) {
    TempDir dir;
    std::string file = dir.write("data.bin", std::string("\x01\x00\xfe", 3));
    std::string empty = dir.write("empty.bin", "");
    ASSERT_EQ(set_var(&interp, "f", file.c_str()), 0);
    ASSERT_EQ(set_var(&interp, "e", empty.c_str()), 0);
    expect_all({{"binary readfile $f raw", "1"}, {"binary tohex raw -var", "0100fe"}});
    // An empty file gives no bytes and is reported as an error, the same one as for a missing
    // file.
    expect_failure("binary readfile $e raw", "binary readfile: Unexpected error at level 0 in root\r\n");
    EXPECT_EQ(bytes("raw"), "") << "the target is emptied first";
    ASSERT_EQ(set_var(&interp, "m", dir.at("missing").c_str()), 0);
    expect_failure("binary readfile $m raw", "binary readfile: Unexpected error at level 0 in root\r\n");
}

// Copies come only from live blocks, NULs included (a block from malloc has
// one byte more, for a NUL after the size asked for); any other range is
// refused before the target is made or changed.
TEST_F(EncodingTest, BinaryMemcpyThroughTheGuard) {
    // The block is filled with eight A's, then the byte at offset 2 is set to NUL, which gives 41
    // 41 00 and five more 41. A copy that stopped at the NUL would hold two bytes.
    ASSERT_EQ(run("set blk [malloc 8]; memset $blk A 8; memset [+ $blk 2] {} 1; set text {hi there}"), 0);
    // The text "hi there" starts its second word at offset 3. Six bytes from there are the five
    // letters of "there" and the closing NUL, 746865726500.
    expect_all({
        {"binary memcpy c $blk 8", "1"},
        {"binary tohex c -var", "4141004141414141"},
        {"binary length c", "8"},
        {"binary memcpy c [addressofb text] 2; set c", "hi"},
        {"binary memcpy c [+ [addressofb text] 3] 6", "1"},  // the value's final NUL is part of its buffer
        {"binary tohex c -var", "746865726500"},
    });
    // Two addresses that are no longer live: a freed block, and the buffer text had before a
    // longer value took its place.
    ASSERT_EQ(run("set freed [malloc 4]; free $freed; set old [addressofb text]; set text {longer than before}"), 0);
    ASSERT_EQ(run("set kept untouched"), 0);
    // The block of 8 may be read at offsets 0 to 8, its extra NUL included. Offset 9 is therefore
    // just outside, and 6 bytes from offset 4 reach offset 9 as well. Lengths of 0 and below are
    // refused even for a live block.
    const char *refused[] = {"binary memcpy kept 0 4",          "binary memcpy kept -5 4",
                             "binary memcpy kept 12345 4",      "binary memcpy kept 140000000000 1",
                             "binary memcpy kept [+ $blk 9] 1", "binary memcpy kept [+ $blk 4] 6",
                             "binary memcpy kept $freed 1",     "binary memcpy kept $old 1",
                             "binary memcpy kept $blk 0",       "binary memcpy kept $blk -3"};
    for (const char *c : refused) {
        expect_failure(c, "Exception in binary memcpy kept at level 0 in root\r\n");
        EXPECT_EQ(bytes("kept"), "untouched") << c;
    }
    expect_failure("binary memcpy fresh 12345 4", "Exception in binary memcpy fresh at level 0 in root\r\n");
    // A refused copy to a new name must not leave an empty variable behind.
    EXPECT_EQ(bytes("fresh"), "<unset>");
}

}  // namespace
