// The main of the tests over a disk that fails on request: the
// fault-injecting layer over the system's own is in use before any test runs.
#include <gtest/gtest.h>

#include "platform/faulty/faulty.h"
#include "platform/file_layer.h"

int main(int argc, char** argv) {
    platform::use_files(faulty::over(platform::system_files));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
