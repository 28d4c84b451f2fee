// Nesting of variable references ($$name chains, braced and indirect names).
// Each level holds a copy of the text inside it, so a script nested thousands
// deep would exhaust memory long before the stack ends: past the bound, or
// when the stack runs short, a lookup fails as an unknown reference does.
#pragma once

class ZemloRefDepth {
public:
    ZemloRefDepth() { ++depth(); }
    ~ZemloRefDepth() { --depth(); }
    ZemloRefDepth(const ZemloRefDepth &) = delete;
    ZemloRefDepth &operator=(const ZemloRefDepth &) = delete;
    // True when one more level may not be entered.
    static bool too_deep();

private:
    static int &depth();
};
