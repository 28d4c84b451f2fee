// The trace log writer; eval hands it the words with credentials masked.
#include "engine/core/trace_log.h"

#include <time.h>

#include <string>

#include "incw/date_format.h"
#include "incw/fileio.h"

namespace {

// The hour of the day runs to 23: a log's time stamps read without am or pm.
std::string local_stamp() {
    time_t now = time(nullptr);
    struct tm parts;
    char buf[FORMAT_DATE_SIZE] = "";
    if (localtime_r(&now, &parts)) format_date("Y-m-d@H:i:s", buf, &parts);
    return buf;
}

}  // namespace

void trace_log_write(const char *file, char **items, int count) {
    if (!file || !items || count <= 0) return;
    std::string line = "\"" + local_stamp() + "\",";
    for (int i = 0; i < count; i++) {
        line += '"';
        if (items[i]) line += items[i];
        line += (i + 1 < count) ? "\"," : "\"";
    }
    line += "\r\n";
    write_file(file, line.c_str(), line.size(), 0);
}
