// Runs a check as an ordinary user, whom file modes stop: directly when the
// tests run as one, else in a child process that has become user nobody (the
// superuser ignores file modes, so a test of them would prove nothing).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

constexpr uid_t kNobody = 65534;

inline bool RunningAsSuperuser() { return ::geteuid() == 0; }

// The check returns true when it holds. In a child, anything it prints goes
// to the test's output; gtest assertions there are not seen by the parent.
inline void ExpectAsOrdinaryUser(const std::function<bool()>& check, const char* what) {
    if (!RunningAsSuperuser()) {
        EXPECT_TRUE(check()) << what;
        return;
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(100);
        // The child never returns into the test runner, whatever the check does.
        bool held = false;
        try {
            held = check();
        } catch (...) {
            ::_exit(101);
        }
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << what << ": the child ended by a signal";
    ASSERT_NE(WEXITSTATUS(status), 100) << what << ": cannot become an ordinary user";
    ASSERT_NE(WEXITSTATUS(status), 101) << what << ": the check threw an exception";
    EXPECT_EQ(WEXITSTATUS(status), 0) << what;
}

}  // namespace testing_support
