/*
 * Asks for a file or folder name and returns it as a full path in a new system string, or null
 * without an answer. The request builders fill in defaults, ask_path puts the question in a text
 * dialog or else on the console, and resolve completes the path. File filters pass between the
 * steps as a list separated by NULs, which dialog_filter_text builds and dialog_filter_pairs takes
 * apart. Dialog texts are converted to UTF-8 and the answer back to ANSI.
 */
#include "incw/filedlg.h"

#include <string.h>

#include "incw/ansi_utf8.h"
#include "incw/console_ask.h"
#include "incw/sysstring.h"
#include "platform/fs.h"
#include "platform/text_dialog.h"

namespace {

constexpr size_t kMaxFilter = 260;
constexpr int kMaxPath = 260;

std::string current_folder() {
    char buf[kMaxPath + 1];
    return fs_full_path(".", buf, sizeof buf) ? buf : ".";
}

// A name typed into a dialog, made a full path against the dialog's folder.
std::string resolve(const std::string &folder, const std::string &name) {
    std::string path = name;
    // A leading slash or backslash marks a name as already rooted; other names are placed under
    // folder.
    if (!name.empty() && name[0] != '/' && name[0] != '\\') path = folder + "/" + name;
    char buf[kMaxPath + 1];
    return fs_full_path(path.c_str(), buf, sizeof buf) ? buf : path;
}

// Asks for a path; false when cancelled or when nobody can answer.
bool ask_path(const std::string &title, const std::string &prompt, std::string *path) {
    TextDialogSpec spec;
    spec.title = ansi_to_utf8(title.c_str());
    spec.prompt = ansi_to_utf8(prompt.c_str());
    // *path serves both ways: its value on entry is the suggested text, and the answer replaces
    // it.
    spec.text = ansi_to_utf8(path->c_str());
    spec.width = 520, spec.height = 165;
    spec.x = spec.y = 100;
    DialogEnd how = DialogEnd::cancelled;
    std::string typed;
    if (display_text_dialog(spec, &typed, &how)) {
        *path = utf8_to_ansi(typed.c_str());
        // An empty answer counts as cancelled.
        return how != DialogEnd::cancelled && !path->empty();
    }
    if (!console_can_ask()) return false;
    fputs((title + "\r\n").c_str(), stdout);
    // The console prints all lines of the prompt but the last, which becomes the question. A
    // prompt without a line break, such as "Folder:", is all question.
    size_t last_line = prompt.rfind('\n');
    std::string lines = last_line == std::string::npos ? "" : prompt.substr(0, last_line + 1);
    std::string question = prompt.substr(lines.size()) + " ";
    for (size_t at; (at = lines.find('\n')) != std::string::npos; lines.erase(0, at + 1))
        fputs((lines.substr(0, at) + "\r\n").c_str(), stdout);
    return console_ask_line(question.c_str(), path, false, kMaxPath) && !path->empty();
}

char *as_system_string(const std::string &text) {
    return text.empty() ? nullptr : sys_string_alloc(text.data(), unsigned(text.size()));
}

char *show_file_dialog(const FileDialogRequest &r) {
    std::string types;
    for (const FilterPair &p : dialog_filter_pairs(r.filter)) {
        types += (types.empty() ? "" : "; ") + p.description;
        // The mask is added only when the description lacks it: "Text" with "*.txt" shows as "Text
        // (*.txt)", while "All Files (*.*)" stays as it is.
        if (p.description.find(p.mask) == std::string::npos) types += " (" + p.mask + ")";
    }
    const std::string prompt = "Files of type: " + types + "\nFolder: " + r.initial_folder + "\nFile name:";
    std::string name;
    if (!ask_path(r.title, prompt, &name)) return nullptr;
    return as_system_string(resolve(r.initial_folder, name));
}

}  // namespace

