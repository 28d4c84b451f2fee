// Text builder: characters collect in a fixed chunk, and each full chunk is
// appended to a heap string in one step, so long outputs grow by one
// reallocation per chunk. The caller takes the text with detach().
#pragma once

class Buffer {
 public:
  Buffer();
  explicit Buffer(int n);
  ~Buffer();
  Buffer(const Buffer &) = delete;
  Buffer &operator=(const Buffer &) = delete;

  void addstr(const char *s);
  void addchar(int c);
  const char *getbuf() const { return chunk; }
  void flush();
  char *detach();

  int capacity;  // chunk size; 0 when no chunk could be allocated
  int fill;
  char *chunk;
  char *text;

 private:
  void put(char c);
  [[noreturn]] void fail_add(const char *s) const;
  unsigned long text_len;  // length of text, so a flush need not rescan it
};

// The same chunking over state the caller holds (a tokeniser's own chunk).
int flush_to_dynamic(char **text, char *chunk, int *fill);
void addstr_to_dynamic(char **text, const char *s, char *chunk, int *fill, int cap);
