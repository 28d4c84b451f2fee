// Each line below writes a record's value as no command may.
void writes(zemloVar *v, zemloVar *w, char *block) {
    v->val = block;
    free(v->val);
    zemlo_replace(&v->val, "x");
    v->val[0] = 'x';
    memcpy(v->val + 2, "ab", 2);
    memmove(w->val, "ab", 3);
    heapstr_free(&w->val);
}
// And these only read it.
bool reads(const zemloVar *v, const zemloVar *w) {
    return v->val == w->val && v->val && *v->val && strlen(w->val) > 2 && (v->val[0] == 'x');
}
