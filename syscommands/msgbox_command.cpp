// msgbox: a message box with a text, a caption and the buttons the flags name.
#include <string>

#include "engine/core/errors.h"
#include "incw/crt_numbers.h"
#include "incw/message_box.h"
#include "syscommands/dialog_util.h"
#include "syscommands/dialogs.h"

using dialogcmd::word;

int zemloCommandMsgbox(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    const char *text = word(argv, 1);
    std::string caption = argc > 2 && !dialogcmd::is_default(word(argv, 2)) ? word(argv, 2) : "";
    if (caption.size() > 64) caption.resize(64);
    // Default: brought to the front, the information icon and an OK button.
    const unsigned flags = argc > 3 ? unsigned(crt_atoi(word(argv, 3))) : 0x10040u;
    return dialogcmd::guarded("zemloCommandMsgbox", [&] {
        dialogcmd::set_number(interp, *text ? message_box(text, caption.c_str(), flags) : 0);
        return 0;
    });
}
