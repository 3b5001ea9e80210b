/*
 * Stores a set of distinct byte strings by open addressing with linear probing. Each key's bytes
 * go into one shared buffer, and its slot holds the hash, offset and length. The empty key is kept
 * as a flag because a slot of size 0 marks a free slot.
 */
#include "declfile/KeySet.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace declfile {

namespace {
constexpr std::size_t kFirstSlots = 64;
// The slots kept by Clear: those of some thousands of keys.
constexpr std::size_t kKeptSlots = 16384;

std::uint32_t HashOf(QByteArrayView key) {
    return std::uint32_t(qHash(key, QHashSeed::globalSeed()));
}
}  // namespace

std::size_t KeySet::Find(QByteArrayView key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    // The loop always ends because Insert keeps at least half the slots free. It returns the key's
    // slot or the first free slot on its path.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& s = slots_[at];
        if (s.size == 0) return at;
        if (s.hash == hash && s.size == std::size_t(key.size()) &&
            std::memcmp(bytes_.data() + s.begin, key.data(), s.size) == 0)
            return at;
    }
}

bool KeySet::Insert(QByteArrayView key) {
    if (key.isEmpty()) {
        if (empty_) return false;
        empty_ = true;
        ++count_;
        return true;
    }
    // With 64 slots, a 33rd key gives 66 > 64, so the table doubles to 128 first. An empty table
    // grows to 64.
    if (std::size_t(count_ + 1) * 2 > slots_.size()) Grow();
    const std::uint32_t hash = HashOf(key);
    Slot& s = slots_[Find(key, hash)];
    if (s.size != 0) return false;
    // Offsets are stored in 32 bits, so the buffer must stay within UINT32_MAX bytes.
    if (bytes_.size() + std::size_t(key.size()) > UINT32_MAX)
        throw std::length_error("KeySet: more keys than it can hold");
    s.hash = hash;
    s.begin = std::uint32_t(bytes_.size());
    s.size = std::uint32_t(key.size());
    bytes_.append(key.data(), std::size_t(key.size()));
    ++count_;
    return true;
}

void KeySet::Grow() {
    std::vector<Slot> old(std::max(kFirstSlots, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.size == 0) continue;
        // Reinserts by the stored hash without comparing bytes, since the keys are already
        // distinct.
        std::size_t at = s.hash & mask;
        while (slots_[at].size != 0) at = (at + 1) & mask;
        slots_[at] = s;
    }
}

void KeySet::Clear() {
    count_ = 0;
    empty_ = false;
    // Frees large tables. The next Insert then grows from none back to 64 slots.
    if (slots_.size() > kKeptSlots) {
        slots_ = {};
        std::string().swap(bytes_);
        return;
    }
    std::fill(slots_.begin(), slots_.end(), Slot{});
    bytes_.clear();  // keeps its room
}

}  // namespace declfile
