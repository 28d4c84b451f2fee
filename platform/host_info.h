// Facts about the machine and the account the program runs under.
#pragma once

#include <string>

// The machine's host name; empty when it cannot be had.
std::string os_host_name();
// The logon name of the account running the program; empty when unknown.
std::string os_user_name();
// The numeric id of an account named name; false when there is no such account.
bool os_account_id(const char *name, unsigned *id);
// True when the machine has a network interface other than the loopback one.
bool os_is_networked();
