// Rewrites radix literals (0x1F, &h1F, 0b101, &b101, 0o17) as decimal
// numbers outside double quotes.
#pragma once

// Returns 1 after rewriting *text, 0 when *text is NULL.
int zemloConvertNumberLiterals(char **text);
