// The feeds an expedition can ask for; the player's stock is indexed by feed − 1.
#pragma once
#include <cstdint>

namespace qv {

enum class FeedType : std::int32_t { None = 0, Meat, Coffee, Conch, Book, End };

/// The enumerator's name ("Meat"), as tags, the dump and the bubble's states use it; "None" for the rest.
inline const char* FeedName(FeedType t) {
    switch (t) {
        case FeedType::Meat: return "Meat";
        case FeedType::Coffee: return "Coffee";
        case FeedType::Conch: return "Conch";
        case FeedType::Book: return "Book";
        default: return "None";
    }
}

}  // namespace qv
