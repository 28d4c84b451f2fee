// get_fileopen, get_filesave and get_folder.
#include "syscommands/file_dialog_words.h"

#include <stdint.h>
#include <string.h>

#include "engine/core/errors.h"
#include "engine/eval/escapes.h"
#include "incw/crt_numbers.h"
#include "incw/filedlg.h"
#include "incw/heapstr.h"
#include "incw/sysstring.h"
#include "syscommands/dialog_util.h"
#include "syscommands/dialogs.h"
#include "syscommands/options.h"

using dialogcmd::is_default;
using dialogcmd::word;

namespace {

// A path word, unescaped in place first as every path word is.
std::string path_word(char **argv, int i) {
    // The unescaping writes into the caller's argv, so it must happen once per word and before the
    // copy is taken.
    if (opt_escape && argv[i]) zemloUnescapeCrLfTab(argv[i]);
    return word(argv, i);
}

// Takes ownership of path, which must be a system string. The result is set first because it reads
// the text that the next call frees; a null path gives an empty result.
int set_path_result(zemloInterp *interp, char *path) {
    zemloSetResult(interp, path ? path : "", 0);
    sys_string_free(path);
    return 0;
}

}  // namespace

// Serves both the open and the save command. Words that are left out keep the defaults of the
// struct, and any command word other than get_fileopen, compared without case, selects saving.
FileDialogWords read_file_dialog_words(int argc, char **argv) {
    FileDialogWords w;
    w.save = !equal_nocase(word(argv, 0), "get_fileopen");
    // A word counts as given only when it is present and is not the default marker, so a caller
    // can skip one position and still fill a later one.
    auto given = [&](int i) { return argc > i && !is_default(word(argv, i)); };
    if (given(1)) w.filter = word(argv, 1);
    if (given(2)) w.title = word(argv, 2);
    if (given(3)) w.initial_folder = path_word(argv, 3);
    // Flags that read as negative in 16 bits count as none.
    if (given(4)) w.flags = int16_t(crt_atoi(word(argv, 4))) < 0 ? 0 : crt_atoi(word(argv, 4));
    if (w.save && given(5)) w.fallback = path_word(argv, 5);
    return w;
}

FolderDialogWords read_folder_dialog_words(int argc, char **argv) {
    FolderDialogWords w;
    // Options come in pairs. An unknown key is skipped together with its value, and a last key
    // without a value is ignored, which keeps i + 1 inside argv.
    for (int i = 1; i + 1 < argc; i += 2) {
        const char *key = word(argv, i);
        if (!strcmp(key, "-flags")) w.flags = crt_atoi(word(argv, i + 1));
        else if (!strcmp(key, "-initdir")) w.initial = path_word(argv, i + 1);
        else if (!strcmp(key, "-title")) w.title = word(argv, i + 1);
    }
    // Done after the loop, so that the folder is already unescaped and the last -initdir given is
    // the one converted.
    for (char &c : w.initial)
        if (c == '/') c = '\\';
    return w;
}

int zemloCommandGetFileOpen(zemloInterp *interp, int argc, char **argv, void *) {
    const FileDialogWords w = read_file_dialog_words(argc, argv);
    return dialogcmd::guarded("zemloCommandGetFileOpen", [&] {
        // An empty folder is passed as null, which stands for the current folder.
        const char *folder = w.initial_folder.empty() ? nullptr : w.initial_folder.c_str();
        char *path = w.save ? file_save_dialog(nullptr, w.filter.c_str(), w.title.c_str(), folder,
                                               w.fallback.c_str(), w.flags)
                            : file_open_dialog(nullptr, w.filter.c_str(), w.title.c_str(), folder, w.flags);
        return set_path_result(interp, path);
    });
}

int zemloCommandGetFolder(zemloInterp *interp, int argc, char **argv, void *) {
    const FolderDialogWords w = read_folder_dialog_words(argc, argv);
    // The lambda's return value becomes the command's status; the words were read beforehand and
    // are only borrowed here.
    return dialogcmd::guarded("zemloCommandGetFolder", [&] {
        return set_path_result(interp, browse_for_folder(nullptr, w.flags, w.initial.c_str(), w.title.c_str()));
    });
}
