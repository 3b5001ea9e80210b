// The table store's tests (tests/platform/TableStoreTest.cpp) under the
// address and undefined-behaviour sanitizers: a value read where SQLite held
// it and used after SQLite let go of it, or any other use of freed memory in
// the store, stops the program.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
