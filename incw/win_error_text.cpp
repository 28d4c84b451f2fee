/*
 * Turns a Windows error code into a message on the heap, which the caller releases with free. The
 * code is looked up in a fixed table, the matching text is copied, and the copy loses its closing
 * full stop and line break. One further code is answered outside the table, and an unknown code
 * gives a null pointer.
 */
#include "incw/win_error_text.h"

#include <string.h>

#include "incw/textedit.h"
#include "platform/last_error.h"

namespace {

// One row of the table. The text keeps its ".\r\n" ending here, since win_error_text trims the
// copy. Rows are found by comparing codes one by one, so their order does not matter, but a second
// row with the same code would never be reached.
struct ErrorText {
    int code;
    const char *text;
};

// The codes the system's error mapping gives, with the messages Windows
// shows for them.
const ErrorText kErrorTexts[] = {
    {0, "The operation completed successfully.\r\n"},
    {1, "Incorrect function.\r\n"},
    {2, "The system cannot find the file specified.\r\n"},
    {3, "The system cannot find the path specified.\r\n"},
    {4, "The system cannot open the file.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is invalid.\r\n"},
    {8, "Not enough memory resources are available to process this command.\r\n"},
    {10, "The environment is incorrect.\r\n"},
    {15, "The system cannot find the drive specified.\r\n"},
    {17, "The system cannot move the file to a different disk drive.\r\n"},
    {19, "The media is write protected.\r\n"},
    {31, "A device attached to the system is not functioning.\r\n"},
    {32, "The process cannot access the file because it is being used by another process.\r\n"},
    {50, "The request is not supported.\r\n"},
    {80, "The file exists.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {109, "The pipe has been ended.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {123, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {126, "The specified module could not be found.\r\n"},
    {127, "The specified procedure could not be found.\r\n"},
    {128, "There are no child processes to wait for.\r\n"},
    {132, "The file pointer cannot be set on the specified device or file.\r\n"},
    {145, "The directory is not empty.\r\n"},
    {170, "The requested resource is in use.\r\n"},
    {183, "Cannot create a file when that file already exists.\r\n"},
    {193, "%1 is not a valid Win32 application.\r\n"},
    {206, "The filename or extension is too long.\r\n"},
    {223, "The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {267, "The directory name is invalid.\r\n"},
    {487, "Attempt to access invalid address.\r\n"},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {1117, "The request could not be performed because of an I/O device error.\r\n"},
    {1131, "A potential deadlock condition has been detected.\r\n"},
    {1225, "The remote computer refused the network connection.\r\n"},
    {1231, "The network location cannot be reached. For information about network troubleshooting, see Windows Help.\r\n"},
    {1232, "The network location cannot be reached. For information about network troubleshooting, see Windows Help.\r\n"},
    {1332, "No mapping between account names and security IDs was done.\r\n"},
    {1460, "This operation returned because the timeout period expired.\r\n"},
    {1921, "The name of the file cannot be resolved by the system.\r\n"},
    {10038, "An operation was attempted on something that is not a socket.\r\n"},
    {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted.\r\n"},
    {10054, "An existing connection was forcibly closed by the remote host.\r\n"},
};

}  // namespace

char *win_error_text(int code) {
    // 0 asks for the last error. If that is 0 as well, the first row answers with "The operation
    // completed successfully".
    if (code == 0) code = static_cast<int>(os_last_error());
    for (const ErrorText &e : kErrorTexts) {
        if (e.code != code) continue;
        char *text = strdup(e.text);
        // Trimming needs a writable copy, as the table points at string literals. It works from
        // the end only: "Access is denied.\r\n" becomes "Access is denied", while the full stop
        // inside the text for 1231 stays. The "%1" of 193 is returned as it stands, with no name
        // put in.
        if (text) rtrim_set(text, "\r\n.");
        // NULL here means that memory ran out, which the caller cannot tell from an unknown code.
        return text;
    }
    // This text has no full stop or line break to trim, and it is a heap copy too, so the caller
    // frees every result alike.
    if (code == 12003) return strdup("Internet extended error");
    return nullptr;
}
