# (name, script, expected standard output, exit status): the failures of info
# and the system commands.
E = " \r\n"


def arity(words):
    listing = "".join(f"{i}:\t{w}\r\n" for i, w in enumerate(words))
    return (f"Wrong number of args ({len(words)}) for '{words[0]}' in root\r\n\r\nArg\tValue\r\n"
            f"{listing}\r\nArguments may need enclosing [] {{}} or \"\". Try: help {words[0]}\r\n")


CASES = [
    ("unknown subcommand", "info bogus", "info: Unknown argument 'bogus' at level 0 in root" + E, 1),
    ("memory names keep their case", "info MEMTOTAL",
     "info: Unknown argument 'MEMTOTAL' at level 0 in root" + E, 1),
    ("bad subcommand with arguments", "info bogus 1", "info: Bad argument 'bogus' at level 0 in root" + E, 1),
    ("level above the current one", "info level 1",
     "info level: Invalid callframe reference 1 at level 0 in root" + E, 1),
    ("level below the root", "info level -3",
     "info level: Failed to locate level -3 at level 0 in root" + E, 1),
    ("args needs a proc", "info args", arity(["info", "args"]), 1),
    ("args of a built-in", "info args puts", "proc 'puts' data is empty at level 0 in root" + E, 1),
    ("body of nothing", "info body nope", "proc 'nope' not defined at level 0 in root" + E, 1),
    ("default word count", "proc p {a} {}\ninfo default p a", arity(["info", "default", "p", "a"]), 1),
    ("default into a constant", "proc p {{a 1}} {}\ninfo default p a pi",
     "set: Variable 'pi', object type 'const' not handled at level 0 in root" + E
     + "info default: Failed to set 'pi' at level 0 in root" + E, 1),
    ("argcount of a plain variable", "set x 1\ninfo argcount x",
     "info: 'x' is not an array at level 0 in root" + E, 1),
    ("network fields are not available", "info ip_address 0",
     "info ip_address: Failed for adapter #1 at level 0 in root" + E, 1),
    ("getsid of no account", "getsid no_such_account_here", "getsid: Failed at level 0 in root" + E, 1),
    ("getsid needs an account", "getsid", arity(["getsid"]), 1),
    ("win_error needs a word", "win_error", arity(["win_error"]), 1),
    ("win_error other words change nothing", "puts <[win_error what]>", "<>\r\n", 0),
]
