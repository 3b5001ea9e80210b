// The import tells duplicate contracts apart by a set of byte keys of its
// own: every key must be told taken exactly when it was, however many keys
// share a start or a slot, across every growth of the set and after it is
// cleared, large or small.
#include "declfile/KeySet.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Keys alike as the import's are: a kind, then lengths and digits; some one
// byte apart, some the start of another, some with zero bytes, one empty.
std::string KeyNumber(int i) {
    std::string k(1, i % 3 ? 'P' : 'N');
    k += std::to_string(i % 7919);
    k.push_back('\0');
    k += std::to_string(i / 7919);
    if (i % 5 == 0) k.append(std::size_t(i % 40), ' ');
    if (i % 1000 == 999) k.clear();
    return k;
}

// Inserts keys 0..n-1 twice over (the second pass in another order) and
// checks each answer and the size against a plain set.
void ExpectSameAsPlainSet(declfile::KeySet& keys, int n) {
    std::set<std::string> plain;
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < n; ++j) {
            const int i = pass == 0 ? j : (j * 7 + 3) % n;
            const std::string k = KeyNumber(i);
            const bool fresh = plain.insert(k).second;
            ASSERT_EQ(keys.Insert(QByteArrayView(k.data(), qsizetype(k.size()))), fresh) << "key " << i;
            ASSERT_EQ(keys.size(), qsizetype(plain.size()));
        }
    }
}

}  // namespace

TEST(KeySet, TellsEveryKeyTakenExactlyWhenItWasThroughGrowthAndClear) {
    declfile::KeySet keys;
    for (const int n : {1, 3, 64, 5000, 120000, 40, 70000, 2}) {
        SCOPED_TRACE(n);
        ExpectSameAsPlainSet(keys, n);
        keys.Clear();
        EXPECT_EQ(keys.size(), 0);
    }
}

TEST(KeySet, KeysDifferingOnlyAfterAZeroByteOrInLengthAreApart) {
    declfile::KeySet keys;
    const std::string a("P\0" "1", 3), b("P\0" "2", 3), prefix("P\0", 2);
    EXPECT_TRUE(keys.Insert(QByteArrayView(a.data(), 3)));
    EXPECT_TRUE(keys.Insert(QByteArrayView(b.data(), 3)));
    EXPECT_TRUE(keys.Insert(QByteArrayView(prefix.data(), 2)));
    EXPECT_FALSE(keys.Insert(QByteArrayView(a.data(), 3)));
    EXPECT_TRUE(keys.Insert(QByteArrayView()));
    EXPECT_FALSE(keys.Insert(QByteArrayView("")));
    EXPECT_EQ(keys.size(), 4);
}

// Cleared between rounds as the import clears it between establishments,
// each round with keys of its own that other rounds share, in an order and a
// number of its own: every key of a round is new to it and taken once, and
// the set answers at once however many rounds came before.
TEST(KeySet, AfterEachClearOnlyTheKeysOfTheRoundAreTaken) {
    constexpr int kPool = 1009;  // prime: a round's steps through it never repeat a key
    declfile::KeySet keys;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const int count = 1 + (round * 37) % 300;
        for (int pass = 0; pass < 2; ++pass) {
            for (int j = 0; j < count; ++j) {
                const std::string k = KeyNumber((round * 7 + j * (1 + round % 13)) % kPool);
                ASSERT_EQ(keys.Insert(QByteArrayView(k.data(), qsizetype(k.size()))), pass == 0)
                    << "key " << j << " of the round";
            }
        }
        ASSERT_EQ(keys.size(), count);
        keys.Clear();
    }
}
