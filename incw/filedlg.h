// The file-open, file-save and folder dialogs. On a display they are small
// windows of the program's own (a prompt and a path field); without one they
// are asked on the console when that is a terminal, and otherwise they are
// cancelled at once, so that no batch run waits. Paths come back as system
// strings that the caller frees with sys_string_free.
#pragma once

#include <string>
#include <vector>

#include "incw/console.h"

// The dialog's filter text, as the file dialogs expect it: pairs of a
// description and a mask, each ended by a NUL, the list by a second NUL. A
// filter with '|' gives its own pairs; a list of masks separated by commas
// makes each mask its own description; "All Files (*.*)" follows while room
// is left.
std::string dialog_filter_text(const char *filter);
struct FilterPair {
    std::string description, mask;
};
std::vector<FilterPair> dialog_filter_pairs(const std::string &filter_text);

// What a file dialog is asked to show.
struct FileDialogRequest {
    bool save = false;
    std::string title;           // "Open File" or "Save File" when none is given
    std::string initial_folder;  // the current folder when none is given
    std::string filter;          // as dialog_filter_text gives it
    unsigned flags = 0;          // the explorer style and the caller's low 16 bits
};
FileDialogRequest file_dialog_request(bool save, const char *filter, const char *title, const char *initial_folder,
                                      int flags);

// The chosen path; NULL when cancelled or empty.
char *file_open_dialog(console_window owner, const char *filter, const char *title, const char *initial_folder,
                       int flags);
// The chosen path; when cancelled, the fallback when it is not empty, else NULL.
char *file_save_dialog(console_window owner, const char *filter, const char *title, const char *initial_folder,
                       const char *fallback, int flags);

// What the folder dialog is asked to show.
struct FolderDialogRequest {
    std::string title;    // "Select a folder" when none is given
    std::string initial;  // the folder selected at first; empty for none
    unsigned flags = 0;   // the caller's low 16 bits with the edit box and new style
};
FolderDialogRequest folder_dialog_request(int flags, const char *initial, const char *title);
// The chosen folder; NULL when cancelled.
char *browse_for_folder(console_window owner, int flags, const char *initial, const char *title);
