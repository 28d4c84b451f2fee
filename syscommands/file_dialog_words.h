// The words of get_fileopen and get_filesave, and of get_folder.
#pragma once

#include <string>

struct FileDialogWords {
    bool save = false;
    std::string filter = "*.*";
    std::string title = "Select File";
    std::string initial_folder;  // empty: the current folder
    int flags = 0;
    std::string fallback;        // save only
};
FileDialogWords read_file_dialog_words(int argc, char **argv);

struct FolderDialogWords {
    int flags = 0;
    std::string initial;  // with '\' separators
    std::string title = "Select a folder";
};
FolderDialogWords read_folder_dialog_words(int argc, char **argv);
