// Runs a test in a named time zone and puts the previous one back afterwards.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char *zone) {
        const char *old = getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    bool had_ = false;
    std::string old_;
};