std::string dialog_filter_text(const char *filter) {
    std::string t;
    if (filter && *filter) {
        const std::string given(filter, strnlen(filter, kMaxFilter));
        if (given.find('|') != std::string::npos) {
            t = given;
        } else {
            for (size_t start = 0; start <= given.size();) {
                size_t end = given.find(',', start);
                if (end == std::string::npos) end = given.size();
                const std::string mask = given.substr(start, end - start);
                // Each mask serves as its own description, so "*.txt,*.c" becomes
                // "*.txt|*.txt|*.c|*.c|".
                t += mask + "|" + mask + "|";
                start = end + 1;
            }
        }
        // t has at least one character here, as the filter was not empty, so back is valid.
        if (t.back() != '|') t += '|';
    }
    // The added entry has 21 characters, so a text of up to 238 ends at 259 at most and is not cut
    // by the limit of 260.
    if (t.size() < 239) t += "All Files (*.*)|*.*||";
    if (t.size() > kMaxFilter) t.resize(kMaxFilter);
    for (char &c : t)
        if (c == '|') c = '\0';
    // The list always ends with two NULs, however the text was cut.
    while (t.size() < 2 || t[t.size() - 1] != '\0' || t[t.size() - 2] != '\0') t += '\0';
    return t;
}

std::vector<FilterPair> dialog_filter_pairs(const std::string &text) {
    std::vector<FilterPair> pairs;
    size_t at = 0;
    auto next = [&](std::string *out) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos) end = text.size();
        *out = text.substr(at, end - at);
        at = end + 1;
    };
    while (at < text.size()) {
        FilterPair p;
        next(&p.description);
        // An empty description is the second of the closing NULs and ends the list.
        if (p.description.empty()) break;
        // A description without a mask is dropped. The check also guards the next call, since at
        // may now be past the end, where substr throws.
        if (at >= text.size()) break;
        next(&p.mask);
        pairs.push_back(p);
    }
    return pairs;
}

FileDialogRequest file_dialog_request(bool save, const char *filter, const char *title, const char *initial_folder,
                                      int flags) {
    FileDialogRequest r;
    r.save = save;
    r.title = title && *title ? title : save ? "Save File" : "Open File";
    r.initial_folder = initial_folder && *initial_folder ? os_path(initial_folder) : current_folder();
    r.filter = dialog_filter_text(filter);
    // Only the low 16 bits of the caller's flags pass through: 0x12 gives 0x80012.
    r.flags = 0x80000u | (unsigned(flags) & 0xFFFFu);
    return r;
}

char *file_open_dialog(console_window, const char *filter, const char *title, const char *initial_folder,
                       int flags) {
    return show_file_dialog(file_dialog_request(false, filter, title, initial_folder, flags));
}

char *file_save_dialog(console_window, const char *filter, const char *title, const char *initial_folder,
                       const char *fallback, int flags) {
    char *path = show_file_dialog(file_dialog_request(true, filter, title, initial_folder, flags));
    // The fallback is used for every null result, cancelling included, and is copied as given,
    // without being made a full path.
    if (!path && fallback && *fallback) path = sys_string_alloc(fallback, unsigned(strlen(fallback)));
    return path;
}

FolderDialogRequest folder_dialog_request(int flags, const char *initial, const char *title) {
    FolderDialogRequest r;
    r.title = title && *title ? title : "Select a folder";
    r.initial = initial && *initial ? os_path(initial) : "";
    // Again only the low 16 bits are taken, here with fixed bits added: 1 gives 0x8051.
    r.flags = (unsigned(flags) & 0xFFFFu) | 0x8050u;
    return r;
}

char *browse_for_folder(console_window, int flags, const char *initial, const char *title) {
    const FolderDialogRequest r = folder_dialog_request(flags, initial, title);
    std::string folder = r.initial;
    if (!ask_path(r.title, "Folder:", &folder)) return nullptr;
    // A relative answer is completed against the current folder, not against the initial one.
    return as_system_string(resolve(current_folder(), folder));
}
