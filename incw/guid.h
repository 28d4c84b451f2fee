// Fresh GUIDs as text.
#pragma once

// A new random (version 4) GUID in upper-case hexadecimal without braces,
// 8-4-4-4-12 digits, as a new heap string; NULL when no random source is there.
char *make_guid_text();
