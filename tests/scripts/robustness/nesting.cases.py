# (name, script, expected standard output, exit status). Pathological nesting
# must end soon in the usual message, within bounded memory; each nesting
# level of a reference used to hold its own copy of the rest of the text.
E = " \r\n"
N = 200000
CHAIN = "$" * N + "a"


def report(text):
    # The reporter keeps the first 1024 characters of a message.
    return text[:1024] + " " if len(text) > 1024 else text + E


CASES = [
    ("long indirection chain", "set a a\nputs " + CHAIN,
     report("(2) eval: No variable reference to '" + CHAIN[1:] + "' at level 0 in root"), 1),
    ("indirection a script may write", "set a a\nputs " + "$" * 200 + "a", "a\r\n", 0),
    ("braces a script may write", "set a 1\nputs $" + "{" * 100 + "a" + "}" * 100, "1\r\n", 0),
]
