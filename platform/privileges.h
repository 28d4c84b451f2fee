// The process's rights: elevated means running as root (effective user 0);
// an administrator is root or a member of the sudo or wheel group.
#pragma once

#include <string>
#include <vector>

bool privileges_elevated();
bool privileges_admin();
// The program that starts another one with root's rights (pkexec, else
// sudo, along PATH); empty when there is none.
std::string privileges_launcher();
