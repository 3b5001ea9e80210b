#pragma once
#include <QByteArrayView>

#include <cstdint>
#include <string>
#include <vector>

namespace declfile {

// A set of byte strings for telling whether a key was seen before, many
// thousands of times a run: the keys are kept one after another in one block
// of bytes and found through a table of their hashes, so that a key taken
// costs no allocation of its own. Clear keeps the room of a set of the usual
// size for the next use and gives back that of a large one.
class KeySet {
public:
    // Takes the key; false when the set held it already (and nothing changes).
    bool Insert(QByteArrayView key);
    qsizetype size() const { return count_; }
    void Clear();

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t begin = 0;
        std::uint32_t size = 0;  // 0: an empty slot (the empty key is held apart)
    };
    // The slot of the key, or the empty one where it would go.
    std::size_t Find(QByteArrayView key, std::uint32_t hash) const;
    void Grow();

    std::string bytes_;
    std::vector<Slot> slots_;  // a power of two, at most half full
    qsizetype count_ = 0;
    bool empty_ = false;  // the empty key taken
};

}  // namespace declfile
