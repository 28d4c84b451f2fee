// A bounded memory of a pure text-to-text function: the answer for a text is
// kept when the text comes a second time, so texts seen once (built afresh
// on every pass) cost no more than a hash. Drops everything when full.
#pragma once

#include <stddef.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class TextMemo {
public:
    explicit TextMemo(size_t budget) : budget_(budget) {}
    // The kept answer for text, or NULL.
    const std::string *find(std::string_view text) const;
    // Whether an answer for text should be kept (it has been seen before).
    bool worth_keeping(std::string_view text);
    void keep(std::string_view text, std::string answer);

private:
    struct Entry {
        std::string text, answer;
    };
    size_t budget_;
    size_t bytes_ = 0;
    std::unordered_map<std::string_view, std::unique_ptr<Entry>> answers_;
    size_t seen_[1024] = {};
};
