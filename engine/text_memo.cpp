/*
 * Looks a text up among the last few map hits, then in the map; storing past the budget empties
 * both first.
 */
#include "engine/text_memo.h"

#include <functional>

TextMemo::Answer TextMemo::find(std::string_view text) {
    if (answers_.empty()) return Answer();
    for (const Entry *e : recent_)
        if (e && e->text == text) return e->answer;
    auto it = answers_.find(text);
    if (it == answers_.end()) return Answer();
    recent_[next_recent_] = it->second.get();
    next_recent_ = (next_recent_ + 1) % kRecent;
    return it->second->answer;
}

bool TextMemo::worth_keeping(std::string_view text) {
    size_t h = std::hash<std::string_view>()(text);
    // A slot holds one hash, so a text displaced by another counts as new again.
    size_t &slot = seen_[h & 1023];
    if (slot == h) return true;
    slot = h;
    return false;
}

void TextMemo::keep(std::string_view text, std::string answer) {
    size_t cost = text.size() + answer.size() + sizeof(Entry) + 96;
    if (bytes_ + cost > budget_) {
        answers_.clear();
        bytes_ = 0;
        // These pointed into the entries just freed.
        for (const Entry *&e : recent_) e = nullptr;
    }
    bytes_ += cost;
    std::unique_ptr<Entry> e(new Entry{std::string(text), std::make_shared<const std::string>(std::move(answer))});
    // The key views the entry's heap-held text, which stays put when e moves.
    std::string_view key(e->text);
    answers_.emplace(key, std::move(e));
}
