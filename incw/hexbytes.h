// Single hex digits, bytes and byte strings as hexadecimal text.
#pragma once

int is_hex_char(int c);
int is_hex_string(const char *s);
int hex_digit_value(int c);
int parse_hex_byte(const char *s, int *count);
int hex_pair_to_byte(const char pair[2]);
// Two upper-case characters in a static buffer, valid until the next call.
const char *byte_to_hex(unsigned byte);
char *bytes_to_hex(const unsigned char *data, int n, char *buf, int bytes);
char *hex_to_bytes(const char *hex, char *buf, int bytes);
