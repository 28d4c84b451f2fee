#include "engine/text_memo.h"

#include <functional>

const std::string *TextMemo::find(std::string_view text) const {
    if (answers_.empty()) return nullptr;
    auto it = answers_.find(text);
    return it == answers_.end() ? nullptr : &it->second->answer;
}

bool TextMemo::worth_keeping(std::string_view text) {
    size_t h = std::hash<std::string_view>()(text);
    size_t &slot = seen_[h & 1023];
    if (slot == h) return true;
    slot = h;
    return false;
}

void TextMemo::keep(std::string_view text, std::string answer) {
    size_t cost = text.size() + answer.size() + sizeof(Entry) + 64;
    if (bytes_ + cost > budget_) {
        answers_.clear();
        bytes_ = 0;
    }
    bytes_ += cost;
    std::unique_ptr<Entry> e(new Entry{std::string(text), std::move(answer)});
    std::string_view key(e->text);
    answers_.emplace(key, std::move(e));
}
