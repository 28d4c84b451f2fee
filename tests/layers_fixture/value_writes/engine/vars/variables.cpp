// The value's own unit may write it.
void store(zemloVar *v, char *block) {
    free(v->val);
    v->val = block;
}
