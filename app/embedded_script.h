// The simulation script, stored by the build as four NUL-terminated pieces
// that the host joins in order; the split points carry no meaning.
#pragma once

extern const unsigned char *const embedded_script_pieces[4];
