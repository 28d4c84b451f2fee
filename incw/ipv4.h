// Dotted IPv4 texts and their 32-bit values, most significant octet first.
#pragma once

char *long_to_ip(char *rec, unsigned value);  // rec holds 16 bytes
const char *long_to_ip_static(unsigned value);
int count_dots(const char *s);
unsigned octal_octet_value(const char *s);
unsigned ip_to_long(const char *s);
