// dumpmem: memory at a script address in hexadecimal, eight bytes a line.
// Every byte comes through the memory guard, so only live blocks are shown.
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "engine/core/errors.h"
#include "engine/vars/cmd_words.h"
#include "engine/vars/memory_guard.h"
#include "incw/crt_numbers.h"
#include "syscommands/debug_commands.h"

namespace {

const char kDashes[] = "--------------------------------\r\n";

void print_char(unsigned char c) {
    if (c == '\r')
        putchar(17);
    else if (c == '\n')
        putchar(217);
    else
        putchar(c >= 16 && c <= 127 ? c : '.');
}

// One line of eight places from the first byte at data; places past shown stay blank.
void print_line(const std::vector<unsigned char> &data, size_t first) {
    for (size_t k = first; k < first + 8; k++) {
        if (k < data.size())
            printf("%2.2x ", data[k]);
        else
            printf("   ");
    }
    printf("  ");
    for (size_t k = first; k < first + 8; k++) {
        if (k < data.size())
            print_char(data[k]);
        else
            putchar(' ');
    }
}

// The bytes to show: whole lines of eight when the block holds them, else
// just the count asked for (the rest of the last line stays blank). Empty
// when even the count runs outside a live block.
bool read_range(int64_t address, size_t count, std::vector<unsigned char> *out) {
    size_t whole = (count + 7) / 8 * 8;
    size_t shown = memguard_fits(address, whole) ? whole : count;
    // Nothing at all is read unless the address lies inside a live block.
    if (!memguard_fits(address, shown > 0 ? shown : 1)) return false;
    out->assign(shown, 0);
    return shown == 0 || memguard_read(address, out->data(), shown);
}

}  // namespace

int zemloCommandDumpmem(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    int64_t address = crt_atol(word_at(argv, 1));
    if (address < 0) address = 0;
    int64_t count = argc > 2 ? crt_atol(word_at(argv, 2)) : 1;
    if (count < 0) count = -count;
    std::vector<unsigned char> data;
    if (!read_range(address, static_cast<size_t>(count), &data)) {
        zemloReportError(interp, "\n%s: Invalid memory access at %s at level %i in %s\r\n", argv[0], word_at(argv, 1),
                         frame_level(interp), zemloProcName(interp));
        return 1;
    }
    size_t lines = (static_cast<size_t>(count) + 7) / 8;
    unsigned at = static_cast<unsigned>(address);
    fflush(stdout);
    printf("%s-- Memory Dump at @0x%x --\r\n%sAddress  0  1  2  3  4  5  6  7\r\n%x\t", kDashes, at, kDashes, at);
    for (size_t line = 0; line < lines; line++) {
        print_line(data, 8 * line);
        if (line + 1 < lines) printf("\r\n%x\t", at + static_cast<unsigned>(8 * (line + 1)));
    }
    printf("\r\n%s", kDashes);
    fflush(stdout);
    return 0;
}
