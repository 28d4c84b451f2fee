/*
 * Sorts a literal's text into a recipe: a fixed text, a variable, an array element, or eval for
 * the rest. read_literal starts from eval and changes the recipe only once a form is recognised in
 * full, so a reading that fails partway still leaves a literal that works. The names, keys and
 * prefix set here are what Run::resolve and Run::element_text later look up.
 */
#include "engine/compiled/expr_literals.h"

#include <string.h>

#include "engine/eval/eval_internal.h"

namespace compiled {

namespace {

bool is_name_char(char c) {
    const unsigned char u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_';
}

bool is_name(const std::string &t, size_t from, size_t to, bool dots) {
    // An empty range is no name, which turns away a lone "$" and "$(i)".
    if (from >= to) return false;
    for (size_t i = from; i < to; i++)
        if (!is_name_char(t[i]) && !(dots && t[i] == '.')) return false;
    return true;
}

void as_text(Literal &l, const std::string &value) {
    l.recipe = Recipe::kText;
    // Stored before the readings are taken, since a compare reading can point into the text it was
    // made from.
    l.value = value;
    l.math = ops_math_operand(l.value.c_str());
    l.compare = ops_compare_operand(l.value.c_str());
}

// Text between the variables of a subscript that eval takes as it stands
// and that ends the name before it: no space, quote, bracket, brace,
// backslash, dollar, dot or colon.
bool is_key_text_char(char c) {
    return is_name_char(c) || c == ',' || c == '-' || c == '+' || c == '/' || c == '|' || c == '=' || c == '@' ||
           c == '%';
}

// "$name(sub)": the subscript as eval reads it, trimmed, a word written out
// or made of variables' values and text.
bool as_element(Literal &l, size_t open) {
    const std::string &t = l.text;
    if (!is_name(t, 1, open, false) || t.back() != ')') return false;
    // b is the place of the closing parenthesis. For "$a( i )" a goes from 3 to 4 and b from 6 to
    // 5, leaving "i".
    size_t a = open + 1, b = t.size() - 1;
    while (a < b && (t[a] == ' ' || t[a] == '\t')) a++;
    while (b > a && (t[b - 1] == ' ' || t[b - 1] == '\t')) b--;
    if (a >= b) return false;
    const std::string sub = t.substr(a, b - a);
    // A subscript that is one variable is kept apart from the joined kind: its lookup can use the
    // variable's own key hash.
    if (sub[0] == '$' && is_name(sub, 1, sub.size(), false)) {
        l.key = sub.substr(1);
        l.key_var = true;
    } else if (sub.find('$') != std::string::npos) {
        if (!read_key_parts(sub, l.key_parts)) {
            // Parts read before the failure are already in the list: "row$" leaves "row" there.
            l.key_parts.clear();
            return false;
        }
    } else {
        if (!evalx::is_plain_word(sub.data(), sub.size(), false)) return false;
        l.key = sub;
    }
    l.recipe = Recipe::kElement;
    l.name = t.substr(1, open - 1);
    return true;
}

}  // namespace

bool read_key_parts(const std::string &sub, std::vector<Literal::KeyPart> &parts) {
    size_t i = 0;
    while (i < sub.size()) {
        Literal::KeyPart part;
        size_t j = i;
        if (sub[i] == '$') {
            // Steps over the dollar, so the part holds the bare name: "row$r" gives the text "row"
            // and the variable "r".
            j = ++i;
            while (j < sub.size() && is_name_char(sub[j])) j++;
            if (j == i) return false;
            part.var = true;
        } else {
            while (j < sub.size() && is_key_text_char(sub[j])) j++;
            if (j == i) return false;
        }
        part.text = sub.substr(i, j - i);
        parts.push_back(std::move(part));
        i = j;
    }
    return true;
}

void read_literal(Literal &l) {
    const std::string &t = l.text;
    l.recipe = Recipe::kEval;
    if (t == "{}") return as_text(l, "");
    if (evalx::is_plain_word(t.data(), t.size(), false)) return as_text(l, t);
    // The length is checked so that a single quote mark is not taken as both the opening and the
    // closing one.
    if (t.size() >= 2 && t[0] == '"' && t.back() == '"') {
        const std::string inside = t.substr(1, t.size() - 2);
        if (inside.find_first_of("\"$[\\") == std::string::npos) as_text(l, inside);
        return;
    }
    const size_t dollar = t[0] == '-' ? 1 : 0;
    if (t.size() < dollar + 2 || t[dollar] != '$') return;
    const size_t open = t.find('(');
    // A signed element such as "-$a(i)" passes by here and fails the name check below on its
    // parenthesis, so it stays with eval.
    if (!dollar && open != std::string::npos) {
        as_element(l, open);
        return;
    }
    if (!is_name(t, dollar + 1, t.size(), true)) return;
    l.recipe = Recipe::kVariable;
    // "-$x" gives the prefix "-" and the name "x"; with x at 5 the run reads "-5".
    l.prefix = t.substr(0, dollar);
    l.name = t.substr(dollar + 1);
}

}  // namespace compiled
