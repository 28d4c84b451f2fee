#include "incw/message_box.h"

#include <stdio.h>

#include <string>

#include "incw/ansi_utf8.h"
#include "incw/console_ask.h"
#include "platform/message_box.h"

namespace {

const MessageBoxButton kOk = {ID_OK, "OK", 'o'};
const MessageBoxButton kCancel = {ID_CANCEL, "Cancel", 'c'};
const MessageBoxButton kAbort = {ID_ABORT, "Abort", 'a'};
const MessageBoxButton kRetry = {ID_RETRY, "Retry", 'r'};
const MessageBoxButton kIgnore = {ID_IGNORE, "Ignore", 'i'};
const MessageBoxButton kYes = {ID_YES, "Yes", 'y'};
const MessageBoxButton kNo = {ID_NO, "No", 'n'};
const MessageBoxButton kTryAgain = {ID_TRYAGAIN, "Try Again", 't'};
const MessageBoxButton kContinue = {ID_CONTINUE, "Continue", 'c'};

BoxIcon icon_of(unsigned flags) {
    switch (flags & 0xF0) {
    case 0x10: return BoxIcon::error;
    case 0x30: return BoxIcon::warning;
    case 0x20:
    case 0x40: return BoxIcon::information;
    default: return BoxIcon::none;
    }
}

// The console form: caption, text, the buttons with their keys, one answer.
// With nobody to answer, the default button is the answer at once; the text
// is still shown, so what the box had to say is not lost.
int ask_on_console(const char *text, const char *caption, const MessageBoxLayout &box, bool can_ask) {
    std::string q;
    if (caption && *caption) q += std::string(caption) + "\r\n";
    q += std::string(text) + "\r\n";
    for (size_t i = 0; i < box.buttons.size(); i++) {
        const MessageBoxButton &b = box.buttons[i];
        if (i) q += ", ";
        q += b.label;
        if (b.key) q += std::string(" (") + b.key + ")";
    }
    q += std::string(" [Enter: ") + box.buttons[size_t(box.default_index)].label + "] ";
    fputs(q.c_str(), stdout);
    int chosen = can_ask ? 0 : box.buttons[size_t(box.default_index)].id;
    while (!chosen) {
        int key = console_ask_key();
        if (key == 13) chosen = box.buttons[size_t(box.default_index)].id;
        else if (key == 27) chosen = box.escape_id;
        for (const MessageBoxButton &b : box.buttons)
            if (!chosen && b.key && b.key == key) chosen = b.id;
        // A terminal whose input has ended can give no other answer.
        if (!chosen && !console_can_ask()) chosen = box.buttons[size_t(box.default_index)].id;
    }
    for (const MessageBoxButton &b : box.buttons)
        if (b.id == chosen) fputs(b.label, stdout);
    fputs("\r\n", stdout);
    fflush(stdout);
    return chosen;
}

}  // namespace

bool message_box_layout(unsigned flags, MessageBoxLayout *box) {
    static const std::vector<MessageBoxButton> kSets[] = {
        {kOk},
        {kOk, kCancel},
        {kAbort, kRetry, kIgnore},
        {kYes, kNo, kCancel},
        {kYes, kNo},
        {kRetry, kCancel},
        {{ID_CANCEL, "Cancel", 0}, kTryAgain, kContinue},
    };
    unsigned set = flags & 0xF;
    if (set >= sizeof kSets / sizeof kSets[0]) return false;
    box->buttons = kSets[set];
    unsigned def = (flags >> 8) & 0xF;
    box->default_index = def < box->buttons.size() ? int(def) : 0;
    // Esc and closing answer Cancel where there is one; the boxes without
    // one answer with their least committal button.
    box->escape_id = set == 0 ? ID_OK : set == 2 ? ID_ABORT : set == 4 ? ID_NO : ID_CANCEL;
    return true;
}

int message_box(const char *text, const char *caption, unsigned flags) {
    MessageBoxLayout box;
    if (!message_box_layout(flags, &box)) return 0;
    if (!text) text = "";
    if (!caption) caption = "";
    std::vector<BoxButton> buttons;
    for (const MessageBoxButton &b : box.buttons) buttons.push_back({b.id, b.label});
    int chosen = 0;
    if (display_message_box(ansi_to_utf8(caption).c_str(), ansi_to_utf8(text).c_str(), icon_of(flags),
                            buttons.data(), int(buttons.size()), box.default_index, box.escape_id, &chosen))
        return chosen;
    return ask_on_console(text, caption, box, console_can_ask());
}
