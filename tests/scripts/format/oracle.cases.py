# (name, script, expected standard output, exit status): format against
# Python's % operator (C printf semantics for these conversions), md5 against
# hashlib and the RFC 1321 suite, base64 against the RFC 4648 vectors, and
# encrypt against an independent model of the key stream.
import base64
import hashlib


def u32(v):
    return v & 0xFFFFFFFF


def u64(v):
    return v & 0xFFFFFFFFFFFFFFFF


# (format, words, Python format, Python values): the Python format is the
# same C format without the length modifiers Python has no use for.
PRINTF = [
    ("%d", "42", "%d", (42,)),
    ("[%5d|%-5d|%05d]", "42 42 42", "[%5d|%-5d|%05d]", (42, 42, 42)),
    ("[%-5d|%05d]", "-42 -42", "[%-5d|%05d]", (-42, -42)),
    ("[%.4d|%8.4d|%-8.4i]", "7 -7 7", "[%.4d|%8.4d|%-8.4i]", (7, -7, 7)),
    ("[%+d]", "5", "[%d]", (5,)),
    ("[%o|%x|%X|%u]", "8 3054 3054 -1", "[%o|%x|%X|%u]", (8, 3054, 3054, u32(-1))),
    ("[%x|%o]", "-1 -1", "[%x|%o]", (u32(-1), u32(-1))),
    ("[%08x|%-8X|%.3x]", "255 255 1", "[%08x|%-8X|%.3x]", (255, 255, 1)),
    ("[%lld|%llu]", "-9223372036854775808 -1", "[%d|%d]", (-2**63, u64(-1))),
    ("[%I64x|%I64o]", "-2 8", "[%x|%o]", (u64(-2), 8)),
    ("[%c%c%3c]", "72 105 33", "[%c%c%3c]", (72, 105, 33)),
    ("[%f|%.2f|%10.3f|%-10.1f|%010.2f]", "3.14159 3.14159 -3.14159 2.5 -1.5",
     "[%f|%.2f|%10.3f|%-10.1f|%010.2f]", (3.14159, 3.14159, -3.14159, 2.5, -1.5)),
    ("[%.0f|%.0f|%.0f|%.1f]", "0.5 1.5 2.5 0.05", "[%.0f|%.0f|%.0f|%.1f]", (0.5, 1.5, 2.5, 0.05)),
    ("[%f|%.3f]", "1e20 -0.0004", "[%f|%.3f]", (1e20, -0.0004)),
    ("[%e|%.2e|%12.3e|%-12.1e|%E]", "12345.678 0.000123 -1 0 5", "[%e|%.2e|%12.3e|%-12.1e|5]",  # %E is no conversion here: the first character of its word
     (12345.678, 0.000123, -1.0, 0.0)),
    ("[%g|%g|%g|%g|%g]", "100000 1000000 0.0001 0.00001 123.456", "[%g|%g|%g|%g|%g]",
     (100000.0, 1000000.0, 0.0001, 0.00001, 123.456)),
    ("[%.3g|%10.4g|%-10g|%g]", "3.14159 2.71828 1.5 0", "[%.3g|%10.4g|%-10g|%g]", (3.14159, 2.71828, 1.5, 0.0)),
    ("[%s|%8s|%-8s|%.2s|%8.2s|%-8.2s]", "abc abc abc abc abc abc", "[%s|%8s|%-8s|%.2s|%8.2s|%-8.2s]",
     ("abc",) * 6),
    ("[%*d|%-*d|%.*f|%*.*f]", "6 42 6 42 2 3.14159 9 3 2.71828", "[%*d|%-*d|%.*f|%*.*f]",
     (6, 42, 6, 42, 2, 3.14159, 9, 3, 2.71828)),
    ("[%*s]", "-6 ab", "[%-6s]", ("ab",)),
    ("%d%%", "50", "%d%%", (50,)),
]


def printf_cases():
    cases = []
    for fmt, words, pyfmt, values in PRINTF:
        cases.append((f"format {fmt}", f"puts [format {{{fmt}}} {words}]", out(pyfmt % values), 0))
    return cases


# RFC 1321, appendix A.5.
MD5_SUITE = ["", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
             "1234567890" * 8]

# RFC 4648, section 10.
BASE64_VECTORS = ["", "f", "fo", "foo", "foob", "fooba", "foobar"]


def md5_cases():
    script = "".join(f"puts [md5 {{{s}}}]\n" for s in MD5_SUITE)
    return [("md5 RFC 1321 suite", script, out(*(hashlib.md5(s.encode()).hexdigest() for s in MD5_SUITE)), 0)]


def base64_cases():
    enc = [base64.b64encode(s.encode()).decode() for s in BASE64_VECTORS]
    script = "".join(f"puts <[base64 {{{s}}}]>\n" for s in BASE64_VECTORS)
    script += "".join(f"puts <[base64 {{{e}}} -decode]>\n" for e in enc)
    script += "".join(f"puts <[binary base64 {{{s}}}]>\n" for s in BASE64_VECTORS)
    expected = out(*(f"<{e}>" for e in enc)) + out(*(f"<{s}>" for s in BASE64_VECTORS))
    expected += out(*(f"<{e}>" for e in enc))
    return [("base64 RFC 4648 vectors", script, expected, 0)]


# The key stream: the C runtime generator (state * 214013 + 2531011, bits 16
# to 30) seeded with the key's checksum; byte i is XORed with the draw modulo
# 254 plus 1 and with the key's byte at L mod (i + 1), the NUL once that is L.
def signed(b):
    return b - 256 if b > 127 else b


def key_checksum(key):
    total = sum(signed(b) * i for i, b in enumerate(key)) & 0xFFFFFFFF
    return total if total else signed(key[0]) & 0xFFFFFFFF


def scramble(data, key):
    state = key_checksum(key)
    result = bytearray()
    for i, b in enumerate(data):
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        r = ((state >> 16) & 0x7FFF) % 254 + 1
        index = len(key) % (i + 1)
        k = key[index] if index < len(key) else 0
        result.append(b ^ r ^ k)
    return bytes(result)


CIPHER = [("attack at dawn", "k3y"), ("a", "a"), ("hello world", "ab"), ("The quick brown fox", "secret")]


def cipher_cases():
    cases = []
    for text, key in CIPHER:
        expected = base64.b64encode(scramble(text.encode(), key.encode())).decode()
        script = (f"set c [encrypt {{{text}}} {key}]\nputs $c\nputs [decrypt $c {key}]\n"
                  f"puts [decrypt {expected} {key}]\n")
        cases.append((f"encrypt {text!r} with {key!r}", script, out(expected, text, text), 0))
    return cases


CASES = printf_cases() + md5_cases() + base64_cases() + cipher_cases()
