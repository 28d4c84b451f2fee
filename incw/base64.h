// Base64 with the standard alphabet, '=' padding and optional line wrapping.
#pragma once

// Replaces the first three bytes of a 4-byte record by their four characters.
void base64_encode_group(unsigned char rec[4]);

// Encodes inlen bytes (NUL bytes allowed) into a new heap string in *out,
// which must be NULL on entry. wrap > 3 breaks lines every wrap characters,
// rounded up to a multiple of 4; crlf chooses CR LF over LF.
char *EncodeString64(const char *in, char **out, int inlen, int wrap, short crlf);
// Decodes into a new heap buffer in *out (NUL after the data); returns the
// byte count, 0 (nothing stored) for a NULL input, a non-NULL *out, a text
// of three characters or fewer, or one that decodes to no bytes. Bytes
// outside the alphabet are skipped.
int DecodeString64(const char *in, char **out);
