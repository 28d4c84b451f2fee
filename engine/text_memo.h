// A bounded memory of a pure text-to-text function: the answer for a text is
// kept when the text comes a second time, so texts seen once (built afresh
// on every pass) cost no more than a hash. Drops everything when full; an
// answer handed out stays valid for as long as its holder keeps it.
#pragma once

#include <stddef.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class TextMemo {
public:
    using Answer = std::shared_ptr<const std::string>;
    explicit TextMemo(size_t budget) : budget_(budget) {}
    // The kept answer for text, or an empty pointer.
    Answer find(std::string_view text);
    // Whether an answer for text should be kept (it has been seen before).
    bool worth_keeping(std::string_view text);
    void keep(std::string_view text, std::string answer);

private:
    struct Entry {
        std::string text;
        Answer answer;
    };
    size_t budget_;
    size_t bytes_ = 0;
    std::unordered_map<std::string_view, std::unique_ptr<Entry>> answers_;
    size_t seen_[1024] = {};
    // The texts asked for last: a loop asks for the same few again and again.
    static const int kRecent = 4;
    const Entry *recent_[kRecent] = {};
    int next_recent_ = 0;
};
