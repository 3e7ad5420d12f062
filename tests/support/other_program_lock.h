// A directory held locked by another program, as a second Tendril on it
// would hold it: a child process takes the directory lock and keeps it until
// Release.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dosfs.h"

namespace testing_support {

class OtherProgramLock {
public:
    OtherProgramLock() = default;
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;
    ~OtherProgramLock() { Release(); }

    // Returns once the child holds the lock of the DOS directory; call inside
    // ASSERT_NO_FATAL_FAILURE.
    void Take(const std::string& dosDirectory) {
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int lock = -1;
            char c = plat::DosLockDirectory(dosDirectory, lock) ? 'L' : 'F';
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 'L');
    }

    // The child lets go of the lock and ends.
    void Release() {
        if (child <= 0) return;
        (void)!write(release[1], "x", 1);
        waitpid(child, nullptr, 0);
        child = -1;
        for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    }

private:
    int ready[2] = {-1, -1}, release[2] = {-1, -1};
    pid_t child = -1;
};

}  // namespace testing_support
